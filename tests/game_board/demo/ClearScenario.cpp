// The main road of play on the board's test screen: a flat board cleared by clicking pairs the driver reads from it, the money booked, the tally opened once.
#include "BoardScreen.h"

#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "board/ScoreTracker.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"

namespace {

TGame* sGame = nullptr;
TTileManager* sBoard = nullptr;
int sPairs = 0;
int sBooked = 0;  // the sum of each pair's money as it was booked
int sTiles = 0;

void ClickTile(const TTile* tile) {
    e2e::Click(tile->mHomePos.x + 23, tile->mHomePos.y + 32);
}

// Two live, free tiles of one face, as a player finds them; false when none.
bool FindPair(TTile** first, TTile** second) {
    for (TTile* a : sBoard->GetTiles()) {
        if (!a->AmIClear())
            continue;
        for (TTile* b : sBoard->GetTiles()) {
            if (b != a && b->AmIClear() && b->mSuit == a->mSuit && b->mIndex == a->mIndex) {
                *first = a;
                *second = b;
                return true;
            }
        }
    }
    return false;
}

void PlayPairs(e2e::TDriver& d) {
    TTile* first = nullptr;
    TTile* second = nullptr;
    if (!FindPair(&first, &second)) {
        e2e::Print("no pair left, %d tiles", int(sBoard->mTilesLeft));
        return;
    }
    d.Then([first] { ClickTile(first); });
    d.WaitUntil("the first tile selected", [first] { return first->mSelected; });
    d.Then([second] { ClickTile(second); });
    d.WaitUntil("the pair taken", [first, second] { return first->mRemoved && second->mRemoved; });
    d.Then([&d, first, second] {
        bool taken = first->mRemoved && second->mRemoved;
        sBooked += sBoard->mScoreTracker->GetLastScore();
        ++sPairs;
        e2e::Print("pair %d taken %d left %d", sPairs, taken ? 1 : 0, int(sBoard->mTilesLeft));
        e2e::MoveTo(790, 10);
        if (sBoard->mTilesLeft == sTiles / 2)
            d.Save("half");
        if (taken && sBoard->mTilesLeft > 0)
            PlayPairs(d);
    });
}

void ScheduleClear(e2e::TDriver& d) {
    d.WaitUntil("the test screen's game window", [] { return boardscreen::ShownGame() != nullptr; });
    d.Then([&d] {
        sGame = boardscreen::ShownGame();
        sBoard = boardscreen::DealBoard(sGame, "e2e/flat.xml");
        if (!sBoard) {
            e2e::Print("no board");
            e2e::CloseWindow();
            return;
        }
        sTiles = sBoard->mTilesLeft;
        int free = 0;
        for (TTile* tile : sBoard->GetTiles())
            free += tile->AmIClear() ? 1 : 0;
        e2e::Print("board %d tiles %d free", sTiles, free);
        e2e::MoveTo(790, 10);
        d.Save("start");
        PlayPairs(d);
    });
    d.WaitUntil("the end-of-level dialog", e2e::TopModalIs("endlevel"));
    // Time for a second dialog, were one queued.
    d.WaitFrames(20);
    d.Save("cleared");
    d.Then([] {
        e2e::Print("pairs %d booked %d total %d entries %d", sPairs, sBooked, sBoard->mScoreTracker->GetTotalScore(),
                   sBoard->mScoreTracker->GetNumberScoreOfType(kScorePair));
        e2e::Print("end level opened %s, level over %d", e2e::ScriptGlobal("gEndLevelOpened").c_str(),
                   sGame->mLevelOver ? 1 : 0);
        e2e::Print("done");
        e2e::CloseWindow();
    });
}

}  // namespace

E2E_SCENARIO("clear", nullptr, &ScheduleClear);
