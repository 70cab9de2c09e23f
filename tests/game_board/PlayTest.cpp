// Play on a board fixture: clicks resolved into pairs, the uncle's offer, the end and loss of a level, floating texts, appraisals and the ledger of a board.
#include "PlayRig.h"
#include "TilePrint.h"

#include "app/TSettings.h"
#include "board/ScoreTracker.h"
#include "board/TTile.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "screens/RAppraisal.h"
#include "screens/REndLevel.h"
#include "script/TLuaBindings.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using boardtest::Cell;
using boardtest::Rig;

using playtest::Face;
using playtest::Lines;
using playtest::Place;
using playtest::Play;
using playtest::Spot;
using playtest::WithPlay;

namespace {

const int kClassic = TSettings::kModeClassic;
const int kAdventure = TSettings::kModeAdventure;
const int kSpeed = TSettings::kModeSpeed;

}  // namespace

// Clicks tiles by number on a classic board, then compares the selection, the ledger, the tile
// count and the sounds. The sounds also show which clicks were silent, such as the one that
// completes a pair.
TEST(Play, ClicksSelectDeselectAndResolveTwoTiles) {
    struct Case {
        const char* what;
        std::vector<Face> faces;
        std::vector<int> clicks;  // tiles by number
        std::vector<int> selected;
        // Counts booked pairs: a classic ledger starts empty, so an entry here comes from the
        // clicks.
        int entries;  // in the ledger
        int tilesLeft;
        const char* sounds;
    };
    // In the antique case clicks 0 and 1 book a pair, but both tiles stay selected and on the
    // board, so 7 remain. Clicks 2 and 3 fill the selection to four, and click 4 changes nothing
    // and makes no sound. The two 30/0 tiles in the fixtures keep a move available, so no loss or
    // end of level gets in the way.
    const Case cases[] = {
        {"reselecting toggles", {{12, 0}, {30, 0}, {30, 0}}, {0, 0, 0}, {0}, 0, 3,
         "kill select, play select, play deselect, kill select, play select"},
        {"same suit, other index: the second stays alone", {{12, 0}, {12, 1}, {30, 0}, {30, 0}}, {0, 1}, {1}, 0, 4,
         "kill select, play select, play select"},
        {"other suit: likewise", {{12, 0}, {13, 0}, {30, 0}, {30, 0}}, {1, 0}, {0}, 0, 4,
         "kill select, play select, play select"},
        {"an equal pair leaves the board", {{12, 2}, {12, 2}, {30, 0}, {30, 0}}, {0, 1}, {}, 1, 2,
         "kill select, play select"},
        {"after a pair the next click starts anew", {{12, 2}, {12, 2}, {30, 0}, {30, 0}}, {0, 1, 2}, {2}, 1, 2,
         "kill select, play select, kill select, play select"},
        {"an antique pair stays selected; four are the most",
         {{80, 0}, {80, 0}, {12, 0}, {13, 0}, {14, 0}, {30, 0}, {30, 0}}, {0, 1, 2, 3, 4}, {0, 1, 2, 3}, 1, 7,
         "kill select, play select, kill select, play select, kill select, play select"},
    };
    for (const Case& c : cases) {
        WithPlay(kClassic, true, [&](Play& play) {
            std::vector<TTile*> tiles = Place(play, c.faces);
            for (int n : c.clicks)
                play.Click(tiles[size_t(n)]);
            // Built in the expected order, since the comparison covers the order of the selection
            // slots as well as their tiles.
            std::vector<TTile*> selected;
            for (int n : c.selected)
                selected.push_back(tiles[size_t(n)]);
            EXPECT_EQ(play.Selected(), selected) << c.what;
            for (TTile* tile : tiles) {
                // The flag on the tile and the board's selection list have to agree. Removed tiles
                // are checked too: a matched pair must not keep its flag.
                bool in = std::find(selected.begin(), selected.end(), tile) != selected.end();
                EXPECT_EQ(tile->mSelected, in) << c.what;
            }
            EXPECT_EQ(play.board->mScoreTracker->GetNumEntries(), c.entries) << c.what;
            EXPECT_EQ(play.board->mTilesLeft, c.tilesLeft) << c.what;
            EXPECT_EQ(play.rig->TakeSounds(), c.sounds) << c.what;
        });
    }
}

// Follows one ordinary pair through its ledger entry, its removal and its effects. The 30/0 pair
// stays behind, so the level goes on and no dialog is expected.
TEST(Play, AMatchedPairLeavesTheBoardAndTheWindowTreeWithItsMoney) {
    WithPlay(kClassic, true, [](Play& play) {
        std::vector<TTile*> tiles = Place(play, {{12, 2}, {12, 2}, {30, 0}, {30, 0}});
        play.Click(tiles[0]);
        play.Click(tiles[1]);
        const ScoreEntry* entry = play.board->mScoreTracker->GetEntry(0);
        // Stops the test here, because the lines below read through the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mType, kScorePair);
        int worth = entry->GetWorth();
        // The worth may lie anywhere from 7 to 13, so the expected text is worked out from the
        // entry and not written as a constant.
        EXPECT_GE(worth, 7);
        EXPECT_LE(worth, 13);
        // A removed tile leaves the window tree but keeps its place in the layout: GetTile must
        // still return the same object for its layer, column and row.
        for (TTile* tile : {tiles[0], tiles[1]}) {
            EXPECT_TRUE(tile->mRemoved);
            EXPECT_EQ(tile->GetParent(), nullptr);
            EXPECT_EQ(play.board->GetTile(tile->mLayer, tile->mColumn, tile->mRow), tile) << "kept for undo";
        }
        // Each tile shows half the pair's money, the second tile first.
        char half[32];
        // A worth of 9 gives "$4.50" per tile. Halving as a floating-point number keeps the half
        // dollar of an odd worth.
        snprintf(half, sizeof half, "$%.2f", worth * 0.5);
        // The text's position is taken from the tile's home position, 23 to the left and 64 down.
        auto text = [&](TTile* t) {
            return "text " + std::string(half) + " size 25 at " + std::to_string(t->mHomePos.x - 23) + "," +
                   std::to_string(t->mHomePos.y + 64);
        };
        EXPECT_EQ(play.effects, (Lines{text(tiles[1]), "match", text(tiles[0]), "match"}));
        EXPECT_EQ(play.Dialogs(), Lines{});
    });
}

// Cheering needs both adventure mode and an unseen tutorial level. With either one missing, the
// text begins with the dollar sign as usual.
TEST(Play, TheTutorialLevelCheersInsteadOfShowingMoney) {
    struct Case {
        int mode;
        bool tutorialSeen, setLessonDone;
        std::string text;
    };
    const Case cases[] = {
        {kAdventure, false, false, "Well done! size 25"},
        {kAdventure, false, true, "Splendid! size 16"},
        {kAdventure, true, false, "$"},
        {kClassic, false, false, "$"},
    };
    for (const Case& c : cases) {
        WithPlay(c.mode, c.tutorialSeen, [&](Play& play) {
            // Set before the clicks, because the text is chosen when the pair resolves. This flag
            // decides between the two exclamations and their sizes, 25 and 16.
            play.rig->mGame->mTutorialStepDone[6] = c.setLessonDone;
            std::vector<TTile*> tiles = Place(play, {{12, 2}, {12, 2}, {30, 0}, {30, 0}});
            play.Click(tiles[0]);
            play.Click(tiles[1]);
            // Two effects per tile. The assertion also guards the access to the first one below.
            ASSERT_EQ(play.effects.size(), 4u);
            // Compares only the beginning of the line. "text " has 5 characters, so for "$" the
            // first 6 are compared and the amount, which varies, is ignored.
            EXPECT_EQ(play.effects[0].compare(0, 5 + c.text.size(), "text " + c.text), 0)
                << "mode " << c.mode << (c.tutorialSeen ? ", seen" : ", unseen") << ": " << play.effects[0];
        });
    }
}

// A pair of suit 0 takes another path than ordinary tiles: it leaves the board, but books no
// entry, floats no text and opens a dialog with the price filled in.
TEST(Play, TheUnclesPairLeavesTheBoardWithoutMoneyAndOpensHisOfferWithThePrice) {
    WithPlay(kClassic, true, [](Play& play) {
        // The price has to be set before the second click, since that click opens the offer and
        // builds its text.
        play.rig->mGame->mJarvoGiftCost = 1250;
        std::vector<TTile*> tiles = Place(play, {{0, 0}, {0, 0}, {30, 0}, {30, 0}});
        play.Click(tiles[0]);
        play.Click(tiles[1]);
        EXPECT_EQ(play.board->mScoreTracker->GetNumEntries(), 0);
        EXPECT_TRUE(tiles[0]->mRemoved && tiles[1]->mRemoved);
        EXPECT_EQ(play.board->mTilesLeft, 2);
        EXPECT_EQ(play.board->mNumSelected, 0);
        EXPECT_EQ(play.rig->TakeSounds(), "kill select, play select, play uncle");
        // No Frames call comes before this check: the offer is already open when the second click
        // returns, unlike the end of a level, which takes frames to appear.
        EXPECT_EQ(play.Dialogs(), (Lines{"choosejarvo"}));
        TModalWindow* top = play.manager->GetTopModalWindow();
        // Looks the text up by the name the stub dialog gives it, in the topmost modal window.
        TText* body = TWindow::GetCast<TText>(top->GetChildWindow(str("choosejarvo_body_text"), -1));
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->GetText().c_str(), "Yours for $1,250?");
        EXPECT_EQ(play.effects, Lines{}) << "no money floats over the uncle's tiles";
    });
}

// In adventure mode an antique pair ends the level although other tiles remain. The two tiles stay
// selected and on the board, and the ledger books them under a type of their own.
TEST(Play, AnAntiquePairEndsTheLevelOnceOnThatPiece) {
    WithPlay(kAdventure, true, [](Play& play) {
        std::vector<TTile*> tiles = Place(play, {{80, 0}, {80, 0}, {30, 0}, {30, 0}});
        play.Click(tiles[0]);
        play.Click(tiles[1]);
        EXPECT_EQ(play.Selected(), (std::vector<TTile*>{tiles[0], tiles[1]}));
        EXPECT_FALSE(tiles[0]->mRemoved || tiles[1]->mRemoved);
        EXPECT_EQ(play.board->mScoreTracker->GetNumberScoreOfType(kScoreAntiquePair), 1);
        // The end effect is the sole one: no money text and no match effect come with this pair.
        EXPECT_EQ(play.effects, (Lines{"end level"}));
        EXPECT_TRUE(play.board->mEndAnimStarted);
        EXPECT_TRUE(play.rig->mGame->mLevelOver);
        // The level is over at once, but its dialog opens during the following frames.
        play.Frames(3);
        EXPECT_EQ(play.Dialogs(), (Lines{"endlevel"}));
        // The dialog learns which piece ended the level through this static value, here the
        // clicked face 80/0.
        EXPECT_EQ(REndLevel::mEndLevelTile, Tile(80, 0));
    });
}

TEST(Play, TheLastPairOfAClassicBoardOpensTheTallyOnceWithoutFurtherInput) {
    WithPlay(kClassic, true, [](Play& play) {
        std::vector<TTile*> tiles = Place(play, {{30, 1}, {30, 1}});
        // A value no step of this test would produce. It shows that the click itself writes the
        // (-1, -1) expected below, and that it isn't left over from earlier.
        REndLevel::mEndLevelTile = Tile(5, 5);
        play.Click(tiles[0]);
        play.Click(tiles[1]);
        EXPECT_EQ(play.board->mTilesLeft, 0);
        EXPECT_TRUE(play.rig->mGame->mLevelOver);
        EXPECT_EQ(REndLevel::mEndLevelTile, Tile(-1, -1));
        // The dialog finds its game and ledger through static pointers, which must point to this
        // board's objects.
        EXPECT_EQ(REndLevel::mParentGame, play.rig->mGame);
        EXPECT_EQ(REndLevel::mScoreTracker, play.board->mScoreTracker);
        int frames = 0;
        // Steps frame by frame to measure how long the dialog takes. The limit of 5 ends the loop
        // if it never opens; the check below then allows at most 2.
        while (play.Dialogs().empty() && frames < 5) {
            play.Frames(1);
            ++frames;
        }
        EXPECT_EQ(play.Dialogs(), (Lines{"endlevel"})) << "opened after " << frames << " frames";
        EXPECT_LE(frames, 2);
        // Asked again (the speed round's end, a stray check): nothing more.
        play.board->LaunchEndGame(Tile(80, 0));
        play.board->DisplayDialogIfEnd();
        play.Frames(5);
        EXPECT_EQ(play.Dialogs(), (Lines{"endlevel"}));
        // The second launch named 80/0. The first one's value must survive, so a repeated request
        // neither opens a dialog nor changes the piece.
        EXPECT_EQ(REndLevel::mEndLevelTile, Tile(-1, -1));
    });
}

// The first two tiles are a pair whose removal makes the board look for further moves. What is
// left then decides between the loss dialog, the end of the level and no dialog.
TEST(Play, ABoardWithoutAMoveOpensTheLossDialogOnce) {
    struct Case {
        const char* what;
        int mode;
        std::vector<Face> faces;  // the first two are the pair clicked
        const char* dialogs;
    };
    // Tiles 20/0, 20/1 and 20/2 still form a run, so they aren't a loss, while 20/0 and 21/0 have
    // nothing in common. The speed round opens neither dialog by itself, even with an empty board.
    const Case cases[] = {
        {"two odd tiles left", kClassic, {{12, 2}, {12, 2}, {20, 0}, {21, 0}}, "loss"},
        {"a run of three left", kClassic, {{12, 2}, {12, 2}, {20, 0}, {20, 1}, {20, 2}}, ""},
        {"a pair left", kClassic, {{12, 2}, {12, 2}, {21, 3}, {20, 0}, {21, 3}}, ""},
        {"a lone antique left", kAdventure, {{12, 2}, {12, 2}, {80, 0}, {20, 0}}, "loss"},
        {"nothing left", kClassic, {{12, 2}, {12, 2}}, "endlevel"},
        {"the speed round", kSpeed, {{12, 2}, {12, 2}, {20, 0}, {21, 0}}, ""},
        {"the speed round, nothing left", kSpeed, {{12, 2}, {12, 2}}, ""},
    };
    for (const Case& c : cases) {
        WithPlay(c.mode, true, [&](Play& play) {
            std::vector<TTile*> tiles = Place(play, c.faces);
            play.Click(tiles[0]);
            play.Click(tiles[1]);
            EXPECT_TRUE(tiles[0]->mRemoved && tiles[1]->mRemoved) << c.what;
            // Gives a queued dialog time to open, which matters as much for the cases that expect
            // none.
            play.Frames(4);
            Lines expected;
            // An empty string stands for no dialog, so the expected list stays empty.
            if (*c.dialogs)
                expected.push_back(c.dialogs);
            EXPECT_EQ(play.Dialogs(), expected) << c.what;
        });
    }
}

// The speed round trusts its caller to pass matching tiles: 12/0 and 40/3 differ in suit and index
// and are booked all the same.
TEST(Play, ASpeedMatchBooksTheBaseValueWithoutComparingFaces) {
    WithPlay(kSpeed, true, [](Play& play) {
        std::vector<TTile*> tiles = Place(play, {{12, 0}, {40, 3}, {30, 0}});
        play.Click(tiles[0]);
        play.Click(tiles[1]);
        EXPECT_EQ(play.board->mScoreTracker->GetNumberScoreOfType(kScoreSpeedMatch), 1);
        // The ledger starts with the carried 900 and the match adds 10, so the total is 910.
        EXPECT_EQ(play.board->mScoreTracker->GetTotalScore(), 900 + 10) << "the carried total and the match";
        EXPECT_EQ(play.board->mTilesLeft, 1);
    });
}

// Reads the ledger before any click. The carried 900 is an entry of its own type, so it counts in
// GetNumEntries; a classic ledger starts with no entry and a total of 0.
TEST(Play, EveryModeButClassicCarriesTheTotalOfTheLevelsBefore) {
    for (int mode : {TSettings::kModeClassic, TSettings::kModeAdventure, TSettings::kModeSpeed,
                     TSettings::kModeEditor}) {
        WithPlay(mode, true, [&](Play& play) {
            ScoreTracker* ledger = play.board->mScoreTracker;
            bool carries = mode != TSettings::kModeClassic;
            EXPECT_EQ(ledger->GetNumEntries(), carries ? 1 : 0) << "mode " << mode;
            EXPECT_EQ(ledger->GetNumberScoreOfType(kScoreCarriedTotal), carries ? 1 : 0) << "mode " << mode;
            EXPECT_EQ(ledger->GetTotalScore(), carries ? 900 : 0) << "mode " << mode;
        });
    }
}

// An appraisal costs 500, so 499 and 500 test both sides of the limit. Turning the mode on costs
// nothing yet: the money goes when a tile is clicked in it.
TEST(Play, AppraisalsAreBoughtWithEnoughMoneyOnlyAndLeaveTheModeBehind) {
    struct Case {
        const char* what;
        int money;  // a pair's worth booked on the classic board
        // Gets the play and the first tile, the one a case clicks if it clicks at all.
        std::function<void(Play&, TTile*)> act;
        bool modeAfter;
        int bought;
        const char* dialogs;
    };
    // StartAppraisal works as a switch, so a second call turns the mode off without charge. After
    // ResetCursor a click is an ordinary selection again: nothing is bought and no dialog opens.
    const Case cases[] = {
        {"too little money keeps the cursor", 499,
         [](Play& p, TTile*) { p.board->StartAppraisal(); }, false, 0, ""},
        {"enough money turns the magnifier on", 500, [](Play& p, TTile*) { p.board->StartAppraisal(); }, true, 0,
         ""},
        {"and off again", 500,
         [](Play& p, TTile*) {
             p.board->StartAppraisal();
             p.board->StartAppraisal();
         },
         false, 0, ""},
        {"a tile clicked in appraisal mode is appraised", 500,
         [](Play& p, TTile* t) {
             p.board->StartAppraisal();
             p.Click(t);
         },
         false, 1, "appraisal"},
        {"a cursor reset (a hint, say) ends the mode: the click selects", 500,
         [](Play& p, TTile* t) {
             p.board->StartAppraisal();
             p.board->ResetCursor();
             p.Click(t);
         },
         false, 0, ""},
        {"bought directly with too little money", 499, [](Play& p, TTile*) { p.board->BuyAppraisal(); }, false, 0,
         ""},
    };
    for (const Case& c : cases) {
        WithPlay(kClassic, true, [&](Play& play) {
            std::vector<TTile*> tiles = Place(play, {{30, 0}, {31, 0}, {31, 0}});
            // A classic ledger starts at 0, so this entry makes the total exactly the money of the
            // case.
            play.board->mScoreTracker->AddScore(c.money, 1.0, kScorePair);
            // Static values outlive a case, so they are reset here. The flag is set to true
            // because a purchase must turn it to false, which would go unnoticed if it were false
            // already.
            RAppraisal::mAppraisalTile = nullptr;
            RAppraisal::mShouldShowValue = true;
            c.act(play, tiles[0]);
            play.Frames(3);
            EXPECT_EQ(play.board->mAppraisalMode, c.modeAfter) << c.what;
            EXPECT_EQ(play.rig->mGame->mAppraisalsBought, c.bought) << c.what;
            EXPECT_EQ(play.board->mScoreTracker->GetNumberScoreOfType(kScorePurchase), c.bought) << c.what;
            // With 500 booked, one purchase leaves 0; if nothing was bought, the whole sum must
            // still be there.
            EXPECT_EQ(play.board->mScoreTracker->GetTotalScore(), c.money - 500 * c.bought) << c.what;
            Lines expected;
            if (*c.dialogs)
                expected.push_back(c.dialogs);
            EXPECT_EQ(play.Dialogs(), expected) << c.what;
            // These values are set by a purchase, so they are checked in that case alone. The
            // click that buys must not select the tile as well.
            if (c.bought) {
                EXPECT_EQ(RAppraisal::mAppraisalTile, tiles[0]) << c.what;
                EXPECT_FALSE(RAppraisal::mShouldShowValue) << c.what;
                EXPECT_EQ(RAppraisal::mAppraisalType, 0) << c.what;
                EXPECT_FALSE(tiles[0]->mSelected) << c.what;
            }
        });
    }
}

// The appraisal button's Lua command runs while the interface script runs:
// the dialog comes by the queued road.
TEST(Play, BuyAppraisalFromAButtonCommandOpensTheDialog) {
    WithPlay(kClassic, true, [](Play& play) {
        Place(play, {{30, 0}, {31, 0}, {31, 0}});
        play.board->mScoreTracker->AddScore(800, 1.0, kScorePair);
        // Declared in the test body, so it lives until the button command has run and the frames
        // have passed.
        TLuaBindings bindings;
        bindings.Bind(play.script->GetState(), {{"BuyAppraisal", LPCD::Method(play.board, &TTileManager::BuyAppraisal)}});
        play.PressButton("BuyAppraisal() Log('pressed')");
        // The command has run to its end, but the dialog isn't open yet. It follows in the next
        // frames, after the command's own log line.
        EXPECT_EQ(play.Dialogs(), (Lines{"pressed"}));
        play.Frames(2);
        EXPECT_EQ(play.Dialogs(), (Lines{"pressed", "appraisal"}));
        // The purchase is booked once: 800 less 500.
        EXPECT_EQ(play.board->mScoreTracker->GetTotalScore(), 300);
        EXPECT_EQ(play.rig->mGame->mAppraisalsBought, 1);
    });
}

// The dialog keeps a static pointer to its tile. When the layout is cleared, that pointer must
// become null, or it would go on naming a tile that has left the board.
TEST(Play, AppraisingATileThatGoesLeavesTheDialogNoTile) {
    WithPlay(kClassic, true, [](Play& play) {
        std::vector<TTile*> tiles = Place(play, {{30, 0}});
        RAppraisal::mAppraisalTile = tiles[0];
        play.board->ClearLayout(true);
        EXPECT_EQ(RAppraisal::mAppraisalTile, nullptr);
    });
}

// Uses adventure mode because the slots are paid from the carried total, which a classic board
// doesn't have.
TEST(Play, SlotsBoughtDuringALevelAreGivenBackWhenItIsAbandoned) {
    WithPlay(kAdventure, true, [](Play& play) {
        GameState* state = TSettings::GetInstance()->mGameState;
        ScoreTracker* ledger = play.board->mScoreTracker;
        ASSERT_TRUE(state->BuyCollectionSlot(ledger));  // 50 of the carried 900
        ASSERT_TRUE(state->BuyCollectionSlot(ledger));  // 500
        // Two purchases lead to 12, so the count began at 10. The prices rise: 900 less 50 is 850,
        // less 500 is 350.
        EXPECT_EQ(state->mSlotsPurchased, 12);
        EXPECT_EQ(ledger->GetTotalScore(), 350);
        // Takes back exactly the two slots bought on this board; the ten from before remain.
        play.board->TakeBackCollectionSlots();
        EXPECT_EQ(state->mSlotsPurchased, 10);
    });
}
