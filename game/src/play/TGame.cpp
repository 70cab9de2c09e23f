// TGame: the in-game screen's window identity, its board's ownership and the operations its tiles call.
#include "play/TGame.h"

#include "board/Layout.h"
#include "board/TTileManager.h"

ZV_IMPLEMENT_WINDOW(TGame, TWindow)

str TGame::gCurrentLayoutName;

TGame::TGame() {}

TGame::~TGame() {
    // The board takes its tiles out of this window before it deletes them,
    // while the window is still whole.
    delete mTileManager;
    mTileManager = nullptr;
    delete mLayout;
    mLayout = nullptr;
}

TAnimationLayer* TGame::GetAnimationLayer() {
    return nullptr;
}

void TGame::HandleSpeedTileMatch(TTile*) {}

void TGame::UpdateScore() {}

void TGame::SetPreviewTile(TTile* tile) {
    mPreviewTile = tile;
}

bool TGame::IsTutorialQueued(const char*) const {
    return false;
}
