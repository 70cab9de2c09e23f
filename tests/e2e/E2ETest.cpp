// The game end to end on the display: started through its own entry, driven by input like a player's, its frames saved and probed.
#include "E2ETestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include <string>
#include <vector>

using e2etest::Brightness;
using e2etest::Differing;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

std::string Describe(const TRun& run) {
    return run.output;
}


TEST(E2EStart, FirstScreenAppearsFollowsThePointerAndQuitsCleanly) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("first_screen");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 0) << Describe(run);
    for (const char* line : {"scenario first_screen", "saved first_screen 1", "saved first_screen_quit_over 1",
                             "quitting", "exit 0"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << Describe(run);
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << Describe(run);

    zvtest::TSavedFrame up, over;
    ASSERT_TRUE(run.Frame("first_screen", &up)) << Describe(run);
    ASSERT_TRUE(run.Frame("first_screen_quit_over", &over)) << Describe(run);
    // The wall behind: drawn, warm, not a flat fill.
    uint32_t wall = up.Rgb(10, 10);
    EXPECT_GT(int(wall >> 16), int(wall & 255) + 20) << up.RgbText(10, 10);
    EXPECT_FALSE(zvtest::NearRgb(up.Rgb(10, 10), up.Rgb(300, 200), 8)) << "a flat background";
    // The title's plaque stands out light from the wall, the title in ink on it.
    EXPECT_GT(Brightness(up, TBox{210, 74, 240, 136}), Brightness(up, TBox{60, 60, 180, 140}) + 40);
    EXPECT_TRUE(HasColour(up, TBox{240, 80, 560, 130}, kInk, 12));
    // The quit button's label; its plate lightens while the pointer rests on it.
    TBox plate{290, 448, 350, 484};
    EXPECT_TRUE(HasColour(up, TBox{360, 452, 440, 480}, kInk, 12));
    EXPECT_GT(Brightness(over, plate), Brightness(up, plate) + 8);
    // The cursor is drawn where the pointer went (its point is at 400, 466).
    EXPECT_GT(Differing(up, over, TBox{400, 466, 412, 482}, 40), 20);
    struct stat info;
    ASSERT_EQ(stat(world.UserPath("prefs.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(E2EHarness, AStalledStepFailsTheRunAndSaysWhatItWaitedFor) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("harness_stall");
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 1) << Describe(run);
    bool named = false;
    for (const std::string& line : run.lines)
        named = named || line.find("stalled: a screen that never opens") == 0;
    EXPECT_TRUE(named) << Describe(run);
    EXPECT_FALSE(run.Has("not reached")) << Describe(run);

    TRun unknown = world.Run("no_such_scenario");
    ASSERT_TRUE(unknown.exited) << Describe(unknown);
    EXPECT_EQ(unknown.status, 2) << Describe(unknown);
    EXPECT_NE(unknown.output.find("first_screen"), std::string::npos) << Describe(unknown);
}

TEST(E2EHarness, InputReachesTheScreenAsAPlayersDoes) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    // The first screen is the test screen, in this world only.
    world.AddAsset("scripts/mainmenu.lua", "ReadFile('e2e/input.lua')\n");
    TRun run = world.Run("harness_input");
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 0) << Describe(run);
    // Two clicks press; a press dragged away and a right click do not.
    EXPECT_TRUE(run.Has("presses 2")) << Describe(run);
    // Text, a capital by its key, a backspace, and return for the default button.
    EXPECT_TRUE(run.Has("entered Ann Z")) << Describe(run);
    // The built script is untouched.
    EXPECT_NE(zvtest::ReadFile(std::string(TF_BUILT_ASSETS) + "/scripts/mainmenu.lua").find("mainmenu_quit"),
              std::string::npos);
}

// The fields of a metrics line: split at ", " outside double quotes.
std::vector<std::string> MetricFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        if (!quoted && line.compare(i, 2, ", ") == 0) {
            fields.emplace_back();
            ++i;
            continue;
        }
        fields.back() += line[i];
    }
    return fields;
}

TEST(E2EMetrics, ASessionEndsTheFileWithItsSummaryAndAddsItsSecondsToTheTotal) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("metrics_session");
    ASSERT_TRUE(run.exited) << Describe(run);
    ASSERT_EQ(run.status, 0) << Describe(run);
    ASSERT_TRUE(run.Has("quitting")) << Describe(run);

    std::string file = zvtest::ReadFile(world.UserPath("metrics.txt"));
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(file.back(), '\n') << file;
    std::vector<std::vector<std::string>> lines;
    for (size_t at = 0, end; (end = file.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(MetricFields(file.substr(at, end - at)));
    // The first milestone, passed while the session ran, then the summary.
    ASSERT_EQ(lines.size(), 2u) << file;
    EXPECT_EQ(lines[0][0], "\"Progress-15\"") << file;
    ASSERT_EQ(lines[0].size(), 2u + 11) << file;
    // A first session's record: no day won, the first ranking's name, no slot bought.
    EXPECT_EQ(lines[0][2], "0") << file;
    EXPECT_GT(lines[0][5].size(), 2u) << file;
    EXPECT_EQ(lines[0][5].front(), '"') << file;
    EXPECT_EQ(lines[0][8], "0") << file;
    const std::vector<std::string>& summary = lines.back();
    ASSERT_EQ(summary.size(), 2u + 10) << file;
    EXPECT_EQ(summary[0], "\"SessionData\"");
    // The timestamp: 12-hour clock with its half of the day.
    EXPECT_EQ(summary[1].size(), 22u) << summary[1];
    EXPECT_TRUE(summary[1].find(" AM") == 19 || summary[1].find(" PM") == 19) << summary[1];
    // The session's length, and the flags of a first session: sound on, tutorials on, in a window.
    long sessionMs = std::stol(summary[3]);
    EXPECT_GE(sessionMs, 3000) << file;
    EXPECT_EQ(summary[6] + summary[7] + summary[8] + summary[9], "0010") << file;

    TRun next = world.Run("metrics_total");
    ASSERT_EQ(next.status, 0) << Describe(next);
    EXPECT_TRUE(next.Has("totaltime " + std::to_string(898 + sessionMs / 1000))) << Describe(next) << file;
    // Metrics are off in the shipped settings: the second session adds nothing.
    EXPECT_EQ(zvtest::ReadFile(world.UserPath("metrics.txt")), file);
}

TEST(E2EStart, TheNoticeShowsItsTextsOnItsFrameAndCloses) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    // The first screen is a test screen that opens the notice, in this world only.
    world.AddAsset("scripts/mainmenu.lua", "ReadFile('e2e/notice.lua')\n");
    TRun run = world.Run("notice");
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_TRUE(run.Has("notice closed, e2e_notice_under on top, it gave ok_close")) << Describe(run);
    zvtest::TSavedFrame frame;
    ASSERT_TRUE(run.Frame("notice", &frame)) << Describe(run);
    // The parchment inside the frame is light, the wall beside it dark.
    EXPECT_GT(Brightness(frame, TBox{200, 250, 300, 350}), Brightness(frame, TBox{60, 60, 140, 140}) + 80);
    // The title (a warmer brown), the body and the button's label, in ink.
    EXPECT_TRUE(HasColour(frame, TBox{200, 172, 600, 212}, kInk, 32));
    EXPECT_TRUE(HasColour(frame, TBox{340, 226, 460, 246}, kInk, 40));
    EXPECT_TRUE(HasColour(frame, TBox{370, 392, 430, 422}, kInk, 16));
}

// Whether some "E2E" line starts with the text.
bool HasPrefix(const TRun& run, const std::string& text) {
    for (const std::string& line : run.lines)
        if (line.compare(0, text.size(), text) == 0)
            return true;
    return false;
}

// The brown the test dialogs' titles are written in.
const uint32_t kTitleInk = 0x4A2C16;

TEST(E2EDialog, ADialogOnTheBaseFadesInOverTheFirstScreenAndAClickFadesItOutAndCloses) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("dialog_fade");
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << Describe(run);
    EXPECT_EQ(run.output.find("Lua Error"), std::string::npos) << Describe(run);
    // The pressed button went inert at once; the dialog closed with its
    // command when the fade ended; the empty command left it open.
    EXPECT_TRUE(HasPrefix(run, "close pressed, inert 1")) << Describe(run);
    EXPECT_TRUE(run.Has("dialog closed, mainmenu on top, it gave e2e_rwindow_close")) << Describe(run);
    EXPECT_TRUE(run.Has("hidden, e2e_rwindow on top, shadow at 0.99")) << Describe(run);

    zvtest::TSavedFrame open, closed, hidden;
    ASSERT_TRUE(run.Frame("dialog_open", &open)) << Describe(run);
    ASSERT_TRUE(run.Frame("dialog_closed", &closed)) << Describe(run);
    ASSERT_TRUE(run.Frame("dialog_hidden", &hidden)) << Describe(run);
    const TBox wall{60, 60, 140, 140}, paper{184, 350, 224, 380}, title{200, 172, 600, 212};
    const TBox buttons{240, 392, 380, 424};
    // Open: the parchment over the wall, its title in ink, the buttons on it.
    EXPECT_GT(Brightness(open, paper), Brightness(open, wall) + 80);
    EXPECT_TRUE(HasColour(open, title, kTitleInk, 32));
    EXPECT_TRUE(HasColour(open, TBox{360, 396, 460, 420}, kInk, 24));
    // Closed: the first screen as it was, its title plaque in place.
    EXPECT_LT(Brightness(closed, paper), Brightness(open, paper) - 40);
    EXPECT_GT(Brightness(closed, TBox{210, 74, 240, 136}), Brightness(closed, wall) + 40);
    // Faded out with nothing to run: the "shadow" parchment alone.
    EXPECT_NEAR(Brightness(hidden, paper), Brightness(open, paper), 6);
    EXPECT_FALSE(HasColour(hidden, title, kTitleInk, 24));
    EXPECT_GT(Differing(open, hidden, buttons, 40), 500);
}

TEST(E2EDialog, TheBlackCurtainSweepsInFromTheLeftAndWithdrawsToRevealTheDialog) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("dialog_wipe");
    ASSERT_TRUE(run.exited) << Describe(run);
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.output.find("Lua Error"), std::string::npos) << Describe(run);
    EXPECT_TRUE(run.Has("wipe closed, mainmenu on top, it gave e2e_wipe_close")) << Describe(run);
    // Still coming in when the frame was saved, the children hidden meanwhile.
    unsigned edge = 0;
    for (const std::string& line : run.lines)
        if (sscanf(line.c_str(), "curtain growing 1 at %u, title at 0.00", &edge) == 1)
            break;
    ASSERT_GT(edge, 0u) << Describe(run);

    zvtest::TSavedFrame growing, done;
    ASSERT_TRUE(run.Frame("wipe_growing", &growing)) << Describe(run);
    ASSERT_TRUE(run.Frame("wipe_done", &done)) << Describe(run);
    EXPECT_TRUE(zvtest::NearRgb(growing.Rgb(5, 300), 0x000000, 2)) << growing.RgbText(5, 300);
    EXPECT_TRUE(zvtest::NearRgb(growing.Rgb(150, 20), 0x000000, 2)) << growing.RgbText(150, 20);
    // Beyond the curtain the first screen's wall, the dialog not shown yet;
    // where its parchment will be once the curtain has gone.
    const TBox beyond{600, 340, 680, 400};
    if (edge < 590) {
        EXPECT_GT(Brightness(growing, beyond), 20.0) << edge;
        EXPECT_LT(Brightness(growing, beyond), Brightness(done, beyond) - 60) << edge;
    }
    // Withdrawn: the dialog's parchment over the wall, the title on it.
    EXPECT_FALSE(zvtest::NearRgb(done.Rgb(5, 300), 0x000000, 8)) << done.RgbText(5, 300);
    EXPECT_GT(Brightness(done, TBox{130, 300, 200, 380}), Brightness(done, TBox{20, 20, 80, 70}) + 60);
    EXPECT_TRUE(HasColour(done, TBox{150, 120, 650, 170}, kTitleInk, 32));
}

// The game as tools/play.sh starts it: from the build folder, its assets beside it.
zvtest::DisplayChild BuiltGame(const TWorld& world) {
    zvtest::DisplayChild child;
    std::string game = TF_GAME;
    child.program = "./" + game.substr(game.rfind('/') + 1);
    child.home = world.Dir().Path();
    child.suppressions = E2E_LSAN_SUPPRESSIONS;
    return child;
}

std::string BuildFolder() {
    std::string game = TF_GAME;
    return game.substr(0, game.rfind('/'));
}

TEST(E2EStart, TheBuiltGameRunsFromTheBuildFolderUntilTheSessionEndsIt) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    // SIGTERM reaches SDL as its quit request.
    std::string command = "cd " + BuildFolder() + " && { " + BuiltGame(world).Command() +
                          " & p=$!; sleep 3; kill -0 $p && echo E2E running; kill -TERM $p; wait $p; "
                          "echo E2E status $?; }";
    zvtest::ChildRun run = zvtest::RunChild(command);
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.output.find("E2E running\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("E2E status 0\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

TEST(E2EStart, WithoutADisplayTheGameFailsAndSaysWhy) {
    TWorld world;
    zvtest::DisplayChild child = BuiltGame(world);
    child.workDir = BuildFolder();
    // The X11 driver alone: SDL would otherwise fall back to drawing off screen.
    child.variables = "DISPLAY= SDL_VIDEODRIVER=x11";
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_NE(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("The display cannot be opened"), std::string::npos) << run.output;
}

}  // namespace
