// The slider and layered-window demo on a real display: its messages, values, layers and the pixels of its frames.
#include "TestSupport.h"

#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// A solid picture as PNG bytes (colour 0xAARRGGBB).
std::string Solid(int w, int h, unsigned int colour) {
    // Widening both factors before multiplying keeps the pixel count from being computed in int.
    std::vector<unsigned int> pixels(size_t(w) * size_t(h), colour);
    zvtest::TempDir tmp;
    std::string path = tmp / "p.png";
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    EXPECT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w));
    return zvtest::ReadFile(path);
}

TEST(XvfbSliderDemo, SliderDragsAndClicksAndTheButtonSwitchesLayers) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir dir;
    // Each picture has its own colour, so a single probed pixel tells which one was drawn there.
    // The order red, green, blue matches the button's normal, pressed and rollover layers.
    const struct {
        const char* name;
        int w, h;
        unsigned int colour;
    } pictures[] = {
        {"back", 800, 600, 0xFF404040u},   {"railcap", 12, 10, 0xFF800000u}, {"railmid", 12, 1, 0xFFC08000u},
        {"thumb", 20, 24, 0xFFFFFFFFu},    {"thumbroll", 20, 24, 0xFFFFFF00u}, {"red", 100, 50, 0xFFFF0000u},
        {"green", 100, 50, 0xFF00FF00u},   {"blue", 100, 50, 0xFF0000FFu},
    };
    for (const auto& p : pictures)
        ASSERT_TRUE(zvtest::WriteFile(dir / (std::string("assets/demo/") + p.name + ".png"), Solid(p.w, p.h, p.colour)));
    // The screen script is copied to the path the demo loads it from, below the child's working
    // folder.
    ASSERT_TRUE(zvtest::WriteFile(dir / "assets/scripts/sliderdemo.lua", zvtest::ReadFile(SLIDER_DEMO_SCREEN)));

    zvtest::DisplayChild child;
    child.program = SLIDER_DEMO;
    child.home = dir.Path();
    child.workDir = dir.Path();
    child.suppressions = SLIDER_LSAN_SUPPRESSIONS;
    // Each assignment starts with a space to keep it apart from the one before. The demo reads
    // these variables to learn where to save frames 1 to 3.
    for (int n = 1; n <= 3; ++n)
        child.variables += " SLIDER_DEMO_PNG_" + std::to_string(n) + "=" + dir / ("frame" + std::to_string(n) + ".png");
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    // The exit code in the next check has a meaning only if the child ended normally, so a death
    // by signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
    EXPECT_NE(text.find("quit\n"), std::string::npos) << text;

    // Two moves of the drag (to 200 and 300 of the 400-pixel rail), the
    // release, a click before and a click after the thumb.
    std::string messages;
    // Joins the message lines into one string, so a single comparison checks their number, order
    // and content. If the last line lacks a newline, substr simply stops at the end of the text.
    for (size_t at = text.find("msg "); at != std::string::npos; at = text.find("msg ", at + 1))
        messages += text.substr(at, text.find('\n', at) - at) + ";";
    EXPECT_EQ(messages, "msg 9 volume;msg 9 volume;msg 10 volume;msg 11 volume;msg 12 volume;") << text;
    // The thumb is 20 long on a 400 rail, so it travels 380. Gripped at its middle and dragged to
    // x 300, it starts at 290, and (290 - 100) / 380 gives 0.50. The two rail clicks only send
    // messages and leave the value as it is.
    for (const char* line : {"start: value 0.00 layer 0", "dragged: value 0.50 layer 0", "clicked: value 0.50 layer 0",
                             "over: value 0.50 layer 2", "pressed: value 0.50 layer 1", "left: value 0.50 layer 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    zvtest::TSavedFrame start, over, pressed;
    ASSERT_TRUE(start.Load(dir / "frame1.png")) << text;
    ASSERT_TRUE(over.Load(dir / "frame2.png")) << text;
    ASSERT_TRUE(pressed.Load(dir / "frame3.png")) << text;
    struct Probe {
        const zvtest::TSavedFrame* frame;
        int x, y;
        unsigned r, g, b;
        const char* what;
    };
    // The slider is 24 high (the thumb) at (100, 100); its rail 12 wide is
    // centred across it (y 106..118) and runs along x, caps 10 long each.
    const Probe probes[] = {
        {&start, 50, 50, 64, 64, 64, "background"},
        {&start, 110, 110, 255, 255, 255, "thumb at the start of the rail"},
        {&start, 300, 111, 192, 128, 0, "middle piece of the rail"},
        {&start, 495, 111, 128, 0, 0, "end cap of the rail"},
        {&start, 300, 101, 64, 64, 64, "above the rail, beside the thumb"},
        {&start, 150, 325, 255, 0, 0, "button's normal layer"},
        {&over, 300, 110, 255, 255, 255, "thumb moved to the middle"},
        {&over, 105, 111, 128, 0, 0, "start cap where the thumb was"},
        {&over, 150, 325, 0, 0, 255, "button's rollover layer (its third picture)"},
        {&pressed, 150, 325, 0, 255, 0, "button's pressed layer (its second picture)"},
    };
    // The shifts pack the expected channels as 0xRRGGBB: 192, 128, 0 becomes 0xC08000, the middle
    // piece's colour without its alpha.
    for (const Probe& p : probes)
        EXPECT_TRUE(zvtest::NearRgb(p.frame->Rgb(p.x, p.y), p.r << 16 | p.g << 8 | p.b))
            << p.what << ": " << p.frame->RgbText(p.x, p.y);
}

}  // namespace
