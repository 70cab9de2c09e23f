// The set drawer and the deal on the board's test screen: a tile dragged into slot 0, two sent by secondary clicks, the three submitted as a run by the button; the built-in pyramid dealt, and a layout with nothing to deal closing the screen with its notice.
#include "BoardScreen.h"

#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "board/ScoreTracker.h"
#include "board/THoldingArea.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/TGame.h"
#include "progress/RandomSeed.h"
#include "script/TLuaBindings.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "windows/TWindowManager.h"

#include <vector>

namespace {

// Both scenarios queue their steps on the driver first and the steps run later, so the lambdas
// capture nothing and hand the window, board, drawer and tiles on through these statics. Each
// scenario waits for the game window and then calls NewBoard, which sets the pointers the later
// steps read. A step starts an action, a wait on the board, drawer or top window follows, and the
// next step prints what came of it. The script's "Submit" also reads these statics, so it follows
// whichever board is current.
TGame* sGame = nullptr;
TTileManager* sBoard = nullptr;
THoldingArea* sDrawer = nullptr;
std::vector<TTile*> sRun;  // three faces of one family
TLuaBindings sBindings;

void Submit() {
    // The binding stays in place after the deal scenario sets sBoard to null, so a late call from
    // the script must do nothing.
    if (sBoard)
        sBoard->Submit();
}

// A fresh board on the screen's game window, linked with its drawer as the
// in-game screen links them, and the screen's "Submit" bound to it.
TTileManager* NewBoard() {
    // The result is used unchecked, so callers first wait until the game window is shown.
    sGame = boardscreen::ShownGame();
    // The game holds one board at a time: the old one is deleted before its pointer is replaced,
    // which matters when the deal scenario calls this a second time.
    delete sGame->mTileManager;
    sBoard = new TTileManager(sGame);
    sGame->mTileManager = sBoard;
    sBoard->SetSoundObserver([](TTileManager::ESound sound, bool play) {
        // Only the start of these three sounds is printed; stops and other sounds, such as
        // rollover, stay out of the output.
        if (play && (sound == TTileManager::kTilePlacedSound || sound == TTileManager::kSetsActivatedSound ||
                     sound == TTileManager::kSubmitSound))
            e2e::Print("sound %s", sound == TTileManager::kTilePlacedSound      ? "tileplaced"
                                   : sound == TTileManager::kSetsActivatedSound ? "setsactivated"
                                                                                : "submit");
    });
    sDrawer = ZvCast<THoldingArea>(sGame->GetChildWindow(str("game_set_drawer"), -1));
    // Without a drawer the board stays unlinked, and ScheduleDrawer ends with "no drawer".
    if (sDrawer) {
        // Board and drawer each get a pointer to the other before the drawer is initialised.
        sBoard->SetHoldingArea(sDrawer);
        sDrawer->mTileManager = sBoard;
        sDrawer->InitWindow();
    }
    sBindings.Bind(TWindowManager::GetInstance()->GetScript()->GetState(), {{"Submit", LPCD::Function(&Submit)}});
    return sBoard;
}

TPoint Middle(const TTile* tile) {
    // The point is 23 right and 32 down from the home position, so a tile at home (100, 200) is
    // pressed at (123, 232). It holds only while the tile still lies at its home place.
    return TPoint(tile->mHomePos.x + 23, tile->mHomePos.y + 32);
}

void PrintSlots() {
    for (short i = 0; i < THoldingArea::kNumSlots; ++i) {
        TImage* body = sDrawer->GetBackgroundImage(i);
        if (!body) {
            e2e::Print("slot %d missing", i);
            continue;
        }
        TRect r;
        body->GetWindowRect(&r);
        TPoint target = THoldingArea::FlightTarget(i);
        // The last value checks two drawer rules against each other: the point a tile flies to for
        // slot i must be found in slot i by GetSlotUnder.
        e2e::Print("slot %d at %d %d size %d %d target inside %d", i, r.left, r.top, r.right - r.left,
                   r.bottom - r.top, sDrawer->GetSlotUnder(target) == i ? 1 : 0);
    }
}

void ScheduleDrawer(e2e::TDriver& d) {
    d.WaitUntil("the test screen's game window", [] { return boardscreen::ShownGame() != nullptr; });
    d.Then([] {
        NewBoard();
        if (!sDrawer) {
            e2e::Print("no drawer");
            e2e::CloseWindow();
            return;
        }
        // Three faces of the dolls' family and pairs of two others, all free.
        const int faces[][4] = {{12, 0, 8, 1}, {12, 1, 14, 1}, {12, 2, 20, 1}, {30, 0, 26, 1},
                                {30, 0, 8, 5}, {31, 0, 14, 5}, {31, 0, 20, 5}, {12, 2, 26, 5}};
        // An entry is suit, index, column, row, all on layer 0: {12, 1, 14, 1} is face 1 of suit
        // 12 at column 14, row 1.
        for (const auto& f : faces) {
            TTile* tile = sBoard->AddTile(0, short(f[2]), short(f[3]), f[0], f[1]);
            // The last entry is of suit 12 too, but the size limit keeps it out, so sRun holds
            // indexes 0, 1 and 2 in the order they are sent to the slots.
            if (f[0] == 12 && sRun.size() < 3)
                sRun.push_back(tile);
        }
        sBoard->RecalcNumTilesLeft(true);
        PrintSlots();
        e2e::Print("submit shown %d", sGame->GetChildWindow(str("game_submit_button"), -1)->IsVisible() ? 1 : 0);
        // The pointer is parked at this same spot before each save of this scenario, away from the
        // tiles it has just clicked.
        e2e::MoveTo(790, 10);
    });
    d.Save("start");
    d.Then([] {
        TPoint from = Middle(sRun[0]), to = THoldingArea::FlightTarget(0);
        e2e::Drag(from.x, from.y, to.x + 20, to.y + 30);
    });
    // The count does not tell which tile arrived, so the next step compares the slot's tile with
    // sRun[0].
    d.WaitUntil("the dragged tile in slot 0", [] { return sDrawer->mNumTiles == 1; });
    d.Then([] {
        e2e::Print("dragged slot 0 holds %d", sDrawer->mSlots[0].tile == sRun[0] ? 1 : 0);
        e2e::MoveTo(790, 10);
    });
    d.Save("dragged");
    d.Then([] {
        TPoint at = Middle(sRun[1]);
        e2e::RightClick(at.x, at.y);
    });
    // Both conditions are needed: the count shows that the drawer has taken the tile, the cleared
    // flag that it is no longer moving when the state is saved.
    d.WaitUntil("the flight to slot 1", [] { return sDrawer->mNumTiles == 2 && !sBoard->mTileMoving; });
    d.Then([] {
        e2e::Print("flown slot 1 holds %d", sDrawer->mSlots[1].tile == sRun[1] ? 1 : 0);
        e2e::MoveTo(790, 10);
    });
    d.Save("flown");
    d.Then([] {
        TPoint at = Middle(sRun[2]);
        e2e::RightClick(at.x, at.y);
    });
    d.WaitUntil("the flight to slot 2", [] { return sDrawer->mNumTiles == 3 && !sBoard->mTileMoving; });
    d.Then([] {
        // Prints the drawer's own verdict beside the button's visibility, so a button that does
        // not follow CanSubmit shows up in the output.
        e2e::Print("three can submit %d, submit shown %d", sDrawer->CanSubmit() ? 1 : 0,
                   sGame->GetChildWindow(str("game_submit_button"), -1)->IsVisible() ? 1 : 0);
        e2e::MoveTo(790, 10);
    });
    d.Save("three");
    d.Then([] {
        // A hidden button is reported here, because the wait below would only tell that the drawer
        // never emptied.
        if (!e2e::ClickWindow("game_submit_button"))
            e2e::Print("no submit button shown");
    });
    d.WaitUntil("the set submitted", [] { return sDrawer->mNumTiles == 0; });
    d.Then([] {
        ScoreTracker* ledger = sBoard->mScoreTracker;
        // The newest entry is the last one; an empty ledger gives null, and the worth is then
        // printed as -1.
        const ScoreEntry* entry = ledger->GetNumEntries() > 0 ? ledger->GetEntry(ledger->GetNumEntries() - 1) : nullptr;
        e2e::Print("runs %d total %d worth %d tiles left %d", ledger->GetNumberScoreOfType(kScoreRunOf3),
                   ledger->GetTotalScore(), entry ? entry->GetWorth() : -1, int(sBoard->mTilesLeft));
        e2e::MoveTo(790, 10);
    });
    d.Save("submitted");
    d.Then([] {
        e2e::Print("done");
        e2e::CloseWindow();
    });
}

void ScheduleDeal(e2e::TDriver& d) {
    d.WaitUntil("the test screen's game window", [] { return boardscreen::ShownGame() != nullptr; });
    d.Then([] {
        NewBoard();
        // SetUpLayout takes no argument, so the layout's name goes through this global and must be
        // set before the call.
        TGame::gCurrentLayoutName = str();
        bool dealt = sGame->SetUpLayout();
        int free = 0;
        for (TTile* tile : sBoard->GetTiles())
            free += tile->AmIClear() ? 1 : 0;
        e2e::Print("pyramid dealt %d tiles %d free %d", dealt ? 1 : 0, int(sBoard->mTilesLeft), free);
        e2e::MoveTo(790, 10);
    });
    d.Save("pyramid");
    d.Then([] {
        NewBoard();
        TGame::gCurrentLayoutName = str("levels/no_such_layout.xml");
        bool dealt = sGame->SetUpLayout();
        e2e::Print("missing dealt %d level over %d", dealt ? 1 : 0, sGame->mLevelOver ? 1 : 0);
        // The failed deal closes the game window, which owns the board and drawer, so the pointers
        // are dropped once mLevelOver has been read. Later steps ask ShownGame() again instead.
        sGame = nullptr;
        sBoard = nullptr;
        sDrawer = nullptr;
    });
    d.WaitUntil("the notice", e2e::TopModalIs("ok"));
    d.Then([] { e2e::Print("game shown %d", boardscreen::ShownGame() ? 1 : 0); });
    d.Save("notice");
    d.Then([] {
        e2e::ClickWindow("ok_close");
    });
    d.WaitUntil("the screen below", e2e::TopModalIs("e2e_below"));
    d.Then([] {
        e2e::Print("done");
        e2e::CloseWindow();
    });
}

// The same deck on every run.
void SeedDeal() {
    RandomSeed::SetSource([] { return uint32_t(20260101); });
}

}  // namespace

E2E_SCENARIO("drawer", nullptr, &ScheduleDrawer);
// Only this scenario needs the fixed seed, since the drawer's tiles come from a table.
E2E_SCENARIO("deal", &SeedDeal, &ScheduleDeal);
