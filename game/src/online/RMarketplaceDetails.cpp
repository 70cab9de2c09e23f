// RMarketplace: the chosen layout's details panel with its stars and buttons, and its preview with the task that draws a refused one.
#include "online/RMarketplace.h"

#include "app/Localizer.h"
#include "app/TSettings.h"
#include "board/Layout.h"
#include "core/Log.h"
#include "editor/Editor.h"
#include "online/MarketPreview.h"
#include "platform/TPlatform.h"
#include "progress/ClassicScoreList.h"
#include "progress/GameState.h"
#include "render/TTexture.h"
#include "sprite/TSprite.h"
#include "tasks/TTask.h"
#include "text/TTextGraphic.h"
#include "widgets/TImage.h"
#include "windows/TModalWindow.h"

namespace {

// The visible flag alone, as children are shown.
const unsigned int kShown = TWindow::kVisible;
const int kStars = 5;

// Hidden and shown with the details (flags 256 shows them).
const char* const kDetails[] = {
    "choose_play_button",           "choose_name_text",         "choose_author_title_text",
    "choose_author_text",           "choose_description_title_text", "choose_description_text",
    "choose_numtiles_title_text",   "choose_numtiles_text",     "choose_numlayers_title_text",
    "choose_numlayers_text",        "choose_difficulty_title_text", "choose_difficulty_text",
    "choose_scrollup_button",       "choose_scrollbar_image",   "choose_scrolldown_button",
};
const char* const kDetailTexts[] = {"choose_name_text",     "choose_author_text",    "choose_description_text",
                                    "choose_numtiles_text", "choose_numlayers_text", "choose_difficulty_text"};
// Shown only on the local lists, hidden with the details.
const char* const kLocalActions[] = {"choose_score_title_text", "choose_score_text", "choose_share_button",
                                     "choose_edit_button", "choose_delete_button"};
// The stand-ins of the buttons a layout of the player's folder cannot use.
const char* const kInactive[] = {"choose_edit_inactive", "choose_share_inactive", "choose_delete_inactive"};

str Numbered(const char* name, int n) {
    return str::getFormatted("%s%d", name, n);
}

GameState* Progress() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mGameState : nullptr;
}

// The player's best classic total on a layout, by its file name.
int BestClassicScore(const str& name) {
    GameState* progress = Progress();
    return progress && progress->mClassicScores ? progress->mClassicScores->GetNodeScore(name) : 0;
}

}  // namespace

// Runs in the market modal's update pass, outside any frame, until the
// stale preview is drawn; it tells the market when it goes.
class RMarketplace::PreviewTask : public TTask {
public:
    explicit PreviewTask(RMarketplace* market) : mMarket(market) {}
    ~PreviewTask() override { Unlink(); }
    bool Ready(ETaskContext context) override { return context == kLogicPass; }
    int32_t TimeUntilDue() const override { return 0; }
    bool DoTask() override {
        if (mMarket && mMarket->mPreviewStale)
            mMarket->UpdateScreenshot();
        if (mMarket && mMarket->mPreviewStale)
            return true;
        // Unlinked now: the list deletes the task only at the end of its pass.
        Unlink();
        return false;
    }
    void Unlink() {
        if (mMarket && mMarket->mPreviewTask == this)
            mMarket->mPreviewTask = nullptr;
        mMarket = nullptr;
    }

private:
    RMarketplace* mMarket;
};

void RMarketplace::ForgetPreviewTask() {
    if (mPreviewTask)
        mPreviewTask->Unlink();
}

int RMarketplace::GoldStars(double rating) {
    int gold = 0;
    for (int k = 0; k < kStars; ++k)
        gold += 0.5 * rating > k;
    return gold;
}

int RMarketplace::GivenGoldStars(int ratingGiven) {
    int gold = 0;
    for (int k = 0; k < kStars; ++k)
        gold += k < ratingGiven / 2;
    return gold;
}

void RMarketplace::SetFlagsPatternElements(unsigned int flags) {
    const bool show = flags != 0;
    const bool local = !IsServerList(mListType);
    for (const char* name : kDetails)
        SetChildFlags(name, flags);
    SetChildFlags("choose_nopatterns_text", show ? 0 : kShown);
    if (!show || TSettings::IsZentroviaGame())
        SetChildFlags("choose_rating_title_text", flags);
    if (!show) {
        SetChildFlags("choose_screenshot", 0);
        // A preview still to be drawn is of a layout no longer shown.
        mPreviewStale = false;
        for (int k = 0; k < kStars; ++k) {
            SetChildFlags(Numbered("choose_greystar_", k).c_str(), 0);
            SetChildFlags(Numbered("choose_goldstar_", k).c_str(), 0);
            SetChildFlags(Numbered("choose_ratestar_", k).c_str(), 0);
        }
        for (const char* name : kInactive)
            SetChildFlags(name, 0);
        for (const char* name : kDetailTexts)
            SetChildText(str(name), str());
    }
    SetChildFlags("choose_new_button", local ? kShown : 0);
    if (show && local) {
        for (const char* name : kLocalActions)
            SetChildFlags(name, kShown);
    } else if (show) {
        SetChildFlags("choose_abuse_button", kShown);
    } else {
        for (const char* name : kLocalActions)
            SetChildFlags(name, 0);
        for (const char* name : {"choose_abuse_button", "choose_save_button", "choose_save_button_inactive"})
            SetChildFlags(name, 0);
    }
    if (mScrollGrabber)
        mScrollGrabber->SetVisible(show);
}

// The gold stars first, then the other kind for the rest.
void RMarketplace::ShowStars(int gold) {
    for (int k = 0; k < kStars; ++k) {
        SetChildFlags(Numbered("choose_goldstar_", k).c_str(), k < gold ? kShown : 0);
        SetChildFlags(Numbered("choose_greystar_", k).c_str(), k < gold ? 0 : kShown);
    }
}

void RMarketplace::UpdateLayoutInfo() {
    Layout* current = GetCurrentRecord();
    if (!current)
        return;
    const bool accounts = TSettings::IsZentroviaGame();
    // Titles, names and descriptions may come from other players.
    SetChildText(str("choose_name_text"), ZvEscapeRichText(str(current->mLevelTitle)));
    SetChildText(str("choose_author_text"), ZvEscapeRichText(str(current->mCreatorName)));
    SetChildText(str("choose_description_text"), ZvEscapeRichText(str(current->mLevelDescription)));
    SetChildText(str("choose_numtiles_text"), str::getFormatted("%d", int(current->mNumTiles)));
    SetChildText(str("choose_numlayers_text"), str::getFormatted("%d", int(current->mNumLayers)));
    SetChildText(str("choose_difficulty_text"), str::getFormatted("%d", int(current->mGameDifficulty)));
    SetChildText(str("choose_rating_text"), str::getFormatted("%f", current->mRating));
    if (!IsServerList(mListType))
        SetChildText(str("choose_score_text"), Localizer::LocalizeCurrency(BestClassicScore(current->mName)));
    if (mListType == kListGame) {
        for (const char* name :
             {"choose_rating_title_text", "choose_share_button", "choose_edit_button", "choose_delete_button"})
            SetChildFlags(name, 0);
        for (const char* name : kInactive)
            SetChildFlags(name, kShown);
    } else if (mListType == kListUser) {
        if (current->mLayoutId < 0) {
            SetChildFlags("choose_rating_title_text", 0);
        } else {
            // A shared layout is no longer the player's to change or share.
            SetChildFlags("choose_share_button", 0);
            SetChildFlags("choose_edit_button", 0);
            SetChildFlags("choose_edit_inactive", kShown);
            SetChildFlags("choose_share_inactive", kShown);
            if (accounts && !current->mHasRated) {
                for (int k = 0; k < kStars; ++k)
                    SetChildFlags(Numbered("choose_ratestar_", k).c_str(), kShown);
            } else if (accounts) {
                for (int k = 0; k < kStars; ++k)
                    SetChildFlags(Numbered("choose_ratestar_", k).c_str(), 0);
                ShowStars(GivenGoldStars(current->mRatingGiven));
            }
        }
    } else {
        if (accounts)
            ShowStars(GoldStars(current->mRating));
        // The player's own uploads are not downloaded again, and a layout
        // whose board the service did not send cannot be.
        GameState* progress = Progress();
        const bool barred = (progress && progress->IsLayoutNoDownload(current->mLayoutId)) ||
                            current->mLevelData.length() == 0;
        SetChildFlags("choose_save_button", barred ? 0 : kShown);
        SetChildFlags("choose_save_button_inactive", barred ? kShown : 0);
    }
    if (!accounts) {
        SetChildFlags("choose_share_button", 0);
        SetChildFlags("choose_share_inactive", 0);
    }
}

// Preview.

void RMarketplace::UpdateScreenshot() {
    Layout* current = GetCurrentRecord();
    TImage* image = ZvCast<TImage>(GetChildWindow(str("choose_screenshot"), -1));
    mPreviewStale = false;
    if (!current || !image)
        return;
    boost::shared_ptr<TTexture> texture = MarketPreview::Make(*current, *mPreviewEditor);
    if (!texture) {
        // Hidden, never blank, until it is drawn.
        image->SetFlags(0);
        mPreviewStale = true;
        SchedulePreview();
        return;
    }
    image->SetTexture(texture, MarketPreview::kScale);
    image->SetFlags(kShown);
}

void RMarketplace::SchedulePreview() {
    if (mPreviewTask)
        return;
    // Without a display no frame will show it, and no target can be drawn.
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform || platform->IsHeadless())
        return;
    TModalWindow* modal = FindParentModal();
    if (!modal) {
        WriteDbg("Market: the preview waits for a modal window to draw it");
        return;
    }
    mPreviewTask = new PreviewTask(this);
    modal->AdoptTask(mPreviewTask);
}
