// Submitting the drawer's set: booked runs and pairs, the uncle's set and his offer, an antique set ending the level, a refused set; appraising a collected tile.
#include "DrawerRig.h"
#include "PlayRig.h"
#include "TilePrint.h"

#include "app/TSettings.h"
#include "board/ScoreTracker.h"
#include "board/THoldingArea.h"
#include "board/TTile.h"
#include "platform/TEvent.h"
#include "play/TGame.h"
#include "screens/RAppraisal.h"
#include "screens/REndLevel.h"
#include "script/TLuaBindings.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using drawertest::Drawer;
using playtest::Face;
using playtest::Lines;
using playtest::Play;
using playtest::Spot;

namespace {

// Runs the body in a classic-mode game with a drawer built on its rig. The drawer is a local of
// the callback, so a test has to make its checks inside the body.
void WithDrawer(const std::function<void(Play&, Drawer&)>& body) {
    playtest::WithPlay(TSettings::kModeClassic, true, drawertest::DrawerFiles(), [&](Play& play) {
        Drawer drawer(*play.rig);
        body(play, drawer);
    });
}

// The set's tiles dropped into the drawer, and a pair of another family
// left on the board (the first of them selected), so that a move is left.
struct Board {
    // The tiles in drawer slot order. The struct only points at tiles placed through the rig and
    // frees nothing.
    std::vector<TTile*> set;
    TTile* selected;
};
// Set tile i is placed on Spot(i) and dropped into drawer slot i. The remaining pair takes spots
// 10 and 11, so a set must stay below eleven tiles to keep off them.
Board Fill(Play& play, Drawer& d, const std::vector<Face>& set) {
    Board b;
    b.selected = play.rig->Place(Spot(10), 30, 0);
    play.rig->Place(Spot(11), 30, 0);
    for (size_t i = 0; i < set.size(); ++i) {
        b.set.push_back(play.rig->Place(Spot(int(i)), set[i].suit, set[i].index));
        // A fatal assertion cannot be used here, because the function returns a value.
        EXPECT_TRUE(drawertest::DropInto(*play.rig, d.mDrawer, b.set.back(), int(i)));
    }
    play.board->RecalcNumTilesLeft(true);
    play.board->HandleSelect(b.selected, true);
    // Throws away the sounds of the set-up, so a case sees only those from Submit onward.
    play.rig->TakeSounds();
    return b;
}

}  // namespace

TEST(DrawerSubmit, SetsAreBookedOrEndTheLevelOrOpenTheUnclesOffer) {
    const struct {
        const char* what;
        std::vector<Face> set;
        int entryType;  // -1: nothing booked
        int worth;      // of the entry, with the fixed tile values
        // Booked sets and the uncle's set leave the drawer; the antique set that ends the level
        // and the refused set stay in it.
        int leftInDrawer;
        bool levelOver;
        const char* sounds;
        Lines effects;
        Lines dialogs;
    } cases[] = {
        {"a run of three", {{12, 0}, {12, 1}, {12, 2}}, kScoreRunOf3, 60, 0, false, "play submit", {"sets"}, {}},
        {"a run of four", {{12, 0}, {12, 1}, {12, 2}, {12, 0}}, kScoreRunOf4, 120, 0, false, "play submit",
         {"sets"}, {}},
        {"a pair through the drawer", {{12, 1}, {12, 1}}, kScorePair, 10, 0, false, "play submit", {"sets"}, {}},
        {"the uncle's set", {{0, 0}, {0, 0}}, -1, 0, 0, false, "play uncle", {"sets"}, {"choosejarvo"}},
        {"every copy of an antique", {{80, 0}, {80, 0}, {80, 0}}, -1, 0, 3, true, "", {"end level"}, {"endlevel"}},
        {"a set the drawer cannot submit", {{12, 0}, {12, 1}}, -1, 0, 2, false, "play negative", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each case, so an ended level or an open dialog does not reach the next
        // one.
        WithDrawer([&](Play& play, Drawer& d) {
            // Every tile is worth 10 before multipliers.
            play.board->mScoreTracker->mMatchValueMin = 10;
            // Equal bounds make every draw 10. A run of three is then 30 x 2 = 60, a run of four
            // 40 x 3 = 120, and a pair a single draw of 10.
            play.board->mScoreTracker->mMatchValueMax = 10;
            // Set directly, without starting an appraisal, just to see Submit clear it, even for a
            // refused set.
            play.board->mAppraisalMode = true;
            Board b = Fill(play, d, c.set);
            // Counts taken before submitting. The old entry count is also the index at which a new
            // entry will stand.
            int entries = play.board->mScoreTracker->GetNumEntries();
            int left = play.board->mTilesLeft;
            play.board->Submit();
            // Dialogs do not open inside the submitting call, so some frames have to pass before
            // they can be read.
            play.Frames(3);
            EXPECT_FALSE(play.board->mAppraisalMode) << "submitting resets the cursor";
            ScoreTracker* ledger = play.board->mScoreTracker;
            EXPECT_EQ(ledger->GetNumEntries(), entries + (c.entryType >= 0 ? 1 : 0));
            // The second condition keeps a failed booking from dereferencing a null entry.
            if (c.entryType >= 0 && ledger->GetNumEntries() > entries) {
                const ScoreEntry* entry = ledger->GetEntry(entries);
                EXPECT_EQ(entry->mType, c.entryType);
                EXPECT_EQ(entry->GetWorth(), c.worth);
            }
            EXPECT_EQ(d.mDrawer->mNumTiles, c.leftInDrawer);
            EXPECT_EQ(play.rig->mGame->mLevelOver, c.levelOver);
            EXPECT_EQ(play.rig->TakeSounds(), c.sounds);
            EXPECT_EQ(play.effects, c.effects);
            EXPECT_EQ(play.Dialogs(), c.dialogs);
            if (c.levelOver) {
                EXPECT_EQ(REndLevel::mEndLevelTile, Tile(80, 0)) << "the level ends on the set's antique";
            }
            // The board is left as it was: its tiles and its selection.
            EXPECT_EQ(play.board->mTilesLeft, left);
            EXPECT_EQ(play.board->GetSelection(), b.selected);
            EXPECT_TRUE(b.selected->mSelected);
            // The button goes with a submitted set, its inactive look stays.
            EXPECT_EQ(d.mSubmit->IsVisible(), c.levelOver);
            EXPECT_TRUE(d.mInactive->IsVisible());
        });
    }
}

TEST(DrawerSubmit, TheUnclesSetFromTheButtonsCommandOpensHisOfferWithThePrice) {
    WithDrawer([](Play& play, Drawer& d) {
        play.rig->mGame->mJarvoGiftCost = 1250;
        Fill(play, d, {{0, 0}, {0, 0}});
        TLuaBindings bindings;
        // Gives the script a Submit function that calls this board's method, so the press takes
        // the route of a button command and not a direct C++ call.
        bindings.Bind(play.script->GetState(), {{"Submit", LPCD::Method(play.board, &TTileManager::Submit)}});
        // Log runs after Submit within the same command. Finding only its line shows that Submit
        // returned before the offer opened.
        play.PressButton("Submit() Log('pressed')");
        EXPECT_EQ(play.Dialogs(), (Lines{"pressed"})) << "nothing opens inside the running command";
        play.Frames(3);
        EXPECT_EQ(play.Dialogs(), (Lines{"pressed", "choosejarvo"}));
        TModalWindow* top = play.manager->GetTopModalWindow();
        TText* body = TWindow::GetCast<TText>(top->GetChildWindow(str("choosejarvo_body_text"), -1));
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->GetText().c_str(), "Yours for $1,250?");
        // The two gift tiles are gone from the drawer while the offer is open, and nothing has
        // been booked for them.
        EXPECT_EQ(d.mDrawer->mNumTiles, 0);
        EXPECT_EQ(play.board->mScoreTracker->GetNumEntries(), 0);
    });
}

TEST(DrawerSubmit, TheLastSetOfABoardEndsTheLevel) {
    WithDrawer([](Play& play, Drawer& d) {
        std::vector<TTile*> tiles = playtest::Place(play, {{12, 0}, {12, 1}, {12, 2}});
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(drawertest::DropInto(*play.rig, d.mDrawer, tiles[i], i));
        // Tiles in the drawer no longer count as left on the board, yet they hold off the end of
        // the level until their set is submitted.
        EXPECT_EQ(play.board->mTilesLeft, 0);
        play.Frames(3);
        EXPECT_EQ(play.Dialogs(), Lines{}) << "a board emptied into the drawer has not ended";
        play.board->Submit();
        play.Frames(3);
        EXPECT_EQ(play.Dialogs(), (Lines{"endlevel"}));
        // An end without an antique is marked by the tile (-1, -1), where an antique set would
        // leave its own face.
        EXPECT_EQ(REndLevel::mEndLevelTile, Tile(-1, -1));
    });
}

TEST(DrawerAppraisal, AClickOnACollectedTileAppraisesItAndAnEmptySlotDoesNothing) {
    WithDrawer([](Play& play, Drawer& d) {
        // Gives the player enough to pay for an appraisal.
        play.board->mScoreTracker->AddScore(800, 1.0, kScorePair);
        TTile* tile = play.rig->Place(Spot(0), 12, 0);
        ASSERT_TRUE(drawertest::DropInto(*play.rig, d.mDrawer, tile, 0));
        play.board->StartAppraisal();
        ASSERT_TRUE(play.board->mAppraisalMode);
        // Only slot 0 is filled, so slot 1 is empty. The offset of 20 moves the click from the
        // slot's corner into its area.
        TPoint empty = THoldingArea::FlightTarget(1);
        boardtest::Mouse(play.manager, TEvent::kMouseDown, empty.x + 20, empty.y + 20, 1);
        boardtest::Mouse(play.manager, TEvent::kMouseUp, empty.x + 20, empty.y + 20, 1);
        play.Frames(2);
        EXPECT_TRUE(play.board->mAppraisalMode) << "an empty slot does nothing";
        EXPECT_EQ(play.Dialogs(), Lines{});
        TPoint full = THoldingArea::FlightTarget(0);
        boardtest::Mouse(play.manager, TEvent::kMouseDown, full.x + 20, full.y + 20, 1);
        boardtest::Mouse(play.manager, TEvent::kMouseUp, full.x + 20, full.y + 20, 1);
        play.Frames(2);
        EXPECT_FALSE(play.board->mAppraisalMode);
        EXPECT_EQ(RAppraisal::mAppraisalTile, tile);
        EXPECT_EQ(play.Dialogs(), (Lines{"appraisal"}));
        // 800 - 500 = 300: the cost was taken once, and the click on the empty slot added no
        // second charge.
        EXPECT_EQ(play.board->mScoreTracker->GetTotalScore(), 300);
        EXPECT_EQ(d.mDrawer->mNumTiles, 1) << "the tile stays in the drawer";
    });
}
