// The test screen drawn through the window manager on a real display: pixels of the saved frame and frame counts.
#include "TestSupport.h"

#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the demo as a child process on the display and judges it from outside, by the text it
// prints and the PNG it saves. The PNG path goes in through an environment variable, and Count
// reads the number that follows a label in the output. A missing label gives -1, so a figure that
// was not printed cannot pass for a count of 0. Pixels are compared after the exit status and the
// frame counts.
int Count(const std::string& text, const char* key) {
    size_t at = text.find(key);
    return at == std::string::npos ? -1 : atoi(text.c_str() + at + strlen(key));
}

TEST(XvfbWindows, TestScreenDrawsItsWindowsOnceAndOnlyWhenChanged) {
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    zvtest::TempDir tmp;
    std::string png = tmp / "frame.png";
    zvtest::DisplayChild child;
    child.program = WINDOWS_DEMO;
    child.home = tmp.Path();
    child.suppressions = WINDOWS_LSAN_SUPPRESSIONS;
    child.variables = "WINDOWS_DEMO_PNG=" + png;
    zvtest::ChildRun run = zvtest::RunChild(child.Command());
    ASSERT_TRUE(run.started);
    const std::string& text = run.output;
    // WEXITSTATUS has a meaning only after a normal exit, so death by a signal must stop the test
    // here.
    ASSERT_TRUE(WIFEXITED(run.status)) << text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << text;
    EXPECT_NE(text.find("quit\n"), std::string::npos) << text;
    ASSERT_EQ(Count(text, "saved: "), 1) << text;

    // Drawn at least once; nothing more while nothing changed; one frame for
    // one change; at most 60 a second while changing all the time.
    EXPECT_GE(Count(text, "frames-at-start: "), 1) << text;
    EXPECT_EQ(Count(text, "frames-unchanged: "), 0) << text;
    EXPECT_EQ(Count(text, "frames-one-change: "), 1) << text;
    int busy = Count(text, "frames-changing-1000ms: ");
    EXPECT_GE(busy, 10) << text;
    EXPECT_LE(busy, 63) << text;

    std::string bytes = zvtest::ReadFile(png);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, side = 0, alpha = 0;
    ASSERT_TRUE(EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &pixels, &w,
                                     &h, &side, &alpha));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    struct Probe {
        int x, y;
        unsigned r, g, b;
        const char* what;
    };
    // The frame is saved before the demo moves green from x 200 to 210, so 205,205 is still green.
    // Magenta spans x 450 to 600 and y 150 to 250, of which only x below 500 and y from 200 lie
    // inside green.
    const Probe probes[] = {
        {10, 10, 64, 64, 64, "opaque back window"},
        {150, 150, 0, 0, 255, "blue window"},
        {250, 250, 255, 255, 255, "white window nested in green"},
        {205, 205, 0, 255, 0, "green in front of blue"},
        {290, 290, 0, 255, 0, "green over blue's corner"},
        {480, 210, 255, 0, 255, "magenta child inside green"},
        {480, 260, 0, 255, 0, "green below the magenta child"},
        {550, 190, 64, 64, 64, "magenta cut at green's right edge"},
        {480, 190, 64, 64, 64, "magenta cut at green's top edge"},
        {650, 100, 64, 64, 64, "hidden window not drawn"},
    };
    for (const Probe& p : probes) {
        // Rows lie side pixels apart, not w: with a side of 1024, pixel 150,150 would start at
        // byte (150 * 1024 + 150) * 4 = 615000.
        const unsigned char* px = pixels + (size_t(p.y) * side + p.x) * 4;  // B, G, R, A
        EXPECT_NEAR(px[2], p.r, 2) << p.what;
        EXPECT_NEAR(px[1], p.g, 2) << p.what;
        EXPECT_NEAR(px[0], p.b, 2) << p.what;
    }
    EzPngFreeImage(pixels);
}

}  // namespace
