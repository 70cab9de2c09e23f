// The main road of play under Xvfb: a flat board on the test screen cleared pair by pair with the pointer, its money booked, the tally opened once.
#include "E2ETestSupport.h"

#include <gtest/gtest.h>

#include <string>

using e2etest::Differing;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

TEST(BoardScreen, AFlatBoardIsClearedByClickingPairsAndTheTallyOpensOnce) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    world.AddAsset("e2e/board.lua", zvtest::ReadFile(std::string(BOARD_SCREENS) + "/board.lua"));
    world.AddAsset("e2e/flat.xml", zvtest::ReadFile(std::string(BOARD_SCREENS) + "/flat.xml"));
    world.AddAsset("scripts/mainmenu.lua", "ReadFile('e2e/board.lua')\n");
    // The tally's stand-in counts its openings.
    world.AddAsset("scripts/endlevel.lua",
                   "gEndLevelOpened = (gEndLevelOpened or 0) + 1\nMakeDialog{ name = 'endlevel' }\n");
    TRun run = world.RunProgram(BOARD_SCREEN, "clear");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(run.Has("done")) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_TRUE(run.Has("board 24 tiles 24 free")) << run.output;
    for (int pair = 1; pair <= 12; ++pair)
        EXPECT_TRUE(run.Has("pair " + std::to_string(pair) + " taken 1 left " + std::to_string(24 - 2 * pair)))
            << pair << "\n" << run.output;

    // The ledger holds the twelve pairs and adds up to what each booked.
    int pairs = 0, booked = -1, total = -2, entries = 0;
    for (const std::string& line : run.lines)
        if (sscanf(line.c_str(), "pairs %d booked %d total %d entries %d", &pairs, &booked, &total, &entries) == 4)
            break;
    EXPECT_EQ(pairs, 12) << run.output;
    EXPECT_EQ(entries, 12) << run.output;
    EXPECT_EQ(total, booked) << run.output;
    EXPECT_GE(total, 12 * 7);
    EXPECT_LE(total, 12 * 13);
    EXPECT_TRUE(run.Has("end level opened 1, level over 1")) << run.output;

    // Half the tiles are gone in the middle, all of them at the end; the
    // background and the gallery button stay.
    zvtest::TSavedFrame start, half, cleared;
    ASSERT_TRUE(run.Frame("start", &start)) << run.output;
    ASSERT_TRUE(run.Frame("half", &half)) << run.output;
    ASSERT_TRUE(run.Frame("cleared", &cleared)) << run.output;
    const TBox board = {52, 100, 740, 500};
    int all = Differing(start, cleared, board, 2);
    int someGone = Differing(start, half, board, 2);
    EXPECT_GT(all, 24 * 1000) << "every tile leaves its place";
    EXPECT_GT(someGone, 10 * 1000);
    EXPECT_LT(someGone, all - 10 * 1000);
    EXPECT_EQ(Differing(start, cleared, TBox{0, 540, 200, 600}, 2), 0) << "the gallery button is untouched";
}
