// TTileManager: the set drawer's side of the board: handing tiles over, flights to the drawer, submitting a set, the undo button's test.
#include "board/TTileManager.h"

#include "board/ScoreTracker.h"
#include "board/Suit.h"
#include "board/THoldingArea.h"
#include "board/TMoveTile.h"
#include "board/TTile.h"
#include "play/TGame.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

// Connects the board with the set drawer: it hands selected tiles over, launches flights to the
// drawer and cashes a collected set in. A tile handed over leaves the board's count at once,
// through RemoveSelectedTile, while its score waits for Submit. Submit branches on the first
// tile's suit, since antiques end the level and the uncle's tiles open his dialog. Without a
// drawer the queries answer zero or false.
int TTileManager::GetDrawerCount() const {
    return mHoldingArea ? mHoldingArea->mNumTiles : 0;
}

bool TTileManager::DrawerAccepts(TTile* tile) const {
    return mHoldingArea && mHoldingArea->AmIEligible(tile);
}

// FindRun asks this about an antique with one copy left on the board: that copy counts as a move
// only if its face already waits here.
bool TTileManager::DrawerHolds(int suit, int index) const {
    if (!mHoldingArea)
        return false;
    for (int i = 0; i < mHoldingArea->mNumTiles; ++i) {
        const TTile* tile = mHoldingArea->mSlots[i].tile;
        if (tile && tile->mSuit == suit && tile->mIndex == index)
            return true;
    }
    return false;
}

void TTileManager::DropOnDrawer(const TPoint& screenPoint) {
    if (mHoldingArea)
        mHoldingArea->Drop(screenPoint);
}

void TTileManager::SendToDrawer(TTile* tile) {
    // One flight at a time: the target comes from the drawer's count at take-off, so a second tile
    // launched meanwhile would aim at the same slot.
    if (!mHoldingArea || !tile || mFlight || !mGame)
        return;
    TModalWindow* modal = mGame->FindOwningModal();
    if (!modal)
        return;
    TPoint target = THoldingArea::FlightTarget(mHoldingArea->mNumTiles);
    modal->AdoptTask(new TMoveTile(tile, target.x, target.y));
}

TTile* TTileManager::HandOverSelection() {
    TTile* tile = GetSelection();
    if (!tile || !DrawerAccepts(tile))
        return nullptr;
    // The caller receives a tile already marked removed, detached from its parent and no longer
    // listening to the mouse.
    RemoveSelectedTile(short(mNumSelected - 1), true);
    return tile;
}

namespace {

// The tutorial's suits whose first set moves its lesson on, and the
// screen's step-seen entry of each.
struct SetStep {
    int suit;
    int entry;
};
const SetStep kSetSteps[] = {{75, 1}, {63, 2}, {58, 5}, {36, 6}, {73, 8}, {126, 9}};

}  // namespace

void TTileManager::Submit() {
    ResetCursor();
    THoldingArea* drawer = mHoldingArea;
    if (!drawer || !drawer->CanSubmit()) {
        PlaySound(kNegativeSound);
        return;
    }
    // This tile speaks for the whole set and is read without a null test, so CanSubmit must pass
    // only when slot 0 is filled.
    TTile* first = drawer->mSlots[0].tile;
    if (mGame) {
        if (TWindow* inactive = mGame->GetChildWindow(str("game_submit_button_inactive"), -1))
            inactive->SetFlags(TWindow::kVisible);
        for (const SetStep& step : kSetSteps) {
            if (first->mSuit == step.suit && !mGame->mTutorialStepDone[step.entry])
                mGame->mTutorialStepReady = true;
        }
    }
    if (Suit::IsAntiqueTile(first->mSuit)) {
        // The set stays in the drawer while the level closes on it.
        if (mGame)
            mGame->mLevelOver = true;
        PlayEndLevelAnim(Tile(first->mSuit, first->mIndex));
        return;
    }
    if (Suit::IsJarvoTile(first->mSuit)) {
        // The uncle's dialog books his gift; the set itself is worth nothing.
        RecordUndo(drawer->mSlots, drawer->mNumTiles, -1);
        EnableUndo(CanUndo());
        PlaySetsAnim();
        drawer->ClearArea();
        PromptJarvo();
        return;
    }
    int entry = mScoreTracker->AddScore(drawer->mSlots, drawer->mNumTiles);
    if (entry < 0)
        return;
    PlaySound(kSubmitSound);
    if (mGame)
        mGame->UpdateScore();
    // The slots are handed to the undo record before ClearArea, which works on the same slots.
    RecordUndo(drawer->mSlots, drawer->mNumTiles, entry);
    EnableUndo(CanUndo());
    PlaySetsAnim();
    drawer->ClearArea();
    DisplayDialogIfEnd();
}

bool TTileManager::CanUndo() const {
    return false;
}

void TTileManager::EnableUndo(bool) {}

void TTileManager::ReleaseSetTiles() {
    // Dropping the flight also lets SendToDrawer accept a new tile, as it refuses while mFlight is
    // set.
    if (mFlight) {
        mFlight->Abandon();
        mFlight = nullptr;
    }
    if (mHoldingArea && mHoldingArea->mNumTiles > 0)
        mHoldingArea->ClearArea();
}
