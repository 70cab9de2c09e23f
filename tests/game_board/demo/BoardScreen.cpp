// BoardScreen: the board's test screen program (the harness's entry with the board's scenarios) and the helpers they share.
//
// Run by tests/game_board/BoardScreenTest.cpp as `board_screen --scenario
// <name>` in an end-to-end world whose first screen is the test screen
// e2e/board.lua (tests/game_board/screens/): the real game's start with a
// game window on top, whose board a scenario deals and plays.
#include "BoardScreen.h"

#include "driver/E2EDriver.h"
#include "driver/E2EProgram.h"
#include "driver/E2EState.h"

#include "board/Layout.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"

namespace boardscreen {

TGame* ShownGame() {
    return ZvCast<TGame>(e2e::FindShownWindow("game_window"));
}

TTileManager* DealBoard(TGame* game, const char* layoutPath) {
    Layout layout;
    LayoutGrid grid;
    if (!game || !Layout::LoadLayout(str(layoutPath), &layout, grid))
        return nullptr;
    delete game->mTileManager;
    TTileManager* board = new TTileManager(game);
    game->mTileManager = board;
    board->SetSoundObserver([](TTileManager::ESound sound, bool play) {
        static const char* const kNames[TTileManager::kNumSounds] = {
            "select", "negative", "uncle", "hint", "shuffle", "setsactivated", "rollover", "deselect", "tileplaced",
            "submit"};
        e2e::Print("sound %s %s", play ? "play" : "kill", kNames[sound]);
    });
    int dealt = 0;
    for (short l = 0; l < kGridLayers; ++l)
        for (short c = 0; c < kGridColumns; ++c)
            for (short r = 0; r < kGridRows; ++r)
                if (grid[l][c][r] == 1 || grid[l][c][r] == 7) {
                    // Pairs of the ordinary families' first faces.
                    int suit = 4 + (dealt / 2) % 70;
                    board->AddTile(l, c, r, suit, 0);
                    ++dealt;
                }
    board->RecalcNumTilesLeft(true);
    return board;
}

void PrintTile(const std::string& label, const TTile* tile) {
    if (!tile) {
        e2e::Print("tile %s none", label.c_str());
        return;
    }
    e2e::Print("tile %s %d %d %d %d %d %s", label.c_str(), tile->mLayer, tile->mColumn, tile->mRow,
               int(tile->mHomePos.x), int(tile->mHomePos.y), TTile::GetTilePath(tile->mSuit, tile->mIndex).c_str());
}

}  // namespace boardscreen

int main(int argc, char** argv) {
    return e2e::RunProgram(argc, argv);
}
