// RMarketplace: the layout market's window: the own, built-in and shared lists in ten scrolling rows, the tabs, the selection and the market's Lua globals.
#pragma once
#include "online/MarketRequests.h"
#include "online/MarketView.h"
#include "screens/RWindow.h"
#include "script/TLuaBindings.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class Editor;
class Layout;
class MarketNotices;
class TSprite;
class TTexture;

class RMarketplace;
ZV_DECLARE_FACTORY(RMarketplace, TWindow)

// Script type "MarketplaceWindow", made by the market's screen script with
// its children; every child is found by name at any depth and skipped when
// missing or of another kind:
//   "choose_button_%d", 0 to 9      TButton rows, radio buttons of one group:
//                                   the row holding the selected layout is on
//   "choose_button_text_%d"         TText titles of the rows
//   "choose_shareicon_%d"           a row's layout can still be shared
//   "sprite_layer"                  TSpriteLayer at the window's origin: the
//                                   scroll grabber lives in it
//   "marketplace_message_text"      TText: the requests' progress
//   "choose_leatherholder_1" .. _4  tab holders, siblings: the active one is
//                                   moved in front of the one before it
//   "choose_populategame_button", "choose_mostrecent_button",
//   "choose_mostpopular_button", "choose_highestrated_button"
//                                   tabs hidden by account mode
//   "choose_" + word + "_up", "_down", "_over" for the words populateuser,
//   populategame, mostrecent, mostpopular, highestrated: tab labels
//   "choose_play_button"            moved to (70, 310) on the local lists and
//                                   (140, 310) on the server lists
//   "choose_legallinks"             shown on the server lists only
//   the details (names in SetFlagsPatternElements) and "choose_nopatterns_text",
//   shown while no layout is selected
//   "choose_screenshot"             TImage: the chosen layout's board, drawn
//                                   at 800 x 600 and shown at 0.35
//   "choose_rating_text", "choose_score_text"  TText: the service's average
//                                   rating ("%f") and the player's best
//                                   classic score on the layout (money)
//   "choose_goldstar_%d", "choose_greystar_%d", "choose_ratestar_%d", 0 to 4
//                                   the rating, and the stars to rate with
//   "choose_share_button", "choose_edit_button", "choose_delete_button",
//   "choose_save_button", "choose_abuse_button" and the stand-ins
//   "choose_share_inactive", "choose_edit_inactive", "choose_delete_inactive",
//   "choose_save_button_inactive", shown as the chosen layout allows.
// Without player accounts (TSettings::IsZentroviaGame() false) the tabs are
// the own and the built-in lists; with them the own and the three server
// lists. The window takes the keys: the Up and Down arrows (codes 30 and 31)
// scroll. A press on the grabber drags it, holding the pointer until the
// release; a release over a MarketplaceButton ends the drag too.
//
// Lua globals, bound while this market lives (a global is cleared only while
// it still calls this market): SetCurrentLayout(row), ScrollUp(),
// ScrollDown(), ClearLayoutName(), ResetLayoutName(), GetUserFileList(),
// GetGameFileList(), GetPopularFileList(), GetNewestFileList(),
// GetRatingFileList(), SendCurrentLayout(), PlayCurrentLayout(),
// ForceOnMouseUp(), SaveCurrentLayout(remove), DeleteCurrentLayout(remove),
// AbuseAndRemove(), RateCurrentLayout(rating), SaveMarketplaceMetric(kind).
// Those acting on the selected layout do nothing while none is selected.
//
// The preview is drawn when a layout is chosen, never while a frame is being
// drawn: a preview the renderer refuses then (or inside another target) is
// left stale, hidden, and drawn by a task of the market's modal window in
// its next update pass, before the next frame. Without a display (the
// headless host) it stays stale and nothing is scheduled. Main thread only.
class RMarketplace : public RWindow, public MarketView {
public:
    static constexpr int kRows = 10;
    // The grabber's centre: its column and its travel.
    static constexpr int kGrabberX = 734;
    static constexpr int kGrabberTop = 150;
    static constexpr int kGrabberBottom = 428;
    static constexpr int kRowTitleMax = 17;

    // notices null: the engine's notices.
    explicit RMarketplace(MarketNotices* notices = nullptr);
    ZV_DECLARE_CLASS()
    // Empties the list (and with it the next round's layout name).
    ~RMarketplace() override;
    // Hides the tabs of the other account mode, makes the grabber and shows
    // the player's own layouts. The style's placement and entrance keys have
    // no effect here.
    void PostChildrenInit(TWindowStyle& style) override;
    // The requests' polling tick.
    bool OnTaskAnimate() override;
    bool OnKeyDown(char key, unsigned int modifiers) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;

    // Lists. free: the records are deleted and the selection shown empty.
    void ClearFileList(bool free);
    // The tabs: a tab of the list shown fetches nothing, but the own tab
    // reads the folder again.
    void GetUserFileList();
    void GetGameFileList();
    void GetPopularFileList();
    void GetNewestFileList();
    void GetRatingFileList();
    // "user:" or "levels": the layout files directly in that folder, 100 at
    // most; anything else is a server order, asked of the service.
    void GetFileList(str source);

    // Rows and selection (MarketView).
    void UpdateButtons() override;
    void SetCurrentLayout(int row) override;
    // The details shown (256) or hidden (0).
    void SetFlagsPatternElements(unsigned int flags);

    // Scrolling.
    void ScrollUp();
    void ScrollDown();
    void RefreshScrollPos() override;
    // Ends a drag of the grabber.
    void ForceOnMouseUp();

    // Actions.
    // A local layout starts a classic round over the market; a shared one is
    // fetched first.
    void PlayCurrentLayout();
    // Keeps the next round's layout name and empties it (the editor opens
    // blank), and puts it back.
    void ClearLayoutName();
    void ResetLayoutName();
    void SendCurrentLayout();
    // Downloads the chosen shared layout into "user:downloaded_<id>.xml"
    // (kept, never marked deleted) and leaves it out of later server lists;
    // remove: its row goes too. A file that cannot be written changes nothing.
    void SaveCurrentLayout(bool remove);
    // Marks the chosen layout's file deleted; a shared one shows in the
    // server lists again and may be downloaded. Not on the built-in list.
    void DeleteCurrentLayout(bool remove);
    // The chosen record leaves the list; the rows below move up and the top
    // visible row is chosen.
    void RemoveCurrentLayout();
    // Reports the chosen shared layout and leaves it out of every later list.
    void AbuseAndRemove();
    // The player's rating of a shared layout of their folder, 0 to 10 (half
    // as many gold stars): kept in its file first, then sent.
    void RateCurrentLayout(int rating);
    // With "store_metrics": the market's usage line of that kind; kind 0
    // (a shared layout played) also counts "metric_patternsplayed".
    static void SaveMarketplaceMetric(int kind);
    // The first layout file directly in "user:" whose shared id is id, a
    // file marked deleted too; its path into *path. False for an id below 0.
    static bool FileExists(int id, str* path);

    // The preview of the chosen layout, for a layout with level data.
    void UpdateScreenshot();
    // True while a preview asked for is not drawn yet.
    bool IsPreviewStale() const { return mPreviewStale; }
    bool IsPreviewScheduled() const { return mPreviewTask != nullptr; }

    // MarketView.
    Layout** GetLayouts() override { return mLayouts; }
    int GetNumLayouts() const override { return mNumLayouts; }
    void SetNumLayouts(int count) override { mNumLayouts = count; }
    int GetListType() const override { return mListType; }
    Layout* GetCurrentRecord() override;
    int GetCurrentRow() const override { return mCurrentLayout - mScrollPos; }
    bool SetMessageText(const str& markup) override;
    void StartPolling(int milliseconds) override;
    void PlayFetchedLayout() override;

    int GetScrollPos() const { return mScrollPos; }
    int GetCurrentIndex() const { return mCurrentLayout; }
    int GetGrabberY() const { return mGrabberY; }
    bool IsGrabbing() const { return mGrabbing; }
    boost::shared_ptr<TSprite> GetGrabber() const { return mScrollGrabber; }
    MarketRequests& GetRequests() { return mRequests; }
    // The hidden editor the previews are drawn with; it binds nothing.
    Editor* GetPreviewEditor() const { return mPreviewEditor.get(); }

    // Gold stars, 0 to 5: of the service's average (a star for every two
    // points, a started pair counting: 7.5 gives four, 8 four), and of the
    // player's own rating (whole pairs: 10 gives five, 7 three).
    static int GoldStars(double rating);
    static int GivenGoldStars(int ratingGiven);

    // A row's text: seven spaces, then the title escaped as plain text, cut
    // after kRowTitleMax letters with ".." when longer.
    static str RowText(const char* title);
    // Whether a row shows its share mark: with accounts, off the built-in
    // list, for a layout never shared.
    static bool ShowsShareIcon(bool accounts, int listType, const Layout& layout);

private:
    class PreviewTask;

    // The list's holder child and source.
    void ShowList(EMarketList type);
    void UpdateCurrentLayout();
    // The selected layout's texts.
    void UpdateLayoutInfo();
    // A classic round of the next round's layout, queued over the market.
    void QueueRound();
    void SetChildFlags(const char* name, unsigned int flags);
    void ShowStars(int gold);
    // A task of the modal window for a stale preview, when a display exists.
    void SchedulePreview();
    // Unlinks the preview task, which then ends at its next pass.
    void ForgetPreviewTask();
    // A record written back to its file in "user:"; false without one.
    static bool WriteRecord(Layout& record);
    // SaveCurrentLayout's download; false when nothing was written.
    bool DownloadCurrentLayout();
    // A file name (after its folder) longer than its ".xml".
    static bool IsLayoutFileName(const str& path);
    void PlaceGrabber(int y);
    // The drag's scroll position for a grabber at y.
    int ScrollPosAt(int y) const;

    boost::shared_ptr<TSprite> mScrollGrabber;
    bool mMouseDown = false;
    bool mGrabbing = false;
    int mGrabberY = kGrabberTop;
    Layout* mLayouts[kMaxLayouts];
    int mNumLayouts = 0;
    int mScrollPos = 0;
    int mCurrentLayout = 0;
    // Holds the request state: the transfer, the cipher, the kind, the ticks
    // and the upload's file.
    MarketRequests mRequests;
    int mListType = kListUser;
    std::unique_ptr<Editor> mPreviewEditor;
    TWindow* mActiveHolder = nullptr;
    str mSavedLayoutName;
    // The record whose level data was asked for since it was selected, so
    // the service is asked once per selection.
    Layout* mAskedFor = nullptr;
    bool mPreviewStale = false;
    // The task that draws a refused preview; it unlinks itself when it goes.
    PreviewTask* mPreviewTask = nullptr;
    TLuaBindings mBindings;
};
