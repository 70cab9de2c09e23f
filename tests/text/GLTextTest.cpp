// Text through the GL path on a real context: calibration, coverage against FreeType, and placement inside windows.
#include "TextTestSupport.h"

#include "platform/TPlatformData.h"
#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "text/TMvecFont.h"
#include "text/TTextGraphic.h"
#include "text/TZvMiniVecDraw.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Keeps the GL driver's modules loaded to the end of the process, so what
// they hold is not reported as leaks of an unloaded module.
int PinDriverModule(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (strstr(name, "_dri.so") || strstr(name, "libGLX_mesa") || strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// One SDL window and context for the test process, set up as the program
// does: the host layer makes and calibrates the rasteriser with the display.
class TextGL : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (!getenv("DISPLAY"))
            return;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        static char arg0[] = "test_text";
        static char* argv[] = {arg0, nullptr};
        TRenderer::GetInstance();
        sHost = new TPlatformData(1, argv, false, TPlatformData::kHostSdl);
        if (!sHost->IsHostReady())
            return;
        sHost->SetDisplay(800, 600, false);
        sHasGL = TGLDisplayHandler::GetInstance()->HasContext();
        dl_iterate_phdr(PinDriverModule, nullptr);
    }
    static void TearDownTestSuite() {
        TRenderer::ShutDown();
        delete sHost;
        sHost = nullptr;
        sHasGL = false;
    }

protected:
    void SetUp() override {
        if (!sHasGL)
            GTEST_SKIP() << "no OpenGL context (run under Xvfb with Mesa)";
        vd = sHost->mVecDraw;
        ASSERT_NE(vd, nullptr);
    }
    void TearDown() override {
        if (!vd)
            return;
        vd->mScaleX = vd->mScaleY = 1;
        vd->mCos = 1;
        vd->mSin = 0;
        vd->mOutline[0] = vd->mOutline[1] = 0;
        vd->mItalic = false;
    }
    static TRenderer* R() { return TRenderer::GetInstance(); }

    // A texture's pixels, top row first (row pitch = width).
    static std::vector<TColor32> Pixels(const boost::shared_ptr<TTexture>& texture) {
        std::vector<TColor32> out;
        TColor32* pixels = nullptr;
        unsigned int pitch = 0;
        if (!texture->Lock(&pixels, &pitch))
            return out;
        for (unsigned y = 0; y < texture->GetHeight(); ++y)
            for (unsigned x = 0; x < texture->GetWidth(); ++x)
                out.push_back(pixels[size_t(y) * pitch + x]);
        texture->Unlock();
        return out;
    }

    // Draws one glyph in white over opaque black into a render target through
    // the renderer, and reads it back.
    std::vector<TColor32> GlyphThroughGL(const boost::shared_ptr<TTexture>& target, const unsigned char* program,
                                         float ox, float oy) {
        const unsigned w = target->GetWidth(), h = target->GetHeight();
        EXPECT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
        EXPECT_TRUE(R()->Begin2d());
        R()->FillRect(TURect(0, 0, w, h), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        R()->SetBlendMode(TRenderer::kBlendNormal);
        vd->SetColor(1, TColor(1, 1, 1, 1), 1.0f);
        vd->Start(ox, oy, boost::shared_ptr<TTexture>());
        vd->Draw(program, 0, 0);
        vd->Stop();
        R()->End2d();
        R()->EndRenderTarget();
        return Pixels(target);
    }

    // The same glyph into memory pixels: the rasteriser's own coverage.
    std::vector<uint8_t> GlyphInMemory(const unsigned char* program, float ox, float oy, int w, int h) {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4, 0);
        vd->SetColor(1, TColor(1, 1, 1, 1), 1.0f);
        vd->StartPixels(ox, oy, px.data(), w, h, w * 4);
        vd->Draw(program, 0, 0);
        vd->Stop();
        std::vector<uint8_t> red(size_t(w) * size_t(h));
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = px[i * 4 + 2];
        return red;
    }

    // The screen frame after drawing text white on black, top row first.
    std::vector<TColor32> TextFrame(TTextGraphic* text, const TRect* window, const TRect& rect) {
        EXPECT_TRUE(R()->BeginDraw(false));
        EXPECT_TRUE(R()->Begin2d());
        R()->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        R()->SetBlendMode(TRenderer::kBlendNormal);
        if (window) {
            // As a window draws itself: its rectangle becomes the viewport.
            R()->PushViewport(*window);
            R()->PushClippingRectangle(
                TURect(uint32_t(window->left), uint32_t(window->top), uint32_t(window->right), uint32_t(window->bottom)));
        }
        text->Draw(vd, rect, 1, 0, 1, boost::shared_ptr<TTexture>());
        if (window) {
            R()->PopViewport();
            R()->PopClippingRectangle();
        }
        R()->End2d();
        R()->EndDraw(false);
        std::vector<TColor32> frame;
        TGLDisplayHandler::GetInstance()->ReadFrame(&frame);
        return frame;
    }

    static TPlatformData* sHost;
    static bool sHasGL;
    TZvMiniVecDraw* vd = nullptr;
};

TPlatformData* TextGL::sHost = nullptr;
bool TextGL::sHasGL = false;

// Calibration tries quarter pixels from -1 to +0.75 (the y offset from 0).
bool IsTrialOffset(float v, float low) {
    for (int i = 0; i < 8; ++i)
        if (v == low + 0.25f * float(i))
            return true;
    return false;
}

TEST_F(TextGL, DisplaySetUpCalibratesTheRasteriserOnTheContext) {
    EXPECT_TRUE(vd->IsCalibrated());
    EXPECT_EQ(vd->GetBatchCapacity(), 256u);
    float sx, ex, y;
    vd->GetLineOffsets(&sx, &ex, &y);
    EXPECT_TRUE(IsTrialOffset(sx, -1.0f)) << sx;
    EXPECT_TRUE(IsTrialOffset(ex, -1.0f)) << ex;
    EXPECT_TRUE(IsTrialOffset(y, 0.0f) && y < 1) << y;
    std::printf("calibrated line offsets: start x %.2f, end x %.2f, y %.2f\n", sx, ex, y);

    // Again on the same context: the same answer, and the renderer is left
    // as it was (no frame, no target, the display's viewport).
    vd->Calibrate();
    float sx2, ex2, y2;
    vd->GetLineOffsets(&sx2, &ex2, &y2);
    EXPECT_TRUE(vd->IsCalibrated());
    EXPECT_EQ(sx2, sx);
    EXPECT_EQ(ex2, ex);
    EXPECT_EQ(y2, y);
    EXPECT_FALSE(R()->InDraw());
    EXPECT_FALSE(R()->In2d());
    TRect viewport;
    R()->GetViewport(&viewport);
    EXPECT_EQ(viewport, TRect(0, 0, 800, 600));
}

// FreeType's exact-area rasteriser against the GL path on the same outlines.
// The GL path must put the rasteriser's own coverage on the pixels meant (no
// line end lit one pixel off or lost): each pixel within 2/255 of the memory
// path. Against FreeType the tolerance is the rasteriser's own: a 4 x 4 grid
// of samples, edges rounded to a sample, curves in three segments; at most
// 80/255 at any pixel (edge pixels only), at most 1/255 on average over the
// glyph boxes, each glyph's ink within 8%.
TEST_F(TextGL, GlyphsThroughGLMatchFreeTypeCoverageWithinTolerance) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    int worst = 0, worstOwn = 0;
    double sumDiff = 0, pixels = 0, worstInk = 0;
    for (int size : {12, 16, 24, 40}) {
        const int w = size * 2, h = size * 2;
        boost::shared_ptr<TTexture> target = TTexture::Create(unsigned(w), unsigned(h), true);
        ASSERT_TRUE(target);
        const float scale = 0.8f * float(size) * 4 / (font->GetAscent() + font->GetDescent());
        for (const char* s = "AaBgQWxy%&@e"; *s; ++s) {
            SCOPED_TRACE(std::string(1, *s) + " at " + std::to_string(size));
            const unsigned char* program = font->GetGlyphData(font->GetGlyphIndex((unsigned char)*s));
            const float ox = 4, oy = float(size) * 1.4f;
            vd->mScaleX = vd->mScaleY = scale;
            std::vector<TColor32> gl = GlyphThroughGL(target, program, ox, oy);
            ASSERT_EQ(gl.size(), size_t(w) * size_t(h));
            std::vector<uint8_t> own = GlyphInMemory(program, ox, oy, w, h);
            // Rows sample the top of each sub-row: the grid lies half a sub-row low.
            std::vector<uint8_t> ref = zvtext::FreeTypeCoverage(program, scale, ox, oy + 0.125f, w, h);
            long inkOurs = 0, inkRef = 0;
            for (size_t i = 0; i < gl.size(); ++i) {
                const int red = gl[i].Red();
                worstOwn = std::max(worstOwn, std::abs(red - int(own[i])));
                const int d = std::abs(red - int(ref[i]));
                worst = std::max(worst, d);
                sumDiff += d;
                pixels += 1;
                inkOurs += red;
                inkRef += ref[i];
            }
            ASSERT_GT(inkOurs, 0);
            worstInk = std::max(worstInk, std::fabs(double(inkOurs) / double(inkRef) - 1.0));
        }
    }
    std::printf("GL coverage: against the memory path worst %d/255; against FreeType worst %d/255, mean %.2f/255, "
                "ink within %.1f%%\n",
                worstOwn, worst, sumDiff / pixels, 100 * worstInk);
    EXPECT_LE(worstOwn, 2);
    EXPECT_LE(worst, 80);
    EXPECT_LE(sumDiff / pixels, 1.0);
    EXPECT_LE(worstInk, 0.08);
}

TEST_F(TextGL, TextInsideAWindowLandsAtTheWindowPositionOnce) {
    TTextGraphic* text = TTextGraphic::Create(str("Il<br>Wy"), 300, 200, 0, "", 16, TColor(1, 1, 1, 1));
    ASSERT_NE(text, nullptr);
    const TRect window(200, 150, 500, 350);
    struct {
        TRect rect;    // the text's rectangle in the window
        int dx, dy;    // where its ink lands against the same text at (0, 0) on the screen
    } cases[] = {
        {TRect(0, 0, 300, 200), 200, 150},
        {TRect(30, 20, 300, 200), 230, 170},
    };
    std::vector<TColor32> screen = TextFrame(text, nullptr, TRect(0, 0, 300, 200));
    ASSERT_EQ(screen.size(), 800u * 600u);
    long screenInk = 0;
    for (const TColor32& p : screen)
        screenInk += p.Red();
    ASSERT_GT(screenInk, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        std::vector<TColor32> framed = TextFrame(text, &window, c.rect);
        ASSERT_EQ(framed.size(), 800u * 600u);
        int misplaced = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const int sx = x - c.dx, sy = y - c.dy;
                const int want = sx >= 0 && sy >= 0 && sx < 800 && sy < 600 ? screen[size_t(sy) * 800 + size_t(sx)].Red() : 0;
                if (std::abs(framed[size_t(y) * 800 + size_t(x)].Red() - want) > 2)
                    ++misplaced;
            }
        }
        EXPECT_EQ(misplaced, 0);
    }
    text->Destroy();
}

} // namespace
