// The presented frame in windows of other sizes, mode changes, the frame saved as PNG, the cursor, and the renderer's state rules.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"

#include "host/TLetterbox.h"
#include "image/PngImage.h"
#include "platform/TPlatformData.h"
#include "render/TBegin2d.h"
#include "render/TDrawSpec.h"
#include "render/ZvSaveFrame.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace rendertest;

namespace {

// Grey with a red square at the top-left and a blue one at the bottom-right.
void DrawMarkers() {
    // The clear has to come before the two rectangles, as it covers the whole 800 by 600 frame.
    // The markers sit in opposite corners, so a flipped, shifted or badly scaled picture puts the
    // wrong colour at a sampled point. EndFrame does not present, which leaves each test to choose
    // when and how that happens.
    BeginFrame(TColor(0.5f, 0.5f, 0.5f, 1));
    R()->FillRect(TURect(0, 0, 100, 100), TColor(1, 0, 0, 1), boost::shared_ptr<TTexture>());
    R()->FillRect(TURect(700, 500, 800, 600), TColor(0, 0, 1, 1), boost::shared_ptr<TTexture>());
    EndFrame();
}

// The width is the row length that was read back, not the 800 of the logical screen. In a 400-wide
// read, (5, 105) is index 105 * 400 + 5 = 42005. There is no range check, so the caller must pass
// points inside the read area.
TColor32 WindowAt(const std::vector<TColor32>& px, int width, int x, int y) {
    return px[size_t(y) * size_t(width) + size_t(x)];
}

// A grey of 0.5 is 127.5 in eight bits and may land on 127 or 128, so kGrey is compared through
// Near and not for equality.
const TColor32 kBar(0, 0, 0, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGrey(128, 128, 128, 255);

}  // namespace

TEST(Present, FrameScalesIntoOtherWindowSizesWithBlackBarsAndMousePointsMapBack) {
    ZV_REQUIRE_GL();
    DrawMarkers();
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    struct {
        int w, h;
        int inRedX, inRedY, inBlueX, inBlueY, barX, barY;
    } cases[] = {
        {600, 300, 105, 5, 495, 295, 50, 150},     // wider: bars left and right
        {400, 500, 5, 105, 395, 395, 200, 50},     // taller: bars above and below
        {800, 600, 50, 50, 750, 550, -1, -1},      // exact: no bars
        {1000, 600, 150, 50, 850, 550, 60, 300},   // wider than the logical screen
    };
    // The marker points are window pixels and follow from the box. For 600 by 300 the scale is one
    // half, so the picture is 400 by 300 and starts at x 100; the red square then covers x
    // 100..149 and y 0..49, which holds (105, 5). A bar point of -1 means the case has no bars.
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TLetterbox box = TLetterbox::Fit(c.w, c.h, 800, 600);
        int w = std::min(c.w, 800), h = std::min(c.h, 600);
        if (c.w > 800)
            continue;  // the test window is 800 by 600: larger boxes are covered by the mapping below
        display->Present(box, c.w, c.h);
        std::vector<TColor32> px;
        // ASSERT and not EXPECT, because WindowAt indexes the vector unchecked and must not run on
        // a failed read.
        ASSERT_TRUE(display->ReadWindow(w, h, &px));
        EXPECT_TRUE(Near(WindowAt(px, w, c.inRedX, c.inRedY), kRed, 3));
        EXPECT_TRUE(Near(WindowAt(px, w, c.inBlueX, c.inBlueY), kBlue, 3));
        // The centre of the box shows logical (400, 300), which neither marker covers. For 600 by
        // 300 that is window point (300, 150).
        EXPECT_TRUE(Near(WindowAt(px, w, box.x + box.width / 2, box.y + box.height / 2), kGrey, 3));
        if (c.barX >= 0) {
            EXPECT_FALSE(box.Contains(c.barX, c.barY));
            EXPECT_EQ(WindowAt(px, w, c.barX, c.barY), kBar);
        }
        // The same points are now taken the other way, as a mouse click would be. At half scale
        // with x offset 100, (105, 5) maps back to about (10, 10) and (495, 295) to about (790,
        // 590), both inside their squares.
        int lx = 0, ly = 0;
        box.ToLogical(c.inRedX, c.inRedY, &lx, &ly);
        EXPECT_TRUE(lx >= 0 && lx < 100 && ly >= 0 && ly < 100) << lx << "," << ly;
        box.ToLogical(c.inBlueX, c.inBlueY, &lx, &ly);
        EXPECT_TRUE(lx >= 700 && lx < 800 && ly >= 500 && ly < 600) << lx << "," << ly;
    }
    // Pixel for pixel at the logical size.
    display->Present(TLetterbox::Fit(800, 600, 800, 600), 800, 600);
    std::vector<TColor32> px;
    ASSERT_TRUE(display->ReadWindow(800, 600, &px));
    auto frame = Frame();
    // Equality of whole vectors also requires both read-backs to use the same row order and the
    // same alpha.
    EXPECT_EQ(px, frame);
    // A 1000 by 600 window puts the screen at x 100..900: window (150, 50) is logical (50, 50).
    TLetterbox wide = TLetterbox::Fit(1000, 600, 800, 600);
    EXPECT_EQ(wide.x, 100);
    int lx = 0, ly = 0;
    wide.ToLogical(150, 50, &lx, &ly);
    EXPECT_EQ(lx, 50);
    EXPECT_EQ(ly, 50);
}

TEST(Present, TheOffScreenFrameKeepsItsColoursAcrossFramesAndPresents) {
    ZV_REQUIRE_GL();
    DrawMarkers();
    // Nothing is drawn in either of these frames, so markers that are still there afterwards show
    // that BeginDraw, with either argument, and the present in between left the off-screen colours
    // alone.
    ASSERT_TRUE(R()->BeginDraw(false));
    R()->EndDraw(true);  // presented and swapped through the host layer
    ASSERT_TRUE(R()->BeginDraw(true));
    R()->EndDraw(false);
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 50, 50), kRed, 1));
    EXPECT_TRUE(Near(At(f, 750, 550), kBlue, 1));
    EXPECT_TRUE(Near(At(f, 400, 300), kGrey, 1));
}

TEST(Present, SavedFramePngHoldsTheFramesPixels) {
    ZV_REQUIRE_GL();
    DrawMarkers();
    // The process id keeps test processes that run side by side from writing the same file.
    std::string path = "/tmp/zv_frame_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(ZvSaveFramePng(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Removed before the first check on the data, so a failing ASSERT leaves no file behind.
    remove(path.c_str());
    std::string data = bytes.str();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, side = 0, alpha = 0;
    ASSERT_TRUE(EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(data.data()), data.size(), &pixels, &w, &h,
                                     &side, &alpha));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    auto frame = Frame();
    // Pixels are compared as whole 32-bit words, alpha included. The decoded image steps by side
    // words per row, which need not equal w, while the frame steps by 800.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(pixels);
    // One flag stops both loops at the first difference and gives a single failure instead of up
    // to 480000.
    bool same = true;
    for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x)
            same = words[size_t(y) * side + x] == frame[size_t(y) * 800 + x].Word();
    EXPECT_TRUE(same);
    EzPngFreeImage(pixels);
    // The folder does not exist, so the file cannot be created and the failure must come back as
    // false.
    EXPECT_FALSE(ZvSaveFramePng("/nonexistent-folder/frame.png"));
}

TEST(Display, RebuiltAfterAModeChangeWithTexturesSurviving) {
    ZV_REQUIRE_GL();
    // Created before the mode changes on purpose: the same texture object must still draw and
    // still hold its pixels after them.
    boost::shared_ptr<TTexture> tex = SolidTexture(16, 16, TColor32(0, 255, 0, 255));
    ASSERT_TRUE(tex);
    Host()->SetFullscreen(true);
    Host()->SetFullscreen(false);
    Host()->SetDisplay(800, 600, false);
    // Clipping and viewport must cover the full 800 by 600 again, or the sprite drawn below could
    // be cut off or misplaced.
    TURect clip = R()->GetClippingRectangle();
    EXPECT_EQ(clip.x2, 800u);
    EXPECT_EQ(clip.y2, 600u);
    TRect v;
    R()->GetViewport(&v);
    EXPECT_EQ(v, TRect(0, 0, 800, 600));
    BeginFrame();
    tex->DrawSprite(TDrawSpec(TVec2(100, 100), 1, 1, TDrawSpec::kUseAnchor));
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 108, 108), TColor32(0, 255, 0, 255)));
    EXPECT_EQ(TexturePixels(tex)[0].Word(), 0xFF00FF00u);
}

TEST(Display, FirstSetUpInstallsTheColourKeyedArrowCursorDrawnAtTheMouse) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> cursor = TTexture::InternalGet("__systemcursor__.png:s:tex");
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->IsSimple());
    EXPECT_TRUE(cursor->HasAlpha());
    auto px = TexturePixels(cursor);
    ASSERT_EQ(px.size(), 32u * 32u);
    // The last pixel of the 32 by 32 image must be zero in colour as well as alpha. The count
    // below guards the opposite case, an image keyed out entirely.
    EXPECT_EQ(px[31 * 32 + 31].Word(), 0u);  // the magenta background
    int opaque = 0;
    for (const TColor32& p : px)
        opaque += p.Alpha() == 255;
    EXPECT_GT(opaque, 20);
    // The pointer was moved to the window's centre; the host learns that it
    // is over the window from the events that follow.
    for (int i = 0; i < 50 && !Host()->IsMouseInContent(); ++i) {
        // Each GetEvent call gives the host a chance to take in pointer events; the loop gives up
        // after 50 calls instead of waiting forever.
        TEvent event;
        Host()->GetEvent(&event);
    }
    if (!Host()->IsMouseInContent())
        GTEST_SKIP() << "the pointer is not over the window";
    // Windows of tests running beside this one on the same screen may hold
    // the pointer: a frame with no cursor is then retried, and skipped.
    std::vector<TColor32> f;
    bool any = false;
    for (int attempt = 0; attempt < 5 && !any; ++attempt) {
        TEvent event;
        Host()->GetEvent(&event);
        ASSERT_TRUE(R()->BeginDraw(false));
        // The frame is filled with opaque black, so a pixel whose word is not 0xFF000000 can only
        // come from the cursor. It is drawn during the presenting EndDraw, hence the read-back
        // after it.
        R()->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        R()->EndDraw(true);
        f = Frame();
        for (const TColor32& p : f)
            any = any || p.Word() != 0xFF000000u;
    }
    if (!any)
        GTEST_SKIP() << "the pointer is over another window";
    // The bounds start inside out, so the first cursor pixel sets all four. They are inclusive: a
    // cursor spanning x 400..431 gives 31, which is why the limit is "less than 32".
    int drawn = 0, left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (At(f, x, y).Word() != 0xFF000000u) {
                ++drawn;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(drawn, 20);
    EXPECT_LT(right - left, 32);
    EXPECT_LT(bottom - top, 32);
}

TEST(RendererState, ModeErrorsAreLoggedAndChangeNothing) {
    ZV_REQUIRE_GL();
    ASSERT_TRUE(R()->BeginDraw(false));
    R()->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
    // Capture starts after BeginDraw and is read before EndDraw, so the log holds just the
    // messages of the calls between them.
    testing::internal::CaptureStderr();
    TTransformedLitVert v[4];
    // White on the black fill: had either refused draw call gone through, the pixel at (50, 50)
    // checked below would no longer be black.
    Quad(v, 0, 0, 100, 100, TColor32(255, 255, 255, 255));
    TVertexSet set(v, 4);
    R()->DrawVertices(TRenderer::kTriangleFan, set);
    unsigned short idx[3] = {0, 1, 2};
    R()->DrawIndexedVertices(TRenderer::kTriangleList, set, idx, 3);
    R()->End2d();
    EXPECT_TRUE(R()->Begin2d());
    // The refused second call must not disturb the mode begun by the first, so one End2d is enough
    // to leave 2D.
    EXPECT_FALSE(R()->Begin2d());
    R()->End2d();
    EXPECT_FALSE(R()->In2d());
    std::string log = testing::internal::GetCapturedStderr();
    R()->EndDraw(false);
    EXPECT_NE(log.find("DrawVertices called when not in Begin2d or Begin3d state"), std::string::npos);
    EXPECT_NE(log.find("DrawIndexedVertices called when not in Begin2d or Begin3d state"), std::string::npos);
    EXPECT_NE(log.find("End2d called when not in Begin2d state"), std::string::npos);
    EXPECT_NE(log.find("Begin2d called when already in Begin2d state"), std::string::npos);
    EXPECT_EQ(At(Frame(), 50, 50).Word(), 0xFF000000u);
    EXPECT_FALSE(R()->In3d());
    EXPECT_TRUE(R()->GetTextureSquareFlag());
}

TEST(RendererState, TheScopedGuardEndsOnlyItsOwn2dOnce) {
    ZV_REQUIRE_GL();
    ASSERT_TRUE(R()->BeginDraw(false));
    {
        TBegin2d outer;
        EXPECT_TRUE(outer.Begun());
        testing::internal::CaptureStderr();
        TBegin2d inner;  // refused: already in 2D
        EXPECT_FALSE(inner.Begun());
        // Done on a guard that began nothing must leave the outer guard's 2D mode running.
        inner.Done();
        EXPECT_TRUE(R()->In2d());
        outer.Done();
        // The second call must do nothing, as the guard has already given up its 2D mode.
        outer.Done();
        EXPECT_FALSE(R()->In2d());
        // The text is thrown away, but the call is needed to end the capture; googletest allows
        // one stderr capture at a time.
        testing::internal::GetCapturedStderr();
    }
    R()->EndDraw(false);
}
