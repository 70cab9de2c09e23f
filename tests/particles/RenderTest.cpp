// Tests of particle drawing: quad geometry and colours, and, under Xvfb with software GL, effects drawn over frames and saved as PNG files.
#include "ParticleTestSupport.h"

#include "TestSupport.h"
#include "particles/T2dParticleRenderer.h"
#include "platform/TPlatformData.h"
#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTextureData.h"
#include "render/TTransformedLitVert.h"
#include "render/ZvSaveFrame.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using ptest::TTestLocus;

namespace {

// Gives an empty pointer when the texture can't be created or locked, so a caller has to test the
// result before relying on it.
boost::shared_ptr<TTexture> SolidTexture(unsigned w, unsigned h, TColor32 color) {
    boost::shared_ptr<TTexture> texture = TTexture::Create(w, h, true);
    TColor32* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch))
        return boost::shared_ptr<TTexture>();
    // The pitch counts pixels, not bytes, since it indexes a TColor32 array. It can be larger than
    // w, so rows have to be stepped by pitch.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + x] = color;
    texture->Unlock();
    return texture;
}

// A particle record of the standard members.
struct TParticle {
    // Position is at 0 and 1, up at 2 and 3, scale at 4, colour at 5 to 8 and frame at 9. The
    // values match those a new particle starts with, so a test sets just the floats it is about.
    float f[10] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
};

} // namespace

TEST(ParticleQuadTest, DefaultUpGivesAnAxisAlignedQuadCentredOnTheParticle) {
    T2dParticleRenderer renderer;
    renderer.SetTexture(SolidTexture(16, 16, TColor32(0xFFFFFFFFu)));
    // The corners expected below all rest on a 16 pixel texture, so there is no point in going on
    // with another size.
    ASSERT_EQ(renderer.GetTextureSize().x, 16);
    TParticle p;
    p.f[0] = 100;
    p.f[1] = 50;
    TTransformedLitVert v[4];
    renderer.MakeQuad2di(v, p.f, TVec3(0, 0, 0), 1);
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = v[i].position.x;
        ys[i] = v[i].position.y;
    }
    // Half of 16 on either side of 100 gives 92 to 108, and the quad is then shifted by half a
    // pixel to 91.5 and 107.5. Around y = 50 the same sum gives 41.5 and 57.5.
    EXPECT_FLOAT_EQ(*std::min_element(xs, xs + 4), 91.5f);
    EXPECT_FLOAT_EQ(*std::max_element(xs, xs + 4), 107.5f);
    EXPECT_FLOAT_EQ(*std::min_element(ys, ys + 4), 41.5f);
    EXPECT_FLOAT_EQ(*std::max_element(ys, ys + 4), 57.5f);
    // Corner (1, 0) is the top right.
    EXPECT_FLOAT_EQ(v[1].position.x, 107.5f);
    EXPECT_FLOAT_EQ(v[1].position.y, 41.5f);

    // Up (1, 0) turns it a quarter: corner (1, 0) goes to the bottom right.
    p.f[2] = 1;
    p.f[3] = 0;
    renderer.MakeQuad2di(v, p.f, TVec3(0, 0, 0), 1);
    EXPECT_FLOAT_EQ(v[1].position.x, 107.5f);
    EXPECT_FLOAT_EQ(v[1].position.y, 57.5f);
    // Corner (0, 0) moves from the top left to the top right, so the turn is clockwise on a screen
    // whose y grows downward.
    EXPECT_FLOAT_EQ(v[0].position.x, 107.5f);
    EXPECT_FLOAT_EQ(v[0].position.y, 41.5f);
}

TEST(ParticleQuadTest, ColoursAreClampedAndTheSystemAlphaScalesTheAlphaByte) {
    T2dParticleRenderer renderer;
    TParticle p;
    p.f[5] = 2;
    p.f[6] = -1;
    p.f[7] = 0.5f;
    p.f[8] = 1.5f;
    TTransformedLitVert v[4];
    renderer.MakeQuad2di(v, p.f, TVec3(0, 0, 0), 1);
    // 2 and 1.5 are held to 1 and become 255, and -1 is held to 0. The 0.5 gives 127.5, which is
    // cut to 127 rather than rounded.
    EXPECT_EQ(v[0].diffuse, TColor32(255, 0, 127, 255));
    p.f[8] = 0.8f;
    renderer.MakeQuad2di(v, p.f, TVec3(0, 0, 0), 0.5f);
    // The alpha is cut to a byte before the system alpha is applied, then cut again: 0.8 gives
    // 204, and half of that is 102. The expected value repeats both casts in that order.
    EXPECT_EQ(v[3].diffuse.Alpha(), (unsigned char)(float((unsigned char)(0.8f * 255)) * 0.5f));
    // A system alpha above 1 counts as 1, so the particle's own 204 comes through unchanged.
    renderer.MakeQuad2di(v, p.f, TVec3(0, 0, 0), 7);
    EXPECT_EQ(v[3].diffuse.Alpha(), (unsigned char)(0.8f * 255));
}

TEST(ParticleQuadTest, SharedBuffersLiveWithTheLastRenderer) {
    // The buffer is shared by all renderers, so this holds only if the tests run before it have
    // destroyed theirs.
    ASSERT_EQ(T2dParticleRenderer::GetSharedBufferSize(), 0u);
    std::list<float*> one;
    TParticle p;
    one.push_back(p.f);
    auto* a = new T2dParticleRenderer;
    auto* b = new T2dParticleRenderer;
    a->Draw(TVec3(0, 0, 0), 1, one, 10);
    EXPECT_EQ(T2dParticleRenderer::GetSharedBufferSize(), 80u);
    delete a;
    // The buffer grew when a drew, and b has drawn nothing, yet b being alive is enough to keep
    // it.
    EXPECT_EQ(T2dParticleRenderer::GetSharedBufferSize(), 80u);
    delete b;
    EXPECT_EQ(T2dParticleRenderer::GetSharedBufferSize(), 0u);
}

// One SDL window and GL context for the suite, as the program has.
class ParticleGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument of 0 leaves a value already set in the environment as it is. Both
        // variables have to be in place before the host starts SDL.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Static storage keeps the argument strings valid after this function returns, in case the
        // host holds on to them.
        static char arg0[] = "test_particles";
        static char* argv[] = {arg0, nullptr};
        TRenderer::GetInstance();
        sHost = new TPlatformData(1, argv, false, TPlatformData::kHostSdl);
        // Without a usable display this block is skipped and sHasGL stays false, which makes SetUp
        // skip each test instead of failing it.
        if (sHost->IsHostReady()) {
            sHost->SetDisplay(800, 600, false);
            sHasGL = TGLDisplayHandler::GetInstance()->HasContext();
        }
    }
    static void TearDownTestSuite()
    {
        // The renderer goes first, while the host that set up the display still exists.
        TRenderer::ShutDown();
        delete sHost;
        sHost = nullptr;
        sHasGL = false;
    }
    void SetUp() override
    {
        if (!sHasGL)
            GTEST_SKIP() << "no OpenGL context (run under Xvfb with Mesa)";
    }
    static void BeginFrame()
    {
        TRenderer* r = TRenderer::GetInstance();
        // A failed ASSERT leaves only this helper. The calling test carries on with the failure
        // recorded, so its later checks may fail as well.
        ASSERT_TRUE(r->BeginDraw(false));
        ASSERT_TRUE(r->Begin2d());
        // The black fill gives a known background. Both the pixel checks outside the quad and the
        // count of lit pixels depend on it.
        r->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
    }
    static void EndFrame()
    {
        TRenderer::GetInstance()->End2d();
        TRenderer::GetInstance()->EndDraw(false);
    }
    static std::vector<TColor32> Frame()
    {
        std::vector<TColor32> frame;
        TGLDisplayHandler::GetInstance()->ReadFrame(&frame);
        return frame;
    }
    static TColor32 At(const std::vector<TColor32>& frame, int x, int y)
    {
        // A frame of the wrong size gives a marker colour that matches none of the expected
        // pixels, instead of reading past the end. The coordinates are not checked and have to lie
        // within 800 by 600.
        return frame.size() == 800u * 600u ? frame[size_t(y) * 800 + size_t(x)] : TColor32(0xDEADBEEFu);
    }

    static TPlatformData* sHost;
    static bool sHasGL;
};

TPlatformData* ParticleGLTest::sHost = nullptr;
bool ParticleGLTest::sHasGL = false;

// A 10 by 6 image sits in a 16 by 16 surface; the quad must show the image
// alone, up to its corners.
TEST_F(ParticleGLTest, TextureWhoseSizeIsNoPowerOfTwoFillsItsWholeQuad) {
    boost::shared_ptr<TTexture> texture = SolidTexture(10, 6, TColor32(0, 255, 0, 255));
    ASSERT_TRUE(texture);
    // If the surface were no wider than the image there would be no unused border to leak into the
    // quad, and the test would prove nothing.
    ASSERT_GT(texture->GetTextureData()->mSurfaceWidth, 10u);
    TLuaParticleSystem system;
    system.GetRenderer()->SetTexture(texture);
    // Scale 2 makes the quad 20 by 12. The extra half pixel in the position cancels the quad's own
    // shift, so the edges fall on whole pixels: 400.5 - 10 - 0.5 = 390 and 300.5 - 6 - 0.5 = 294.
    ASSERT_TRUE(system.Init("SetNumParticles( 1 ) pPosition:Init( Vec2( 400.5, 300.5 ) ) pScale:Init( 2 )"));
    system.CreateParticles(1);
    BeginFrame();
    system.Draw(TVec3(0, 0, 0));
    EndFrame();
    std::vector<TColor32> frame = Frame();
    // The quad covers 390..410 by 294..306.
    const int kInside[][2] = {{391, 295}, {408, 295}, {391, 304}, {408, 304}, {400, 300}};
    for (const auto& at : kInside)
        EXPECT_EQ(At(frame, at[0], at[1]), TColor32(0, 255, 0, 255)) << at[0] << ", " << at[1];
    // These two points lie just beyond the right edge at 410 and the bottom edge at 306, so a quad
    // drawn at the surface's size would colour them.
    EXPECT_EQ(At(frame, 412, 300), TColor32(0, 0, 0, 255));
    EXPECT_EQ(At(frame, 400, 308), TColor32(0, 0, 0, 255));
}

TEST_F(ParticleGLTest, EffectDrawnOverSeveralFramesIsSavedAsPngFiles) {
    boost::shared_ptr<TTexture> texture = SolidTexture(8, 8, TColor32(255, 200, 120, 255));
    ASSERT_TRUE(texture);
    TTestLocus locus;
    locus.mPoint = TVec2(400, 300);
    TLuaParticleSystem system;
    TLuaParticleSystem::Random().Seed(21);
    system.GetRenderer()->SetTexture(texture);
    system.RegisterDataSource("dLocus", &locus);
    ASSERT_TRUE(system.Init("SetNumParticles( 300 ) SetBlendMode( kBlendAdditiveAlpha ) RequireVelocity() "
                            "gActive = true "
                            "pPosition:Init( dLocus ) pVelocity:Init( f2dRadius( fRange( 60, 200 ) ) ) "
                            "pColor:Init( Color( 1, 1, 1, 1 ) ) "
                            "pPosition:Anim( pPosition + fTimeScale( pVelocity ) ) "
                            "pColor:Anim( pColor - fTimeScale( Color( 0, 0, 0, 0.8 ) ) ) "
                            "Anim( fExpire( fLess( pColor[ 4 ], 0 ) ) ) "
                            "function Update( s ) if gActive then CreateParticles( 40 ) end end"));
    std::string folder = std::string(ZV_BUILD_DIR) + "/particle-frames";
    // The result is ignored because the folder may be left from an earlier run. If it can't be
    // made, saving the first frame fails below.
    mkdir(folder.c_str(), 0755);
    int litBefore = 0;
    for (int i = 0; i < 6; ++i) {
        // The effect's Update reads gActive on each call, so emission ends with this frame while
        // the particles already made go on moving.
        if (i == 3)
            system.DoLuaString("gActive = false");
        system.Update(50);
        BeginFrame();
        system.Draw(TVec3(0, 0, 0));
        EndFrame();
        std::string path = folder + "/dust" + std::to_string(i) + ".png";
        ASSERT_TRUE(ZvSaveFramePng(path.c_str())) << path;
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_GT(st.st_size, 100);
        std::vector<TColor32> frame = Frame();
        int lit = 0;
        // The background has no red and the texture has full red, so any red at all marks a pixel
        // that a particle touched.
        for (const TColor32& c : frame)
            lit += c.Red() > 0;
        EXPECT_GT(lit, 0) << "frame " << i;
        // The burst spreads out from the locus while it is emitted.
        if (i > 0 && i < 3) {
            EXPECT_GT(lit, litBefore) << "frame " << i;
        }
        litBefore = lit;
    }
    // Updates 0, 1 and 2 make 40 particles each. Six updates of 50 ms take at most 0.3 * 0.8 =
    // 0.24 off an alpha of 1, so none has expired yet.
    EXPECT_EQ(system.GetCount(), 120);
    EXPECT_EQ(TRenderer::GetInstance()->GetTextureSquareFlag(), true);
}
