// TMoveTile: the flight's steps, its landing on the drawer and the wait for its sound.
#include "board/TMoveTile.h"

#include "app/TSettings.h"
#include "board/THoldingArea.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"
#include "sound/TSound.h"
#include "windows/TModalWindow.h"

#include <algorithm>
#include <cstdlib>

const char* const TMoveTile::kSoundName = "audio/sfx/sets_flyto.ogg";

namespace {

TClock* ScreenClock(const TTile* tile) {
    TGame* game = tile && tile->mTileManager ? tile->mTileManager->mGame : nullptr;
    TModalWindow* modal = game ? game->FindOwningModal() : nullptr;
    return modal ? &modal->GetClock() : nullptr;
}

int StepTowards(int from, int to, int step) {
    if (from < to)
        return from + step < to ? from + step : to;
    return from - step > to ? from - step : to;
}

}  // namespace

TMoveTile::TMoveTile(TTile* tile, int targetX, int targetY)
    : TAnimTask(ScreenClock(tile)),
      mTile(tile),
      mStartX(tile->mHomePos.x),
      mStartY(tile->mHomePos.y),
      mX(mStartX),
      mY(mStartY),
      mTargetX(targetX),
      mTargetY(targetY),
      mStepX(std::max(1, std::abs(targetX - mStartX) / kSteps)),
      mStepY(std::max(1, std::abs(targetY - mStartY) / kSteps)),
      mStartTime(GetTime()),
      mBoard(tile->mTileManager) {
    SetDelay(kRunDelay, true, true, true);
    mStartCount = 0;
    if (mBoard) {
        mBoard->mTileMoving = true;
        mBoard->mFlight = this;
        mStartCount = mBoard->GetDrawerCount();
    }
    mSound = TSound::Get(str(kSoundName), true, TSettings::kEffectSoundTypeAlso);
    if (mSound) {
        mSound->Play(false);
        mLifetime = unsigned(mSound->GetSoundLength()) * 1000u;
    }
}

TMoveTile::~TMoveTile() {
    if (mBoard) {
        if (mBoard->mFlight == this)
            mBoard->mFlight = nullptr;
        if (!mArrived)
            mBoard->mTileMoving = false;
    }
    mSound.reset();
}

void TMoveTile::Abandon() {
    if (mBoard && !mArrived)
        mBoard->mTileMoving = false;
    mBoard = nullptr;
    mTile = nullptr;
}

bool TMoveTile::Animate() {
    if (!mBoard || !mTile)
        return false;
    if (!mArrived) {
        if (mX != mTargetX || mY != mTargetY) {
            ++mFrames;
            mX = StepTowards(mX, mTargetX, mStepX);
            mY = StepTowards(mY, mTargetY, mStepY);
            mTile->SetWindowDepth(TWindow::kDepthFront);
            mTile->SetWindowPos(mX, mY);
            return true;
        }
        Arrive();
        if (!mBoard)
            return false;
    }
    // The task outlives the landing so that the sound can finish.
    return GetTime() - mStartTime < mLifetime;
}

void TMoveTile::Arrive() {
    TTileManager* board = mBoard;
    TTile* tile = mTile;
    THoldingArea* drawer = board->mHoldingArea;
    // Tiles that reached the drawer meanwhile push the landing on.
    int extra = drawer ? drawer->mNumTiles - mStartCount : 0;
    if (extra > 0) {
        mTargetX += THoldingArea::kSlotPitch * extra;
        mX += THoldingArea::kSlotPitch * extra;
    }
    board->SelectTile(tile, tile->mLayer, tile->mColumn, tile->mRow);
    tile->SetWindowPos(tile->mHomePos.x, tile->mHomePos.y);
    // Only this tile may be dropped: with the selection full it was not
    // added, and another tile must not take its place.
    if (drawer && board->GetSelection() == tile)
        drawer->Drop(TPoint(mX, mY));
    // Deselects the tile when the drawer did not take it; a tile the drawer
    // took is no longer free and is left alone.
    board->HandleSelect(tile, true);
    if (!tile->mRemoved)
        board->RefreshTiles();
    board->mTileMoving = false;
    mArrived = true;
}
