// Helpers of the render tests: the SDL host and GL context of the run, frames and read-backs.
#include "RenderTestSupport.h"

#include "platform/TPlatformData.h"

#include <cstdlib>
#include <cstring>

namespace rendertest {

namespace {

// Both are set in SetUp, which googletest runs before the first test and after static
// initialisation, so they are not usable from static initialisers.
TPlatformData* sHost = nullptr;
bool sHasGL = false;

// One window and context for the whole run, as the program has.
class TGLEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The last argument 0 keeps a value already set in the environment, so a run can choose
        // another driver. Both must be set before the host is created, since SDL and Mesa read
        // them when they start up.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Static and writable, with the closing null that argv has in main, so the array stays
        // valid for the whole run.
        static char arg0[] = "test_render";
        static char* argv[] = {arg0, nullptr};
        TRenderer::GetInstance();
        sHost = new TPlatformData(1, argv, false, TPlatformData::kHostSdl);
        // Leaving here keeps sHasGL false, and tests that start with ZV_REQUIRE_GL are skipped.
        // sHost stays set, so ask HasGL and not whether Host() is null.
        if (!sHost->IsHostReady())
            return;
        sHost->SetDisplay(800, 600, false);
        sHasGL = TGLDisplayHandler::GetInstance()->HasContext();
    }
    void TearDown() override
    {
        // The renderer goes first, while the host and its window still exist.
        TRenderer::ShutDown();
        delete sHost;
        sHost = nullptr;
    }
};

::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new TGLEnvironment);

}  // namespace

TPlatformData* Host() {
    return sHost;
}

bool HasGL() {
    return sHasGL;
}

TRenderer* R() {
    return TRenderer::GetInstance();
}

void BeginFrame(const TColor& clear) {
    // ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
    // failure here does not by itself end the calling test.
    ASSERT_TRUE(R()->BeginDraw(false));
    ASSERT_TRUE(R()->Begin2d());
    R()->FillRect(TURect(0, 0, 800, 600), clear, boost::shared_ptr<TTexture>());
}

void EndFrame() {
    R()->End2d();
    R()->EndDraw(false);
}

std::vector<TColor32> Frame() {
    std::vector<TColor32> frame;
    TGLDisplayHandler::GetInstance()->ReadFrame(&frame);
    return frame;
}

TColor32 At(const std::vector<TColor32>& frame, int x, int y) {
    // A point off the screen or a frame of the wrong size gives a marker word instead of a bad
    // read. Its alpha is 0xDE, 222, so it does not pass as an opaque colour at small tolerances.
    if (x < 0 || y < 0 || x >= 800 || y >= 600 || frame.size() != 800u * 600u)
        return TColor32(0xDEADBEEFu);
    return frame[size_t(y) * 800 + size_t(x)];
}

bool Near(TColor32 got, TColor32 want, int tolerance) {
    // Channels are compared one byte at a time: 0xFF7F7F7F and 0xFF808080 differ by 1 in each
    // colour and match, though the words are far apart.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((got.Word() >> shift) & 255), b = int((want.Word() >> shift) & 255);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

std::vector<TColor32> TexturePixels(const boost::shared_ptr<TTexture>& texture) {
    std::vector<TColor32> out;
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    // A null texture or a failed lock gives an empty vector, so check the size before indexing.
    if (!texture || !texture->Lock(&pixels, &pitch))
        return out;
    unsigned int w = texture->GetWidth(), h = texture->GetHeight();
    // The pitch counts pixels, not bytes, and may exceed the width; copying row by row drops the
    // padding.
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
            out.push_back(pixels[size_t(y) * pitch + x]);
    // Unlocking uploads again; with alpha on nothing changes.
    texture->Unlock();
    return out;
}

boost::shared_ptr<TTexture> MakeTexture(int w, int h, bool alpha, uint32_t (*pixel)(int x, int y)) {
    boost::shared_ptr<TTexture> texture = TTexture::Create(unsigned(w), unsigned(h), alpha);
    if (!texture)
        return texture;
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    // A texture that cannot be filled is returned as null, so callers have one failure to test
    // for.
    if (!texture->Lock(&pixels, &pitch))
        return boost::shared_ptr<TTexture>();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + size_t(x)] = TColor32(pixel(x, y));
    texture->Unlock();
    return texture;
}

boost::shared_ptr<TTexture> SolidTexture(int w, int h, TColor32 color, bool alpha) {
    boost::shared_ptr<TTexture> texture = TTexture::Create(unsigned(w), unsigned(h), alpha);
    if (!texture)
        return texture;
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    if (!texture->Lock(&pixels, &pitch))
        return boost::shared_ptr<TTexture>();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + size_t(x)] = color;
    texture->Unlock();
    return texture;
}

void Quad(TTransformedLitVert* v, float x1, float y1, float x2, float y2, TColor32 color, float u1, float v1,
          float u2, float v2) {
    // The corners run top-left, top-right, bottom-right, bottom-left, the order a triangle fan
    // needs. For 0, 0, 100, 100 they are (0, 0), (100, 0), (100, 100), (0, 100). The caller
    // provides room for four vertices.
    float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
    for (int i = 0; i < 4; ++i) {
        v[i] = TTransformedLitVert();
        v[i].position = TVec3(xs[i], ys[i], 0.1f);
        v[i].rhw = 0.5f;
        v[i].diffuse = color;
        v[i].specular = TColor32(0, 0, 0, 255);
        v[i].uv = TVec2(us[i], vs[i]);
    }
}

}  // namespace rendertest
