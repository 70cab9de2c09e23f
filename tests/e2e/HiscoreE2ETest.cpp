// The score screen end to end: reached from the first screen, its local tables through the game modes, and an online table from the loopback score server.
#include "E2ETestSupport.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using e2etest::Brightness;
using e2etest::Differing;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

// The velvet of the registered player's rosette, and the light label of the
// wooden buttons.
const uint32_t kVelvet = 0x7C1C24;
const uint32_t kLightLabel = 0xFCF6E4;

TEST(E2EHiscore, TheFirstScreenOpensTheLocalTablesWithTheWonDaysScoreAndCyclesTheModes) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("hiscore_local");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;

    // Shipped settings: scores stay local; no online view, nothing to submit.
    const std::string buttons =
        " | view hidden | viewlocal hidden | submit hidden | scrollup hidden | scrolldown hidden";
    const std::string headers = " | local - | global - | topplayers Top Players | category -";
    const std::string adventure = headers + " | row 1. Pat $1,234,567  | row - - - | row - - -" + buttons;
    const std::string empty = headers + " | row - - - | row - - - | row - - -" + buttons;
    const std::string classic = headers + " | row 1. Pat $48,250  | row - - - | row - - -" + buttons;
    EXPECT_EQ(run.Step("opened"), "mode Adventure" + adventure) << run.output;
    EXPECT_EQ(run.Step("Speed Auction"), "mode Speed Auction" + empty) << run.output;
    EXPECT_EQ(run.Step("Your Own Layouts"), "mode Your Own Layouts" + empty) << run.output;
    EXPECT_EQ(run.Step("Classic"), "mode Classic" + classic) << run.output;
    EXPECT_EQ(run.Step("Adventure"), "mode Adventure" + adventure) << run.output;

    zvtest::TSavedFrame first, second;
    ASSERT_TRUE(run.Frame("hiscore_adventure", &first)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_classic", &second)) << run.output;
    for (const zvtest::TSavedFrame* frame : {&first, &second}) {
        // The ledger (moved right while scores stay local) stands light
        // against the wall; its first row is written in ink, the second is
        // empty, and no row has a player's rosette.
        EXPECT_GT(Brightness(*frame, TBox{200, 300, 500, 420}), Brightness(*frame, TBox{20, 200, 130, 420}) + 60);
        EXPECT_TRUE(HasColour(*frame, TBox{250, 222, 440, 246}, kInk, 24));
        EXPECT_TRUE(HasColour(*frame, TBox{430, 222, 556, 246}, kInk, 24));
        EXPECT_FALSE(HasColour(*frame, TBox{250, 252, 556, 276}, kInk, 24));
        EXPECT_FALSE(HasColour(*frame, TBox{222, 220, 250, 250}, kVelvet, 30));
        // The back button's label; no brass buttons beside it.
        EXPECT_TRUE(HasColour(*frame, TBox{60, 556, 140, 584}, kLightLabel, 30));
        EXPECT_LT(Brightness(*frame, TBox{460, 556, 760, 588}), Brightness(*frame, TBox{190, 552, 250, 590}) + 20);
    }
    // The two tables differ in their mode and their score.
    EXPECT_GT(Differing(first, second, TBox{250, 156, 490, 190}, 40), 40);
    EXPECT_GT(Differing(first, second, TBox{430, 222, 556, 246}, 40), 40);
}

TEST(E2EHiscore, OnlineTheScreenShowsTheServersTablesWithTheirRowsAndMarks) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    ASSERT_TRUE(zvtest::WriteFile(world.WorkPath() + "/hiscoreserver.txt",
                                  nettest::Server().Http("/go/hiscore") + "\n"));
    TRun run = world.Run("hiscore_online");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;

    const std::string local = "mode Adventure | local Your Best Scores | global - | topplayers - | category - | "
                              "row 1. Pat $1,234,567  | row - - - | row - - - | view shown | viewlocal hidden | "
                              "submit shown | scrollup hidden | scrolldown hidden";
    const std::string rows = " | row 1. mark Xavier $9,000  | row 2. mark Yolanda $8,000  | row 3. mark alice $7,000 "
                             " | view hidden | viewlocal shown | submit shown | scrollup hidden | scrolldown hidden";
    EXPECT_EQ(run.Step("local"), local) << run.output;
    EXPECT_EQ(run.Step("online"),
              "mode Adventure | local - | global Online Scores | topplayers - | category All Time" + rows)
        << run.output;
    EXPECT_EQ(run.Step("today"), "mode Adventure | local - | global Online Scores | topplayers - | category Today" + rows)
        << run.output;
    EXPECT_EQ(run.Step("back"), local) << run.output;

    zvtest::TSavedFrame before, online;
    ASSERT_TRUE(run.Frame("hiscore_online_local", &before)) << run.output;
    ASSERT_TRUE(run.Frame("hiscore_online", &online)) << run.output;
    // Beside the local table, the panel about the online tables, the
    // buttons to view them and to submit (brass, light).
    EXPECT_GT(Brightness(before, TBox{520, 140, 740, 200}), Brightness(before, TBox{0, 200, 18, 420}) + 60);
    const double wainscot = Brightness(before, TBox{190, 552, 250, 590});
    EXPECT_GT(Brightness(before, TBox{450, 552, 590, 590}), wainscot + 50);
    EXPECT_GT(Brightness(before, TBox{630, 552, 770, 590}), wainscot + 50);
    // Online: the ledger at the left, each registered player's rosette, the
    // names in ink; the wall shows between the ledger and the status panel.
    for (int row = 0; row < 3; ++row) {
        const int top = 220 + row * 30;
        EXPECT_TRUE(HasColour(online, TBox{94, top, 118, top + 26}, kVelvet, 40)) << row;
        EXPECT_TRUE(HasColour(online, TBox{120, top + 2, 310, top + 26}, kInk, 24)) << row;
    }
    EXPECT_FALSE(HasColour(online, TBox{120, 312, 428, 336}, kInk, 24));
    EXPECT_LT(Brightness(online, TBox{520, 300, 580, 420}), Brightness(online, TBox{640, 300, 740, 380}) - 40);
}

}  // namespace
