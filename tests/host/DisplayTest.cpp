// The display, window, title, cursor, browser and frame-rate rules of the headless host layer.
#include "HostTestSupport.h"

#include "files/TFile.h"
#include "host/TLetterbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace hosttest;

namespace {

// The host starts with no display set, so the window, the middle pointer position (800 / 2, 600 /
// 2) and the draw object all have to come from this one SetDisplay call. A second call with equal
// values must leave all of them alone.
TEST(Display, FirstSetDisplayMakesTheWindowOnceAndRegistersTheCursor) {
    auto data = MakeHost(false);
    THeadlessHost* host = data->Headless();
    data->SetDisplay(800, 600, false);
    EXPECT_EQ(host->mWindowsCreated, 1);
    EXPECT_TRUE(host->mShown);
    EXPECT_EQ(host->mWindowWidth, 800);
    EXPECT_EQ(host->mWindowHeight, 600);
    EXPECT_EQ(host->mSwapInterval, 1);
    EXPECT_EQ(host->mMouseX, 400);  // the pointer starts in the middle
    EXPECT_EQ(host->mMouseY, 300);
    EXPECT_NE(data->mVecDraw, nullptr);
    TZvMiniVecDraw* vecDraw = data->mVecDraw;

    // After SetDisplay the cursor image can be opened by name like an ordinary file, and its first
    // eight bytes must be the PNG signature.
    TFile cursor;
    ASSERT_TRUE(cursor.Open(str("__systemcursor__.png"), kFileRead));
    unsigned char head[8] = {};
    ASSERT_EQ(cursor.Read(head, 8), 8u);
    EXPECT_EQ(0, memcmp(head, "\x89PNG\r\n\x1a\n", 8));

    // The first SetDisplay may have raised the window already, so the later check compares with
    // this count and not with zero.
    int raises = host->mRaises;
    data->SetDisplay(800, 600, false);
    EXPECT_EQ(host->mWindowsCreated, 1);
    EXPECT_EQ(data->mVecDraw, vecDraw);
    EXPECT_EQ(host->mRaises, raises);  // not raised again while windowed
    unsigned w = 0, h = 0;
    bool fs = true;
    data->GetDisplay(&w, &h, &fs);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    EXPECT_FALSE(fs);
}

// A title given while there is no window has to be kept and handed over when SetDisplay makes one;
// later titles go straight through. The bytes are UTF-8 and must arrive unchanged.
TEST(Display, TitleSetBeforeTheWindowIsApplied) {
    auto data = MakeHost(false);
    data->SetWindowTitle("Caf\xC3\xA9 Antiques");
    data->SetDisplay(800, 600, false);
    EXPECT_EQ(data->Headless()->mTitle, "Caf\xC3\xA9 Antiques");
    data->SetWindowTitle("Second");
    EXPECT_EQ(data->Headless()->mTitle, "Second");
}

// Each real switch leaves one record in the queue. The queue is emptied between steps, so the size
// tells what the latest call added and not a running total.
TEST(Display, FullScreenSwitchQueuesTheChangeOnceAndRaises) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    int raises = host->mRaises;
    EXPECT_TRUE(data->SetFullscreen(true));
    EXPECT_TRUE(data->IsFullscreen());
    EXPECT_TRUE(host->mFullscreen);
    EXPECT_GT(host->mRaises, raises);
    ASSERT_EQ(data->mEventQueue.size(), 1u);
    EXPECT_EQ(data->mEventQueue.back().type, TEvent::kFullscreenChanged);
    // gyFlip follows the height of the display in use, so it must change together with the switch.
    EXPECT_EQ(gyFlip, float(host->mDesktopHeight));

    data->mEventQueue.clear();
    raises = host->mRaises;
    EXPECT_TRUE(data->SetFullscreen(true));  // already there: nothing changes
    EXPECT_TRUE(data->mEventQueue.empty());
    EXPECT_EQ(host->mRaises, raises);

    EXPECT_TRUE(data->SetFullscreen(false));
    EXPECT_FALSE(host->mFullscreen);
    EXPECT_EQ(host->mWindowWidth, 800);
    ASSERT_EQ(data->mEventQueue.size(), 1u);
}

TEST(Display, IdleCallsDoNotRaiseTheFullScreenWindow) {
    auto data = MakeHost();
    data->SetFullscreen(true);
    // The switch left its own record in the queue. Without this clear the first GetEvent would
    // deliver that record and not take the idle path under test.
    data->mEventQueue.clear();
    int raises = data->Headless()->mRaises;
    TEvent e;
    for (int i = 0; i < 5; ++i)
        data->GetEvent(&e);
    EXPECT_EQ(data->Headless()->mRaises, raises);
}

TEST(Display, CursorHidesOnlyOverTheContent) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->mMouseOver = true;
    host->mMouseX = 10;
    host->mMouseY = 10;
    data->ShowCursor(false);
    EXPECT_FALSE(host->mCursorVisible);
    // Showing is asked for with the pointer outside the content, so a cursor hidden earlier must
    // come back there too.
    host->mMouseOver = false;
    data->ShowCursor(true);
    EXPECT_TRUE(host->mCursorVisible);

    // Without a software cursor the pointer never vanishes over the content.
    host->mMouseOver = true;
    host->Push(Plain(THostEvent::kMouseEnter));
    Drain(data.get());
    EXPECT_TRUE(host->mCursorVisible);
}

struct Address {
    const char* text;
    bool opened;
};

// The scheme alone decides: it is matched without regard to case and must stand at the very start,
// so "HTTPS:" passes and "-http:" does not. A line break refuses an address whose scheme is
// otherwise good.
TEST(Display, BrowserOpensOnlyWebAndMailAddressesExactly) {
    const Address table[] = {
        {"http://example.com/a b;c\"d'e", true},
        {"HTTPS://example.com/?q=1&r=$(x)", true},
        {"mailto:someone@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"-http://example.com", false},
        {"http://example.com/\nsecond", false},
        {"", false},
    };
    auto data = MakeHost();
    for (const Address& a : table) {
        // The list of opened addresses grows over the whole table, so each row is judged by the
        // difference: one more when accepted, none when refused.
        size_t before = data->Headless()->mOpened.size();
        data->OpenBrowser(a.text);
        ASSERT_EQ(data->Headless()->mOpened.size(), before + (a.opened ? 1 : 0)) << a.text;
        if (a.opened) {
            // Spaces, quotes, semicolons and "$(x)" must reach the host as they were given,
            // neither escaped nor cut.
            EXPECT_EQ(data->Headless()->mOpened.back(), a.text);
        }
    }
    // A null address has to return quietly; reaching the end of the test is the whole check.
    data->OpenBrowser(nullptr);
}

TEST(Display, FrameRateDividesByTheIntervalsAndLogsAboutOnceASecond) {
    setenv("STAGECRAFT_SHOWFPS", "", 1);
    auto data = MakeHost();
    int lines = 0;
    float last = 0;
    // 60 frames a second for three seconds.
    for (int frame = 0; frame < 180; ++frame) {
        // Whole-number division gives uneven steps of 16 or 17 ms: 2000, 2016, 2033 and so on to
        // 4983. The run is thus just short of three seconds, which is why two or three reports are
        // both accepted.
        float rate = data->LogFrameRate(uint32_t(2000 + frame * 1000 / 60));
        // Zero means that no report was due on this frame.
        if (rate != 0) {
            ++lines;
            last = rate;
        }
    }
    // The environment belongs to the whole process, so the variable is removed before later tests
    // can see it.
    unsetenv("STAGECRAFT_SHOWFPS");
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 3);
    EXPECT_NEAR(last, 60.0f, 1.0f);
}

TEST(Display, FrameRateIsOffWithoutTheVariable) {
    unsetenv("STAGECRAFT_SHOWFPS");
    auto data = MakeHost();
    // Sixty frames 100 ms apart cover 5.9 seconds, long enough for several reports had the counter
    // been on.
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(data->LogFrameRate(uint32_t(5000 + frame * 100)), 0.0f);
}

TEST(Display, ViewPortScaleIsOne) {
    auto data = MakeHost();
    // Starting from zero shows that the scale is written even though the call returns false.
    float scale = 0;
    EXPECT_FALSE(data->GetViewPortScale(&scale));
    EXPECT_EQ(scale, 1.0f);
    EXPECT_TRUE(data->GetDisplayReady());
    EXPECT_EQ(data->GetCursorMode(), 0);
}

TEST(Display, TimerNeverRunsBackwards) {
    auto data = MakeHost();
    uint32_t last = data->Timer();
    for (int i = 0; i < 1000; ++i) {
        uint32_t now = data->Timer();
        // Equal readings are allowed, because many calls fit into one millisecond.
        EXPECT_GE(now, last);
        last = now;
    }
}

struct Fit {
    int32_t windowW, windowH;
    TLetterbox expected;  // x, y, width, height
};

// The smaller of the two scales wins and the spare space is halved. For 1920 by 1080 the scale is
// 1080 / 600 = 1.8, so the width is 1440 and the left bar (1920 - 1440) / 2 = 240. At 801 wide the
// one spare pixel halves to 0, and an empty window gives an empty box.
TEST(Letterbox, KeepsTheAspectAndCentres) {
    const Fit table[] = {
        {800, 600, {0, 0, 800, 600, 800, 600}},
        {1600, 1200, {0, 0, 1600, 1200, 800, 600}},
        {1920, 1080, {240, 0, 1440, 1080, 800, 600}},
        {1280, 1024, {0, 32, 1280, 960, 800, 600}},
        {801, 600, {0, 0, 800, 600, 800, 600}},
        {0, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Fit& f : table) {
        TLetterbox box = TLetterbox::Fit(f.windowW, f.windowH, 800, 600);
        EXPECT_EQ(box.x, f.expected.x) << f.windowW << "x" << f.windowH;
        EXPECT_EQ(box.y, f.expected.y) << f.windowW << "x" << f.windowH;
        EXPECT_EQ(box.width, f.expected.width) << f.windowW << "x" << f.windowH;
        EXPECT_EQ(box.height, f.expected.height) << f.windowW << "x" << f.windowH;
    }
}

TEST(Letterbox, MapsWindowPointsBackRoundingDown) {
    TLetterbox box = TLetterbox::Fit(1920, 1080, 800, 600);
    int32_t x = 0, y = 0;
    box.ToLogical(240, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The last pixel inside the picture: (1679 - 240) / 1.8 is 799.4, which rounds down to 799.
    box.ToLogical(1679, 1079, &x, &y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
    // One pixel left of the picture is -1 / 1.8 = -0.56. Rounding toward zero would give 0 and
    // make the bar look like part of the screen.
    box.ToLogical(239, 540, &x, &y);
    EXPECT_EQ(x, -1);  // on the left bar
    EXPECT_FALSE(box.Contains(239, 540));
    EXPECT_TRUE(box.Contains(240, 540));
    // The right edge is exclusive: 240 + 1440 = 1680 is the first pixel of the right bar.
    EXPECT_FALSE(box.Contains(1680, 540));
}

// Rounding down in both directions would lose points. At scale 1.8 logical 1 begins at 1.8, but
// window pixel 1 maps back to 0; pixel 2 is the first that maps to 1.
TEST(Letterbox, LogicalPointsGoToWindowPixelsThatMapBackToThem) {
    const Fit table[] = {
        {800, 600, {}}, {1920, 1080, {}}, {1280, 1024, {}}, {801, 600, {}}, {1000, 750, {}}, {2400, 1800, {}},
    };
    for (const Fit& f : table) {
        TLetterbox box = TLetterbox::Fit(f.windowW, f.windowH, 800, 600);
        // The range runs two points past each side, so the round trip must hold on the bars as
        // well.
        for (int32_t l = -2; l < 802; ++l) {
            int32_t wx = 0, wy = 0, lx = 0, ly = 0;
            int32_t ly0 = l * 600 / 800;
            box.ToWindow(l, ly0, &wx, &wy);
            box.ToLogical(wx, wy, &lx, &ly);
            ASSERT_EQ(lx, l) << f.windowW << "x" << f.windowH << " at " << wx;
            ASSERT_EQ(ly, ly0) << f.windowW << "x" << f.windowH << " at " << wy;
        }
    }
    // Three window pixels per logical one: the middle of the three.
    TLetterbox box = TLetterbox::Fit(2400, 1800, 800, 600);
    // Logical 10 covers window pixels 30 to 32 and logical 0 covers 0 to 2, hence 31 and 1.
    int32_t wx = 0, wy = 0;
    box.ToWindow(10, 0, &wx, &wy);
    EXPECT_EQ(wx, 31);
    EXPECT_EQ(wy, 1);
}

TEST(Display, WarpedPointerReadsBackAtTheLogicalPoint) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    // The desktop size is set before the switch, since full screen takes its letterbox from it.
    // Here 400 * 1.8 + 240 = 960 and 300 * 1.8 = 540.
    host->mDesktopWidth = 1920;
    host->mDesktopHeight = 1080;
    data->SetFullscreen(true);
    data->WarpMouse(400, 300);
    EXPECT_EQ(host->mMouseX, 960);
    EXPECT_EQ(host->mMouseY, 540);
    const int32_t points[][2] = {{0, 0}, {799, 599}, {123, 456}};
    for (const auto& p : points) {
        data->WarpMouse(p[0], p[1]);
        // The values start at -1 so that the point (0, 0) can't pass on untouched variables.
        int32_t x = -1, y = -1;
        data->MousePositionLogical(&x, &y);
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);
    }
}

}  // namespace
