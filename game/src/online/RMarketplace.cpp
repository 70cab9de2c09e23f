// RMarketplace: set-up and the Lua globals, the lists and tabs, the rows and the selection.
#include "online/RMarketplace.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "core/Log.h"
#include "editor/Editor.h"
#include "files/TFile.h"
#include "online/MarketDocuments.h"
#include "play/TGame.h"
#include "play/TSpriteLayer.h"
#include "render/TTexture.h"
#include "sprite/TSprite.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <cstring>

// Fills a fixed array of layout records and shows a scrolled window of it as rows. A tab's Lua
// global empties the array and loads the new list: the local lists are read from files at once,
// while the server lists only send a request, whose records come in through a later animation
// tick. Rows, scrolling and selection all work on the same array, count and scroll position, and a
// row number plus the scroll position gives the slot. Selecting a record publishes its path for
// the next round and either draws its details or first fetches its level data. The array owns its
// records, so no pointer to one may outlive a clearing.
ZV_IMPLEMENT_WINDOW(RMarketplace, TWindow)

namespace {

// The visible flag alone, as children are shown.
const unsigned int kShown = TWindow::kVisible;

// Joined as "choose_" + word + state, for example "choose_mostrecent_down", to name the tab labels
// whose line padding is set.
const char* const kTabWords[] = {"populateuser", "populategame", "mostrecent", "mostpopular", "highestrated"};
const char* const kTabStates[] = {"_up", "_down", "_over"};

// The holder child and the source of each list, by list type.
struct TListSource {
    const char* holder;
    const char* source;
};
// Indexed by EMarketList, so the order must follow that enum: kListNewest is 3 and finds the sort
// by age. GetFileList recognises the first two sources by their text and sends the others as sort
// keys.
const TListSource kSources[] = {
    {"choose_leatherholder_1", "user:"},
    {"choose_leatherholder_2", "levels"},
    {"choose_leatherholder_3", kMarketSortByDownloads},
    {"choose_leatherholder_2", kMarketSortByAge},
    {"choose_leatherholder_4", kMarketSortByRating},
};

// Null without a manager or without a script, so callers test the result.
TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

str Numbered(const char* name, int n) {
    return str::getFormatted("%s%d", name, n);
}

// The byte length of the first count letters of a UTF-8 text.
size_t LettersPrefix(const char* text, int count) {
    size_t at = 0;
    for (int letters = 0; text[at] && letters < count; ++letters) {
        ++at;
        // Bytes of the form 10xxxxxx continue a letter, so a cut never lands inside one: "é" (C3
        // A9) is one letter and two bytes. The closing zero is no such byte, so the loop cannot
        // run past the end.
        while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

}  // namespace

RMarketplace::RMarketplace(MarketNotices* notices)
    : mRequests(this, notices), mPreviewEditor(new Editor(Editor::kPreviewEditor)) {
    for (Layout*& slot : mLayouts)
        slot = nullptr;
    // False, because the slots hold nothing to delete yet and there is no selection to show as
    // empty.
    ClearFileList(false);
    if (TWindowScript* script = Script()) {
        mBindings.Bind(script->GetState(), {
            {"SetCurrentLayout", LPCD::Method(this, &RMarketplace::SetCurrentLayout)},
            {"ScrollUp", LPCD::Method(this, &RMarketplace::ScrollUp)},
            {"ScrollDown", LPCD::Method(this, &RMarketplace::ScrollDown)},
            {"ClearLayoutName", LPCD::Method(this, &RMarketplace::ClearLayoutName)},
            {"ResetLayoutName", LPCD::Method(this, &RMarketplace::ResetLayoutName)},
            {"GetUserFileList", LPCD::Method(this, &RMarketplace::GetUserFileList)},
            {"GetGameFileList", LPCD::Method(this, &RMarketplace::GetGameFileList)},
            {"GetPopularFileList", LPCD::Method(this, &RMarketplace::GetPopularFileList)},
            {"GetNewestFileList", LPCD::Method(this, &RMarketplace::GetNewestFileList)},
            {"GetRatingFileList", LPCD::Method(this, &RMarketplace::GetRatingFileList)},
            {"SendCurrentLayout", LPCD::Method(this, &RMarketplace::SendCurrentLayout)},
            {"PlayCurrentLayout", LPCD::Method(this, &RMarketplace::PlayCurrentLayout)},
            {"ForceOnMouseUp", LPCD::Method(this, &RMarketplace::ForceOnMouseUp)},
            {"SaveCurrentLayout", LPCD::Method(this, &RMarketplace::SaveCurrentLayout)},
            {"DeleteCurrentLayout", LPCD::Method(this, &RMarketplace::DeleteCurrentLayout)},
            {"AbuseAndRemove", LPCD::Method(this, &RMarketplace::AbuseAndRemove)},
            {"RateCurrentLayout", LPCD::Method(this, &RMarketplace::RateCurrentLayout)},
            {"SaveMarketplaceMetric", LPCD::Function(&RMarketplace::SaveMarketplaceMetric)},
        });
    }
    // The market takes the key presses of its screen.
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr)
        top->SetDefaultFocus(this);
}

RMarketplace::~RMarketplace() {
    // The children are still whole here: the selection is shown empty and
    // the next round's layout name cleared with the list.
    ClearFileList(true);
    // The globals call methods on this object, so they must go before its members do.
    mBindings.Unbind();
    ForgetPreviewTask();
}

void RMarketplace::PostChildrenInit(TWindowStyle&) {
    for (const char* word : kTabWords)
        for (const char* state : kTabStates)
            SetChildLinePadding(str("choose_") + word + state, -5);
    // With accounts the built-in tab is hidden, without them the three server tabs. Holder 2 stays
    // in both cases, since the built-in and the newest lists share it.
    if (TSettings::IsZentroviaGame()) {
        SetChildFlags("choose_populategame_button", 0);
    } else {
        for (const char* name : {"choose_mostrecent_button", "choose_mostpopular_button",
                                 "choose_highestrated_button", "choose_leatherholder_3", "choose_leatherholder_4"})
            SetChildFlags(name, 0);
    }
    if (TSpriteLayer* layer = ZvCast<TSpriteLayer>(GetChildWindow(str("sprite_layer"), -1))) {
        ++layer->mLayerCounter;
        mScrollGrabber =
            TSprite::Create(layer->mLayerCounter, TTexture::Get(str("gfx/chooselayout_scrollgrabber"), 0));
        mScrollGrabber->mDrawSpec = TDrawSpec(TVec2(float(kGrabberX), float(kGrabberTop)));
        mGrabberY = kGrabberTop;
        layer->AddSprite(mScrollGrabber);
    }
    GetUserFileList();
}

bool RMarketplace::OnTaskAnimate() {
    return mRequests.OnTaskAnimate();
}

// Lists.

void RMarketplace::ClearFileList(bool free) {
    for (Layout*& slot : mLayouts) {
        if (free)
            delete slot;
        slot = nullptr;
    }
    // Index 0 is no selection by itself: with the slots null, GetCurrentRecord gives null until
    // records arrive.
    mScrollPos = 0;
    mCurrentLayout = 0;
    mNumLayouts = 0;
    // Compared by address only. Left set, it could match a new record allocated where the deleted
    // one was, whose data would then not be asked for.
    mAskedFor = nullptr;
    if (free) {
        // With the count at 0, row -1 stays -1 and finds no record, so this empties the next
        // round's layout name and hides the pattern elements.
        SetCurrentLayout(-1);
        UpdateButtons();
    }
}

void RMarketplace::GetUserFileList() {
    ShowList(kListUser);
}

void RMarketplace::GetGameFileList() {
    ShowList(kListGame);
}

void RMarketplace::GetPopularFileList() {
    ShowList(kListPopular);
}

void RMarketplace::GetNewestFileList() {
    ShowList(kListNewest);
}

void RMarketplace::GetRatingFileList() {
    ShowList(kListRating);
}

// The list shown is known by its type: the built-in and the newest lists
// share a holder, and a screen without holders still changes lists.
void RMarketplace::ShowList(EMarketList type) {
    // Choosing the same tab again does not reload a built-in or server list. The user's list is
    // let through, so its folder is read afresh; the first call from PostChildrenInit relies on
    // this too, whatever the type was before.
    if (type == mListType && type != kListUser)
        return;
    mListType = type;
    ClearFileList(true);
    TWindow* holder = GetChildWindow(str(kSources[type].holder), -1);
    if (holder) {
        // The new holder is ordered relative to the last one, which is done only between different
        // siblings. Going from the built-in to the newest list keeps the same holder and needs no
        // reordering.
        if (mActiveHolder && mActiveHolder != holder && mActiveHolder->GetParent() == holder->GetParent())
            holder->SetWindowDepth(mActiveHolder);
        mActiveHolder = holder;
    }
    GetFileList(str(kSources[type].source));
}

void RMarketplace::GetFileList(str source) {
    const bool user = source == str("user:");
    // Any source but "user:" and "levels" counts as a sort key. This path returns with the list
    // still empty; the rows and the selection follow with the reply.
    if (!user && source != str("levels")) {
        mRequests.GetFileList(source);
        if (TWindow* play = GetChildWindow(str("choose_play_button"), -1))
            play->SetWindowPos(140, 310);
        SetChildFlags("choose_legallinks", kShown);
        return;
    }
    mListType = user ? kListUser : kListGame;
    str name;
    // The name is handed back to each call to continue the listing, so it must not be changed
    // inside the loop. The count test comes first and keeps the write below within the array.
    while (mNumLayouts < kMaxLayouts && TFile::GetNextFile(source, &name, false)) {
        if (!IsLayoutFileName(name))
            continue;
        // Other documents of the folder (string tables, a half-written file)
        // are no layouts.
        Layout* layout = new Layout;
        // LoadLayout needs a grid to fill, but the list keeps just the record.
        LayoutGrid unused;
        // A refused record has no slot that owns it yet, so it is deleted here.
        if (!Layout::LoadLayout(name, layout, unused) || layout->mIsDeleted) {
            delete layout;
            continue;
        }
        mLayouts[mNumLayouts++] = layout;
    }
    UpdateButtons();
    // Also right for an empty folder: row 0 is not below the count of 0, becomes -1, and nothing
    // is selected.
    SetCurrentLayout(0);
    RefreshScrollPos();
    if (TWindow* play = GetChildWindow(str("choose_play_button"), -1))
        play->SetWindowPos(70, 310);
    SetChildFlags("choose_legallinks", 0);
}

// Rows and selection.

bool RMarketplace::IsLayoutFileName(const str& path) {
    str name = Layout::StripFilename(path);
    int n = name.length();
    // The name needs something before the extension, so ".xml" alone is refused. The comparison is
    // case-sensitive: "a.XML" is no layout file.
    return n > 4 && strcmp(name.c_str() + n - 4, ".xml") == 0;
}

str RMarketplace::RowText(const char* title) {
    // Cut first and escaped afterwards: the limit then counts the title's own letters, and no
    // escape sequence is cut in half. A title of exactly kRowTitleMax letters leaves nothing at
    // the cut and gets no dots.
    size_t cut = LettersPrefix(title, kRowTitleMax);
    str shown = ZvEscapeRichText(str(title, cut));
    if (title[cut])
        shown += "..";
    return str("       ") + shown;
}

bool RMarketplace::ShowsShareIcon(bool accounts, int listType, const Layout& layout) {
    // A negative id means the record has no shared id yet. Built-in layouts are never offered for
    // sharing, nor is anything without accounts.
    return accounts && listType != kListGame && layout.mLayoutId < 0;
}

void RMarketplace::UpdateButtons() {
    const bool accounts = TSettings::IsZentroviaGame();
    Layout* selected = GetCurrentRecord();
    for (int r = 0; r < kRows; ++r) {
        TButton* button = ZvCast<TButton>(GetChildWindow(Numbered("choose_button_", r), -1));
        TText* text = ZvCast<TText>(GetChildWindow(Numbered("choose_button_text_", r), -1));
        if (!button || !text)
            continue;
        TWindow* icon = GetChildWindow(Numbered("choose_shareicon_", r), -1);
        // With a scroll position of 5, row 2 shows slot 7. Slots from the count upward are null,
        // so rows past the end of the list are blanked and hidden.
        const int i = r + mScrollPos;
        Layout* layout = i >= 0 && i < kMaxLayouts ? mLayouts[i] : nullptr;
        if (!layout) {
            if (icon)
                icon->SetFlags(0);
            button->SetFlags(0);
            text->SetText(str());
            continue;
        }
        button->SetFlags(kShown);
        // The radio button's on look marks the selection: its layers follow
        // the pointer, so a layer set by hand would last until the next hover.
        button->SetOn(layout == selected);
        if (icon)
            icon->SetFlags(ShowsShareIcon(accounts, mListType, *layout) ? kShown : 0);
        text->SetText(RowText(layout->mLevelTitle));
    }
}

Layout* RMarketplace::GetCurrentRecord() {
    // Null for an empty list as well, because unused slots are null.
    return mCurrentLayout >= 0 && mCurrentLayout < kMaxLayouts ? mLayouts[mCurrentLayout] : nullptr;
}

void RMarketplace::SetCurrentLayout(int row) {
    // Limits the row to the last record: with 12 records scrolled by 5, row 9 becomes 6, which is
    // slot 11. A row that is negative after this leaves the selected index as it was, and the rest
    // refreshes that record.
    if (row >= mNumLayouts - mScrollPos)
        row = mNumLayouts - mScrollPos - 1;
    Layout* before = GetCurrentRecord();
    if (row >= 0 && row + mScrollPos < kMaxLayouts)
        mCurrentLayout = row + mScrollPos;
    Layout* current = GetCurrentRecord();
    // Only a real change of record allows another fetch. Selecting the same one again, as the
    // reply to a get does, keeps the mark.
    if (current != before)
        mAskedFor = nullptr;
    TGame::gCurrentLayoutName = current ? current->mPath : str();
    SetFlagsPatternElements(0);
    if (!current)
        return;
    SetFlagsPatternElements(kShown);
    UpdateCurrentLayout();
    if (TButton* button = ZvCast<TButton>(GetChildWindow(Numbered("choose_button_", mCurrentLayout - mScrollPos), -1)))
        button->SetOn(true);
}

void RMarketplace::UpdateCurrentLayout() {
    Layout* current = GetCurrentRecord();
    if (!current)
        return;
    // A shared layout's level data comes on request, once per selection; the
    // details follow with the reply, with or without the data.
    if (current->mLevelData.length() == 0 && IsServerList(mListType) && current->mLayoutId >= 0 &&
        mAskedFor != current) {
        // The reply selects this record again and so comes back here. With the mark set, a reply
        // without data goes on to the details instead of asking again without end.
        mAskedFor = current;
        mRequests.GetCurrentLayout();
        return;
    }
    // The screenshot is drawn from level data, while the details are shown without it too.
    if (current->mLevelData.length() > 0)
        UpdateScreenshot();
    UpdateLayoutInfo();
}

void RMarketplace::SetChildFlags(const char* name, unsigned int flags) {
    SetFlagsChildWindow(str(name), flags);
}

bool RMarketplace::SetMessageText(const str& markup) {
    return SetChildText(str("marketplace_message_text"), markup);
}

void RMarketplace::StartPolling(int milliseconds) {
    // The ticks arrive in OnTaskAnimate, which ends them by returning false.
    StartWindowAnimation(milliseconds, true, true, false);
}
