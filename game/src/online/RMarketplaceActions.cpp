// RMarketplace: the actions on the chosen layout: play, download, delete, remove, report, rate, share, the layout name kept for the editor, and the usage lines.
#include "online/RMarketplace.h"

#include "app/Metric.h"
#include "app/TSettings.h"
#include "board/Layout.h"
#include "core/Log.h"
#include "files/TFile.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

namespace {

GameState* Progress() {
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mGameState : nullptr;
}

}  // namespace

void RMarketplace::PlayCurrentLayout() {
    if (!GetCurrentRecord())
        return;
    if (IsServerList(mListType)) {
        mRequests.PlayCurrentLayout();
        return;
    }
    QueueRound();
}

// A shared layout is played from a file of the player's: a copy downloaded
// before, or one saved now and marked deleted, so that it plays but is not
// listed among the player's layouts.
void RMarketplace::PlayFetchedLayout() {
    Layout* current = GetCurrentRecord();
    if (!current)
        return;
    str path;
    if (FileExists(current->mLayoutId, &path)) {
        TGame::gCurrentLayoutName = path;
    } else {
        const int row = GetCurrentRow();
        if (!DownloadCurrentLayout()) {
            // Without its file the round would be of another layout.
            mRequests.DisplayDialog(str("marketplace_fileerror"), str("marketplace_fileerror_title"));
            return;
        }
        SetCurrentLayout(row);
        DeleteCurrentLayout(false);
    }
    QueueRound();
}

// The round opens over the market, which stays alive beneath it: the
// market's destruction empties the next round's layout name.
void RMarketplace::QueueRound() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(str("gPlayGame = function()\tSetCurrentGameMode( 0 ); DoModal( 'scripts/game.lua' );"
                                "end;table.insert( gCommandQueue, gPlayGame );"));
}

bool RMarketplace::FileExists(int id, str* path) {
    // Every file of the player's has an id of -1 or more: -1 is no shared id.
    if (id < 0)
        return false;
    str name;
    while (TFile::GetNextFile(str("user:"), &name, false)) {
        if (!IsLayoutFileName(name))
            continue;
        Layout layout;
        LayoutGrid unused;
        if (Layout::LoadLayout(name, &layout, unused) && layout.mLayoutId == id) {
            if (path)
                *path = layout.mPath;
            return true;
        }
    }
    return false;
}

void RMarketplace::SaveCurrentLayout(bool remove) {
    if (DownloadCurrentLayout() && remove)
        RemoveCurrentLayout();
}

bool RMarketplace::DownloadCurrentLayout() {
    Layout* current = GetCurrentRecord();
    // Only a shared layout whose board came: a file without it would be empty.
    if (!current || current->mLayoutId < 0 || current->mLevelData.length() == 0)
        return false;
    // A layout played before (its file then marked deleted) is kept now.
    current->mIsDeleted = false;
    if (!current->WriteLayout(str::getFormatted("user:downloaded_%d.xml", int(current->mLayoutId)))) {
        WriteDbg("Market: shared layout %d could not be saved", int(current->mLayoutId));
        return false;
    }
    if (Metric::IsStoring())
        MarketRequests::CountForPlayer("metric_patternsdownloaded");
    if (GameState* progress = Progress()) {
        progress->AddLayoutToNoShow(current->mLayoutId);
        progress->SaveNoShowList();
    }
    return true;
}

bool RMarketplace::WriteRecord(Layout& record) {
    // A record of the service's list has no file yet.
    if (record.mName.length() == 0)
        return false;
    if (record.WriteLayout(str("user:") + record.mName))
        return true;
    WriteDbg("Market: %s could not be written", record.mName.c_str());
    return false;
}

void RMarketplace::DeleteCurrentLayout(bool remove) {
    Layout* current = GetCurrentRecord();
    // The built-in layouts are the game's own; a record without a file has
    // nothing to delete.
    if (!current || mListType == kListGame)
        return;
    current->mIsDeleted = true;
    if (!WriteRecord(*current)) {
        current->mIsDeleted = false;
        return;
    }
    if (current->mLayoutId >= 0) {
        if (GameState* progress = Progress()) {
            progress->RemoveLayoutFromNoDownload(current->mLayoutId);
            progress->RemoveLayoutFromNoShow(current->mLayoutId);
            progress->SaveNoDownloadList();
            progress->SaveNoShowList();
        }
    }
    if (remove)
        RemoveCurrentLayout();
}

void RMarketplace::RemoveCurrentLayout() {
    Layout* current = GetCurrentRecord();
    if (!current)
        return;
    delete current;
    for (int i = mCurrentLayout; i < kMaxLayouts - 1; ++i)
        mLayouts[i] = mLayouts[i + 1];
    mLayouts[kMaxLayouts - 1] = nullptr;
    --mNumLayouts;
    // The record in its place is a new selection, asked for afresh.
    mAskedFor = nullptr;
    // A list scrolled to its last row keeps a row on the page.
    if (mScrollPos > 0 && mScrollPos > mNumLayouts - 1)
        mScrollPos = mNumLayouts > 0 ? mNumLayouts - 1 : 0;
    UpdateButtons();
    SetCurrentLayout(0);
    RefreshScrollPos();
}

void RMarketplace::AbuseAndRemove() {
    Layout* current = GetCurrentRecord();
    if (!current || current->mLayoutId < 0)
        return;
    mRequests.AbuseLayout();
    if (GameState* progress = Progress()) {
        progress->AddLayoutToNoShow(current->mLayoutId);
        progress->SaveNoShowList();
    }
    RemoveCurrentLayout();
}

void RMarketplace::RateCurrentLayout(int rating) {
    Layout* current = GetCurrentRecord();
    if (!current || current->mLayoutId < 0 || current->mName.length() == 0 || rating < 0 || rating > 10)
        return;
    // Kept before the service answers, so a failed send is not repeated.
    current->mRatingGiven = rating;
    current->mHasRated = true;
    WriteRecord(*current);
    mRequests.RateLayout(current->mLayoutId, rating);
    // The player's stars at once; the reply selects the layout again.
    UpdateLayoutInfo();
}

void RMarketplace::SendCurrentLayout() {
    mRequests.SendCurrentLayout();
}

void RMarketplace::ClearLayoutName() {
    mSavedLayoutName = TGame::gCurrentLayoutName;
    TGame::gCurrentLayoutName = str();
}

void RMarketplace::ResetLayoutName() {
    TGame::gCurrentLayoutName = mSavedLayoutName;
}

void RMarketplace::SaveMarketplaceMetric(int kind) {
    if (!Metric::IsStoring())
        return;
    if (kind == 0)
        MarketRequests::CountForPlayer("metric_patternsplayed");
    Metric::ForMarketAction(kind).WriteMetric();
}
