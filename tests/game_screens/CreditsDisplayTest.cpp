// The shipped credits on a real display with a driven clock: still through the pause, one loop time apart the same picture, and the build's version.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The credits window of scripts/credits.lua.
const int kLeft = 150, kTop = 96, kRight = 650, kBottom = 520;

// Pixels of the credits window that differ between two frames.
int Differing(const zvtest::TSavedFrame& a, const zvtest::TSavedFrame& b, int tolerance = 2) {
    int n = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x)
            n += !zvtest::NearRgb(a.Rgb(x, y), b.Rgb(x, y), tolerance);
    return n;
}

TEST(CreditsOnDisplay, StandStillThroughThePauseAndShowTheSamePictureOneLoopApart) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir dir;
    ASSERT_TRUE(zvtest::WriteFile(dir / "out/.keep", ""));
    ASSERT_TRUE(zvtest::WriteFile(dir / "work/.keep", ""));
    ASSERT_EQ(symlink(CREDITS_BUILT_ASSETS, (dir / "work/assets").c_str()), 0);

    zvtest::DisplayChild child;
    child.program = CREDITS_DEMO;
    child.home = dir.Path();
    child.workDir = dir / "work";
    child.suppressions = CREDITS_LSAN_SUPPRESSIONS;
    child.variables = "CREDITS_DEMO_OUT=" + dir / "out";
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
    EXPECT_NE(text.find("quit\n"), std::string::npos) << text;

    // One copy: an empty row, a row per line of the file and a screenful of
    // empty rows (424 / 20), 20 pixels each.
    const std::string credits = zvtest::ReadFile(std::string(CREDITS_BUILT_ASSETS) + "/credits.txt");
    ASSERT_FALSE(credits.empty());
    const int lines = int(std::count(credits.begin(), credits.end(), '\n'));
    EXPECT_NE(text.find("loop " + std::to_string((1 + lines + 424 / 20) * 20) + "\n"), std::string::npos) << text;
    // The version the program reports of itself at start.
    const size_t at = text.find(", version ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string version = text.substr(at + 10, text.find(".\n", at) - at - 10);
    ASSERT_FALSE(version.empty()) << text;
    EXPECT_NE(text.find("\nversion " + version + "\n"), std::string::npos) << text;

    const char* const names[] = {"start", "paused", "rolling", "loop_later", "rolled_on", "loop_end", "direct"};
    zvtest::TSavedFrame frames[7];
    for (int i = 0; i < 7; ++i) {
        EXPECT_NE(text.find(std::string("saved ") + names[i] + " 1"), std::string::npos) << text;
        ASSERT_TRUE(frames[i].Load(dir / ("out/" + std::string(names[i]) + ".png"))) << names[i] << "\n" << text;
    }
    const zvtest::TSavedFrame &start = frames[0], &paused = frames[1], &rolling = frames[2], &later = frames[3],
                              &rolledOn = frames[4], &loopEnd = frames[5], &direct = frames[6];
    // Light names on the dark stage from the first frame.
    int lit = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x)
            lit += zvtest::NearRgb(start.Rgb(x, y), 0xFCF6E4, 40);
    EXPECT_GT(lit, 200);
    EXPECT_EQ(Differing(start, paused), 0);     // standing still through the pause
    EXPECT_GT(Differing(start, rolling), 2000);  // then on the move
    EXPECT_EQ(Differing(rolling, later), 0);    // one loop time apart: the same picture
    EXPECT_GT(Differing(rolling, rolledOn), 2000);
    EXPECT_EQ(Differing(start, loopEnd), 0);    // the loop's end is its start: no seam
    // The strips kept of the names show what the text itself draws, but
    // for the odd pixel where the edges of two letters meet (a strip keeps
    // the later letter's edge there, the screen blends both).
    EXPECT_GT(Differing(start, direct), 2000);
    EXPECT_LT(Differing(later, direct, 3), 40);
    EXPECT_NE(text.find("strips "), std::string::npos) << text;
}

}  // namespace
