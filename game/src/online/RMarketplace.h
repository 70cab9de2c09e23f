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
//   shown while no layout is selected.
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
// ForceOnMouseUp(). Those acting on the selected layout do nothing while
// none is selected. Main thread only.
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

    // A row's text: seven spaces, then the title escaped as plain text, cut
    // after kRowTitleMax letters with ".." when longer.
    static str RowText(const char* title);
    // Whether a row shows its share mark: with accounts, off the built-in
    // list, for a layout never shared.
    static bool ShowsShareIcon(bool accounts, int listType, const Layout& layout);

private:
    // The list's holder child and source.
    void ShowList(EMarketList type);
    void UpdateCurrentLayout();
    // The selected layout's texts.
    void UpdateLayoutInfo();
    // A classic round of the next round's layout, queued over the market.
    void QueueRound();
    void SetChildFlags(const char* name, unsigned int flags);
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
    TLuaBindings mBindings;
};
