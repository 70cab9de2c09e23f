// The board's main road on its test screen: the first day's layout dealt, drawn, hovered on a free and on a blocked tile, and a removed tile.
#include "BoardScreen.h"

#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"

#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"

namespace {

using boardscreen::PrintTile;

TTileManager* sBoard = nullptr;
TTile* sFree = nullptr;
TTile* sBlocked = nullptr;

// The middle of a tile's body, on the screen.
void MoveOnto(const TTile* tile) {
    e2e::MoveTo(tile->mHomePos.x + 23, tile->mHomePos.y + 32);
}

void ScheduleBoard(e2e::TDriver& d) {
    d.WaitUntil("the test screen's game window", [] { return boardscreen::ShownGame() != nullptr; });
    d.Then([] {
        sBoard = boardscreen::DealBoard(boardscreen::ShownGame(), "levels/level_001.xml");
        if (!sBoard) {
            e2e::Print("no board");
            e2e::CloseWindow();
            return;
        }
        int free = 0;
        for (TTile* tile : sBoard->GetTiles()) {
            bool clear = tile->AmIClear();
            free += clear ? 1 : 0;
            if (clear && !sFree)
                sFree = tile;
            if (!clear && !sBlocked && sBoard->IsCompletelyVisible(tile->mLayer, tile->mColumn, tile->mRow))
                sBlocked = tile;
        }
        e2e::Print("board %d tiles %d free", int(sBoard->mTilesLeft), free);
        PrintTile("free", sFree);
        PrintTile("blocked", sBlocked);
        // The pointer off the board, where the cursor hides nothing.
        e2e::MoveTo(790, 10);
    });
    d.Save("board");
    d.Then([] { MoveOnto(sFree); });
    d.Save("hover");
    d.Then([] { e2e::Print("hover lit %d", sFree->mHighlighted ? 1 : 0); });
    d.Then([] { MoveOnto(sBlocked); });
    d.Save("blocked");
    d.Then([] {
        e2e::Print("blocked lit %d, free lit %d", sBlocked->mHighlighted ? 1 : 0, sFree->mHighlighted ? 1 : 0);
        // Marked removed while still in the window tree: it draws nothing.
        sFree->mRemoved = true;
        e2e::MoveTo(790, 10);
    });
    d.Save("removed_in_tree");
    d.Then([] { sFree->GetParent()->OrphanChild(sFree); });
    d.Save("removed_out");
    d.Then([] {
        // Back in the tree for the board to delete with the rest.
        sFree->mRemoved = false;
        boardscreen::ShownGame()->AdoptChild(sFree, true);
        sBoard->RefreshTiles();
        e2e::Print("done");
        e2e::CloseWindow();
    });
}

}  // namespace

E2E_SCENARIO("board", nullptr, &ScheduleBoard);
