// The engine demo on a real display: screens, a swap, a modal dialog with text, entry and buttons, quitting; messages and saved frames checked.
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A solid image as the demo's assets use them (BGRA words).
void WriteSolid(const std::string& path, int w, int h, uint32_t argb) {
    std::vector<unsigned int> pixels(size_t(w) * size_t(h), argb);
    // A failed assertion leaves only this helper; the calling test records the failure and carries
    // on.
    ASSERT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w)) << path;
}

// Picks the lines that begin with prefix and returns them without it, in order: "LOG msg 3 next"
// with "LOG " gives "msg 3 next".
std::vector<std::string> Lines(const std::string& text, const char* prefix) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Output may end without a newline; the last line then runs to the end of the text, and at
        // moves past the size to finish the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.compare(0, strlen(prefix), prefix) == 0)
            out.push_back(line.substr(strlen(prefix)));
        at = end + 1;
    }
    return out;
}

// Compares whole lines, so "mark" does not match "mark first".
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

}  // namespace

// Stages assets in a temporary directory, runs the demo there as a child process, then judges it
// from outside: first by exit status and printed lines, then by the pixels of the frames it saved.
TEST(UiDemo, ScreensSwapDialogClosesAndTheScriptSeesEveryMessage) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir tmp;
    std::string assets = tmp / "work/assets";
    for (const char* file : {"scripts/mainloop.lua", "first.lua", "second.lua", "dialog.lua", "strings.xml"})
        zvtest::WriteFile(assets + "/" + file, zvtest::ReadFile(std::string(UI_DEMO_ASSETS) + "/" + file));
    // Pictures are generated in flat, distinct colours so that one probed pixel tells which
    // picture is showing. The words are alpha, red, green, blue: 0xFF0000FF is opaque blue, which
    // the probes below expect as 0x0000FF.
    WriteSolid(assets + "/blue.png", 800, 600, 0xFF0000FFu);
    WriteSolid(assets + "/green.png", 800, 600, 0xFF00FF00u);
    WriteSolid(assets + "/yellow.png", 300, 200, 0xFFFFFF00u);
    WriteSolid(assets + "/grey.png", 100, 50, 0xFF808080u);
    WriteSolid(assets + "/dark.png", 100, 50, 0xFF202020u);
    WriteSolid(assets + "/light.png", 100, 50, 0xFFE0E0E0u);
    WriteSolid(assets + "/off.png", 40, 40, 0xFFFF0000u);
    WriteSolid(assets + "/on.png", 40, 40, 0xFF00FFFFu);
    zvtest::WriteFile(assets + "/click.ogg", soundtest::EncodeOgg(soundtest::Tone(880, 0.1, 22050, 1, 0.3), 1, 22050));
    // Setting UI_DEMO_KEEP to a directory sends the frames there for viewing; otherwise they go
    // under the temporary directory.
    const char* keep = getenv("UI_DEMO_KEEP");
    std::string out = keep ? std::string(keep) : tmp / "out";
    zvtest::WriteFile(out + "/.keep", "");

    zvtest::DisplayChild child;
    child.program = UI_DEMO;
    child.arguments = "--schedule";
    child.home = tmp.Path();
    child.workDir = tmp / "work";
    child.suppressions = UI_LSAN_SUPPRESSIONS;
    // The child learns the frame directory through this variable, so it must be the same path the
    // probes load from below.
    child.variables = "UI_DEMO_OUT=" + out;
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    // The exit code means something only after a normal exit, so death by a signal has to stop the
    // test before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
    EXPECT_NE(text.find("quit\n"), std::string::npos) << text;
    // The undefined-behaviour checker reports without changing the exit status.
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;

    std::vector<std::string> log = Lines(text, "LOG ");
    // Button presses (3), the entry's keystrokes (7) and the close button's
    // Lua command (8) all reach the script.
    for (const char* line : {"mark first", "msg 3 next", "mark second", "msg 3 open", "msg 7 entry",
                             "msg 3 check", "msg 3 r2", "msg 8 LuaAction:ok", "msg 3 ok",
                             "dialog returned ok entered Hi< check true radio true", "mark back", "msg 3 quit",
                             "quit"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << text;
    // Has can't tell one occurrence from several, so the entry's messages are counted separately.
    // Three matches the three characters of "Hi<" in the dialog's result line.
    int edits = 0;
    for (const std::string& l : log)
        edits += l == "msg 7 entry";
    EXPECT_EQ(edits, 3) << text;
    std::vector<std::string> sounds = Lines(text, "sounds ");
    EXPECT_TRUE(Has(sounds, "next 1")) << text;
    EXPECT_TRUE(Has(sounds, "check 1")) << text;

    // One expected pixel: frame is the saved file's name without .png, and the colours are 24-bit
    // RGB without alpha.
    struct Probe {
        const char* frame;
        int x, y;
        uint32_t rgb;
        uint32_t alternative = 0;  // the rollover picture, when the pointer rests there
    } probes[] = {
        {"first", 10, 10, 0x0000FF}, {"first", 360, 285, 0x808080, 0xE0E0E0}, {"first", 600, 500, 0x0000FF},
        {"second", 10, 10, 0x00FF00}, {"second", 360, 410, 0x808080}, {"second", 600, 500, 0x00FF00},
        {"dialog-open", 255, 155, 0xFFFF00}, {"dialog-open", 540, 340, 0xFFFF00}, {"dialog-open", 10, 10, 0x00FF00},
        {"dialog-open", 290, 260, 0xFF0000}, {"dialog-open", 350, 260, 0x00FFFF}, {"dialog-open", 410, 260, 0xFF0000},
        // After the clicks: the check box on, the first radio off, the second on.
        {"dialog", 290, 260, 0x00FFFF}, {"dialog", 350, 260, 0xFF0000}, {"dialog", 410, 260, 0x00FFFF},
        // The dialog is gone again.
        {"back", 10, 10, 0x00FF00}, {"back", 300, 250, 0x00FF00}, {"back", 360, 410, 0x808080},
    };
    for (const Probe& p : probes) {
        zvtest::TSavedFrame frame;
        // A frame that can't be loaded ends the test here, with the child's output attached to
        // show how far it got.
        ASSERT_TRUE(frame.Load(out + "/" + p.frame + ".png")) << p.frame << "\n" << text;
        // These strings serve the failure message only; six hex digits and the terminator fit
        // easily in 16 bytes.
        char want[16], got[16];
        snprintf(want, sizeof(want), "%06x", p.rgb);
        snprintf(got, sizeof(got), "%06x", frame.Rgb(p.x, p.y));
        // Zero means no second colour is allowed, so black can't be given as an alternative. The
        // "first" probe at 360,285 passes on 0x808080 or 0xE0E0E0, while the others accept just
        // their main colour.
        bool alternative = p.alternative != 0 && zvtest::NearRgb(frame.Rgb(p.x, p.y), p.alternative);
        EXPECT_TRUE(zvtest::NearRgb(frame.Rgb(p.x, p.y), p.rgb) || alternative) << p.frame << " at " << p.x << "," << p.y << ": " << got
                                                       << " instead of " << want;
    }
}
