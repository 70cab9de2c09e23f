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
    std::vector<unsigned int> pixels(size_t(w) * size_t(h), colour);
    zvtest::TempDir tmp;
    std::string path = tmp / "p.png";
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. The last argument is the row length in pixels, here equal to
    // the width.
    EXPECT_TRUE(ZvWritePngFile(path.c_str(), pixels.data(), w, h, w));
    return zvtest::ReadFile(path);
}

// A decoded picture, four bytes a pixel in the order blue, green, red, alpha. Rows are side pixels
// apart, so offsets must use side and not the picture's width. Coordinates are not checked against
// the buffer.
struct Frame {
    std::vector<unsigned char> bgra;
    int side = 0;
    bool Is(int x, int y, unsigned r, unsigned g, unsigned b) const {
        const unsigned char* px = bgra.data() + (size_t(y) * side + x) * 4;
        // Allows a difference of 3 in each channel: 61 matches 64, 60 does not. Subtracting the
        // smaller from the larger keeps the unsigned result from wrapping round. Alpha is not
        // compared.
        auto near = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 3; };
        return near(px[2], r) && near(px[1], g) && near(px[0], b);
    }
    // The pixel as "red,green,blue", the order the probes use, for failure messages.
    std::string At(int x, int y) const {
        const unsigned char* px = bgra.data() + (size_t(y) * side + x) * 4;
        return std::to_string(px[2]) + "," + std::to_string(px[1]) + "," + std::to_string(px[0]);
    }
};

// True only for a picture that decodes and measures 800 by 600. A picture of another size still
// fills the frame, so callers must go by the result.
bool Load(const std::string& path, Frame* frame) {
    std::string bytes = zvtest::ReadFile(path);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, side = 0, alpha = 0;
    if (!EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &pixels, &w, &h,
                              &side, &alpha))
        return false;
    frame->side = side;
    // Copied before the decoder's buffer is freed; the frame owns its pixels from here on.
    frame->bgra.assign(pixels, pixels + size_t(side) * size_t(h) * 4);
    EzPngFreeImage(pixels);
    return w == 800 && h == 600;
}

TEST(XvfbExtraDemo, SliderDragsAndClicksAndTheButtonSwitchesLayers) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir dir;
    const struct {
        const char* name;
        int w, h;
        unsigned int colour;
    } pictures[] = {
        {"back", 800, 600, 0xFF404040u},   {"railcap", 12, 10, 0xFF800000u}, {"railmid", 12, 1, 0xFFC08000u},
        {"thumb", 20, 24, 0xFFFFFFFFu},    {"thumbroll", 20, 24, 0xFFFFFF00u}, {"red", 100, 50, 0xFFFF0000u},
        {"green", 100, 50, 0xFF00FF00u},   {"blue", 100, 50, 0xFF0000FFu},
    };
    // The demo finds its pictures by these names under its working directory, so they must be
    // written before it is started.
    for (const auto& p : pictures)
        ASSERT_TRUE(zvtest::WriteFile(dir / (std::string("assets/demo/") + p.name + ".png"), Solid(p.w, p.h, p.colour)));
    ASSERT_TRUE(zvtest::WriteFile(dir / "assets/scripts/extrademo.lua", zvtest::ReadFile(EXTRA_DEMO_SCREEN)));

    zvtest::DisplayChild child;
    child.program = EXTRA_DEMO;
    child.home = dir.Path();
    child.workDir = dir.Path();
    child.suppressions = EXTRA_LSAN_SUPPRESSIONS;
    // Tells the child where to write its three frames, for example EXTRA_DEMO_PNG_1 with the path
    // of frame1.png; the same paths are loaded below.
    for (int n = 1; n <= 3; ++n)
        child.variables += " EXTRA_DEMO_PNG_" + std::to_string(n) + "=" + dir / ("frame" + std::to_string(n) + ".png");
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal stops the
    // test here with its output.
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
    EXPECT_NE(text.find("quit\n"), std::string::npos) << text;

    // Two moves of the drag (to 200 and 300 of the 400-pixel rail), the
    // release, a click before and a click after the thumb.
    std::string messages;
    // Collects each message up to the end of its line, joined by semicolons, so that one
    // comparison checks number, order and absence of extras.
    for (size_t at = text.find("msg "); at != std::string::npos; at = text.find("msg ", at + 1))
        messages += text.substr(at, text.find('\n', at) - at) + ";";
    EXPECT_EQ(messages, "msg 9 volume;msg 9 volume;msg 10 volume;msg 11 volume;msg 12 volume;") << text;
    // These are searched for separately, so their order in the output is not checked.
    for (const char* line : {"start: value 0.00 layer 0", "dragged: value 0.50 layer 0", "clicked: value 0.50 layer 0",
                             "over: value 0.50 layer 2", "pressed: value 0.50 layer 1", "left: value 0.50 layer 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    Frame start, over, pressed;
    // ASSERT, because the probes below read straight from the buffers, and a frame that failed to
    // load may be empty.
    ASSERT_TRUE(Load(dir / "frame1.png", &start)) << text;
    ASSERT_TRUE(Load(dir / "frame2.png", &over)) << text;
    ASSERT_TRUE(Load(dir / "frame3.png", &pressed)) << text;
    // One expected pixel. The start cap is probed in the second frame because the thumb covers it
    // in the first; x 495 lies in the end cap, which spans 490 to 500.
    struct Probe {
        const Frame* frame;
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
    // EXPECT lets the remaining probes run after a mismatch, each reporting the colour it found.
    for (const Probe& p : probes)
        EXPECT_TRUE(p.frame->Is(p.x, p.y, p.r, p.g, p.b)) << p.what << ": " << p.frame->At(p.x, p.y);
}

}  // namespace
