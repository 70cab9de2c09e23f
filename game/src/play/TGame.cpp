// TGame: the in-game screen's window identity, its board's ownership, dealing the board and the operations its tiles call.
#include "play/TGame.h"

#include "board/Layout.h"
#include "board/TTileManager.h"
#include "core/Log.h"
#include "play/Dealing.h"
#include "progress/RandomSeed.h"
#include "screens/DialogOpener.h"

#include <cstring>

ZV_IMPLEMENT_WINDOW(TGame, TWindow)

str TGame::gCurrentLayoutName;

namespace {

// A round with nothing to deal is no won level: the screen goes and the
// notice tells why, once the interface script next waits.
const char* const kLayoutErrorText =
    "gLayoutError = function()\tPopModal( 'game' );"
    "DisplayDialog{ 'scripts/ok.lua', body = 'game_layouterror', title = 'game_layouterror_title' };end;"
    "table.insert( gCommandQueue, gLayoutError );";

}  // namespace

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

bool TGame::SetUpLayout() {
    LayoutGrid grid;
    std::memset(grid, 0, sizeof grid);
    EDealWay way = mIsTutorialRound          ? EDealWay::kTutorial
                   : gCurrentLayoutName.length() == 0 ? EDealWay::kPyramid
                                                : EDealWay::kLayout;
    bool read = true;
    if (way != EDealWay::kPyramid) {
        if (!mLayout)
            mLayout = new Layout;
        read = Layout::LoadLayout(gCurrentLayoutName, mLayout, grid);
    }
    int dealt = 0;
    if (read && mTileManager) {
        TRandom random = RandomSeed::Fresh();
        dealt = DealBoard(*mTileManager, grid, way, [&random] { return random.Rand32(); });
    }
    if (dealt > 0)
        return true;
    WriteDbg("Round: layout \"%s\" %s; the round closes", gCurrentLayoutName.c_str(),
             read ? "deals no tile" : "cannot be read");
    mLevelOver = true;
    DialogOpener::RunLua(kLayoutErrorText);
    return false;
}
