// The set drawer and the deal on the board's test screen under Xvfb: tiles dragged and flown into the slots and drawn there, a run submitted by the button; the pyramid on the screen, and the notice of a layout with nothing to deal.
#include "E2ETestSupport.h"

#include <gtest/gtest.h>

#include <string>

using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

// The screens: the drawer's test screen opened over a plain screen, as a
// round opens over the screen that started it. The world keeps the frames.
TRun RunScenario(TWorld& world, const std::string& scenario) {
    world.AddAsset("e2e/drawer.lua", zvtest::ReadFile(std::string(BOARD_SCREENS) + "/drawer.lua"));
    world.AddAsset("scripts/mainmenu.lua",
                   "MakeDialog{ name = 'e2e_below', Bitmap{ name = 'e2e_wall', x = 0, y = 0, "
                   "image = 'backgrounds/mainmenu' } }\nDoModal('e2e/drawer.lua')\n");
    return world.RunProgram(BOARD_SCREEN, scenario);
}

// The run ended by itself after its last step, with no script error.
::testing::AssertionResult RanThrough(const TRun& run) {
    if (!run.exited || run.status != 0 || !run.Has("done"))
        return ::testing::AssertionFailure() << "did not run through";
    if (run.output.find("runtime error") != std::string::npos)
        return ::testing::AssertionFailure() << "a script error";
    return ::testing::AssertionSuccess();
}

// Slot i's tile body on the screen.
TBox Slot(int i) {
    return TBox{277 + 66 * i, 521, 277 + 66 * i + 48, 521 + 65};
}

}  // namespace

TEST(DrawerScreen, TilesDraggedAndFlownIntoTheDrawerAreDrawnThereAndSubmittedAsARun) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = RunScenario(world, "drawer");
    ASSERT_TRUE(RanThrough(run)) << run.output;
    // The script's slots where the flights land.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(run.Has("slot " + std::to_string(i) + " at " + std::to_string(277 + 66 * i) +
                            " 521 size 48 65 target inside 1"))
            << run.output;
    EXPECT_TRUE(run.Has("submit shown 0")) << run.output;
    EXPECT_TRUE(run.Has("dragged slot 0 holds 1")) << run.output;
    EXPECT_TRUE(run.Has("flown slot 1 holds 1")) << run.output;
    EXPECT_TRUE(run.Has("three can submit 1, submit shown 1")) << run.output;
    bool booked = false;
    for (const std::string& line : run.lines)
        booked |= line.rfind("runs 1 total ", 0) == 0 && line.find(" tiles left 5") != std::string::npos;
    EXPECT_TRUE(booked) << run.output;

    zvtest::TSavedFrame start, dragged, flown, three, submitted;
    ASSERT_TRUE(run.Frame("start", &start)) << run.output;
    ASSERT_TRUE(run.Frame("dragged", &dragged)) << run.output;
    ASSERT_TRUE(run.Frame("flown", &flown)) << run.output;
    ASSERT_TRUE(run.Frame("three", &three)) << run.output;
    ASSERT_TRUE(run.Frame("submitted", &submitted)) << run.output;
    // A collected tile's body and face fill its slot; the next slot still
    // shows its empty pocket.
    EXPECT_GT(e2etest::Differing(start, dragged, Slot(0), 8), 1500);
    EXPECT_EQ(e2etest::Differing(start, dragged, Slot(1), 8), 0);
    EXPECT_GT(e2etest::Differing(dragged, flown, Slot(1), 8), 1500);
    EXPECT_EQ(e2etest::Differing(dragged, flown, Slot(0), 8), 0);
    EXPECT_GT(e2etest::Differing(flown, three, Slot(2), 8), 1500);
    // The head-on body is pale where the pocket is dark felt.
    const TBox corner{279, 523, 285, 529};
    EXPECT_GT(e2etest::Brightness(dragged, corner), e2etest::Brightness(start, corner) + 60);
    // The tiles left the board: their places show the background.
    EXPECT_GT(e2etest::Differing(start, dragged, TBox{172, 100, 219, 164}, 8), 500);
    // Submitted, the slots are empty pockets again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e2etest::Differing(start, submitted, Slot(i), 8), 0) << i;
}

TEST(DrawerScreen, ThePyramidIsDealtAndALayoutWithNothingToDealClosesTheRoundWithANotice) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = RunScenario(world, "deal");
    ASSERT_TRUE(RanThrough(run)) << run.output;
    bool pyramid = false;
    for (const std::string& line : run.lines)
        pyramid |= line.rfind("pyramid dealt 1 tiles 286 free ", 0) == 0;
    EXPECT_TRUE(pyramid) << run.output;
    EXPECT_TRUE(run.Has("missing dealt 0 level over 1")) << run.output;
    EXPECT_TRUE(run.Has("game shown 0")) << run.output;
    zvtest::TSavedFrame dealt, notice;
    ASSERT_TRUE(run.Frame("pyramid", &dealt)) << run.output;
    ASSERT_TRUE(run.Frame("notice", &notice)) << run.output;
    // The pyramid's top tiles stand in the middle of the board area.
    EXPECT_GT(e2etest::Brightness(dealt, TBox{400, 230, 440, 260}), 150);
    // The notice's paper with its ink, over the screen below.
    EXPECT_TRUE(e2etest::HasColour(notice, TBox{200, 180, 600, 380}, e2etest::kInk, 40));
}
