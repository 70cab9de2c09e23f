// Sprites drawn with GL under Xvfb: pixel hit tests, refused pick targets, frame transforms and an animation saved frame by frame as PNGs.
#include "AnmWriter.h"
#include "SpriteTestSupport.h"

#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "render/ZvSaveFrame.h"
#include "sprite/TAnimatedSprite.h"
#include "sprite/TAnimatedTexture.h"

#include <png.h>

#include <cstdlib>

using namespace spritetest;

namespace {

// Draws sprites through the real GL renderer and checks the pixels that come back. Drawing tests
// wrap their calls in BeginFrame() and EndFrame(), then read the result with Frame() or from a
// saved PNG and compare colours with Near(). Hit tests are the exception: they must run outside a
// frame, because they are refused inside one. The suite shares one world and skips its tests when
// there is no GL context.
typedef boost::shared_ptr<TSprite> TSpriteRef;
typedef boost::shared_ptr<TAnimatedSprite> TAnimSpriteRef;

const uint32_t kCells[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
const uint32_t kBackground = 0xFF404040u;

uint32_t Cells(int x, int) {
    return kCells[(x / 16) & 3];
}

TRenderer* R() {
    return TRenderer::GetInstance();
}

// A failed ASSERT here leaves only this function, so the calling test carries on and its later
// checks fail as well.
void BeginFrame() {
    ASSERT_TRUE(R()->BeginDraw(false));
    ASSERT_TRUE(R()->Begin2d());
    // Covers the whole 800 by 600 display with the grey of kBackground, so pixels that no sprite
    // touches have a known colour.
    R()->FillRect(TURect(0, 0, 800, 600), TColor(0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1), boost::shared_ptr<TTexture>());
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

// An outside point or a frame of the wrong size returns a marker colour, which matches none of the
// colours expected here. The check then fails without reading past the vector.
uint32_t At(const std::vector<TColor32>& frame, int x, int y) {
    if (x < 0 || y < 0 || x >= 800 || y >= 600 || frame.size() != 800u * 600u)
        return 0xDEADBEEFu;
    return frame[size_t(y) * 800 + size_t(x)].Word();
}

bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
    // The shifts 0, 8 and 16 cover blue, green and red; alpha is not compared. With tolerance 3,
    // 0x40 matches 0x43 but not 0x44.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance)
            return false;
    return true;
}

// A saved PNG as 0xAARRGGBB words, top row first; empty when unreadable.
std::vector<uint32_t> ReadPng(const std::string& path, int* w, int* h) {
    std::vector<uint32_t> out;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // On a little-endian machine the bytes B, G, R, A read back as one 0xAARRGGBB word.
    image.format = PNG_FORMAT_BGRA;
    out.resize(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        out.clear();
        return out;
    }
    *w = int(image.width);
    *h = int(image.height);
    return out;
}

// A texture whose left half is clear and right half opaque white.
boost::shared_ptr<TTexture> HalfClear(int w, int h) {
    boost::shared_ptr<TTexture> texture = TTexture::Create(unsigned(w), unsigned(h), true);
    TColor32* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch))
        return boost::shared_ptr<TTexture>();
    // The pitch counts pixels, not bytes, as it indexes a TColor32 array. It may differ from the
    // width, so rows are stepped by pitch.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + size_t(x)] = TColor32(x < w / 2 ? 0x00000000u : 0xFFFFFFFFu);
    texture->Unlock();
    return texture;
}

class SpriteDraw : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sWorld = new World;
        // Returning quietly leaves HasGL() to decide: SetUp() then skips each test instead of
        // failing the suite.
        if (!sWorld->Start(true))
            return;
        AddFile("anim/sheet.png", SheetPng(64, 16, &Cells));
        // Only the first frame gives a registration point; the other two inherit (8, 8), so all
        // three are centred on the sprite's position.
        AddFile("anim/three.xml",
                "<sequence name=\"s\"><img name=\"sheet.png\"/><framelist>"
                "<frame x=\"0\" w=\"16\" h=\"16\" regx=\"8\" regy=\"8\"/>"
                "<frame x=\"16\" w=\"16\" h=\"16\"/><frame x=\"32\" w=\"16\" h=\"16\"/></framelist></sequence>");
    }
    static void TearDownTestSuite()
    {
        delete sWorld;
        sWorld = nullptr;
    }
    void SetUp() override
    {
        if (!sWorld->HasGL())
            GTEST_SKIP() << "no OpenGL context (run under Xvfb with Mesa)";
    }
    static World* sWorld;
};

World* SpriteDraw::sWorld = nullptr;

}  // namespace

TEST_F(SpriteDraw, HitTestsReadTheAlphaUnderThePointThroughTheTree) {
    TSpriteRef s = TSprite::Create(0, HalfClear(20, 20));
    ASSERT_TRUE(s->GetTexture());
    s->mDrawSpec.mMatrix.m[2][0] = 100;
    s->mDrawSpec.mMatrix.m[2][1] = 100;
    TDrawSpec origin(TVec2(0, 0));
    // The 20 by 20 texture is centred on (100, 100) and spans x 90 to 110: clear up to 100, opaque
    // from there. That puts 95 in the clear half, 105 in the opaque half and 115 outside.
    struct {
        TPoint p;
        int threshold;
        bool hit;
    } cases[] = {
        {{95, 100}, 1, false},   // clear pixel inside the rectangle
        {{95, 100}, 0, true},    // any alpha reaches 0
        {{95, 100}, -1, true},   // rectangle only
        {{105, 100}, 255, true}, // opaque pixel
        {{115, 100}, -1, false}, // outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " threshold " << c.threshold);
        EXPECT_EQ(s->HitTest(c.p, origin, c.threshold), c.hit);
    }
    // An opaque child over the clear half: hit through the tree, not at depth 0.
    TSpriteRef child = TSprite::Create(1, HalfClear(20, 20));
    // The child's centre is at x 92, so its opaque half covers 92 to 102. The point 93 therefore
    // lies on the child's opaque part and the parent's clear part.
    child->mDrawSpec.mMatrix.m[2][0] = -8;
    s->AddChild(child);
    EXPECT_TRUE(s->HitTest(TPoint(93, 100), origin, 128));
    // Depth 0 limits the test to the parent, whose pixel there is clear.
    EXPECT_FALSE(s->HitTest(TPoint(93, 100), origin, 128, 0));
    // The parent spec moves the test with the tree.
    EXPECT_TRUE(s->HitTest(TPoint(155, 100), TDrawSpec(TVec2(50, 0)), 128));
    // The target made for the hit tests is kept afterwards rather than freed after each call.
    EXPECT_TRUE(TSprite::HasPickTarget());
}

TEST_F(SpriteDraw, AHitTestDuringAFrameIsRefusedAndDrawsNothing) {
    TSpriteRef s = TSprite::Create(0, HalfClear(20, 20));
    s->mDrawSpec.mMatrix.m[2][0] = 100;
    s->mDrawSpec.mMatrix.m[2][1] = 100;
    BeginFrame();
    // The point is on the opaque half and would hit at any other time, so false can only mean that
    // the test was refused.
    EXPECT_FALSE(s->HitTest(TPoint(105, 100), TDrawSpec(TVec2(0, 0)), 1));
    EXPECT_TRUE(R()->In2d());  // the frame's own state is untouched
    EndFrame();
    std::vector<TColor32> frame = Frame();
    // The sprite's opaque half would show here as white if the refused test had drawn into the
    // frame.
    EXPECT_TRUE(Near(At(frame, 105, 100), kBackground));
    EXPECT_TRUE(Near(At(frame, 1, 1), kBackground));
    // Outside the frame the same test works.
    EXPECT_TRUE(s->HitTest(TPoint(105, 100), TDrawSpec(TVec2(0, 0)), 1));
}

TEST_F(SpriteDraw, AnAnimatedSpriteDrawnFrameByFrameMatchesTheExpectedPngs) {
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/three.xml"));
    s->mDrawSpec.mMatrix.m[2][0] = 400;
    s->mDrawSpec.mMatrix.m[2][1] = 300;
    // A second sprite on the same texture shows its own frame beside it.
    TAnimSpriteRef still = TAnimatedSprite::Create();
    ASSERT_TRUE(still->Init("anim/three.xml"));
    // Both sprites use one cached texture, which has a single current frame. The blue cell must
    // stay blue while the other sprite advances.
    still->SetCurrentFrame(2);
    still->mDrawSpec.mMatrix.m[2][0] = 100;
    still->mDrawSpec.mMatrix.m[2][1] = 100;
    // The file has no script, so the default one plays: three frames of 60 ms each.
    s->Play("DoAnim");
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        BeginFrame();
        s->Draw(TDrawSpec(TVec2(0, 0)));
        still->Draw(TDrawSpec(TVec2(0, 0)));
        EndFrame();
        std::string path = sWorld->Dir() + "/frame" + std::to_string(step) + ".png";
        // Saved after EndFrame(), so the PNG shows the finished frame.
        ASSERT_TRUE(ZvSaveFramePng(path.c_str()));
        int w = 0, h = 0;
        std::vector<uint32_t> png = ReadPng(path, &w, &h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        // Expected: the background, the frame's cell at 392..408 x 292..308
        // (registration point 8, 8), and the still sprite's blue at 92..108.
        int wrong = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                bool inMoving = x >= 392 && x < 408 && y >= 292 && y < 308;
                bool inStill = x >= 92 && x < 108 && y >= 92 && y < 108;
                // Skips a band two pixels wide around each sprite: columns 391, 392, 407 and 408
                // for the moving one, and the matching rows.
                bool edge = (x >= 391 && x <= 408 && y >= 291 && y <= 308 && !(x > 392 && x < 407 && y > 292 && y < 307)) ||
                            (x >= 91 && x <= 108 && y >= 91 && y <= 108 && !(x > 92 && x < 107 && y > 92 && y < 107));
                if (edge)
                    continue;  // filtering may blend the border pixels
                // Frame n shows cell n of the sheet, so the step number also picks the expected
                // colour.
                uint32_t want = inMoving ? kCells[step] : inStill ? kCells[2] : kBackground;
                if (!Near(png[size_t(y) * 800 + size_t(x)], want))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Moves to the next frame only after the current one is checked. The third call reaches
        // 180 ms, when the script is over and IsPlaying() must be false.
        Advance(60);
    }
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SpriteDraw, AFrameTransformShapesTheFrameWithoutMovingTheSprite) {
    TAnmFile f;
    f.image = "sheet.png";
    f.xform[0] = 1;  // a sheet-level transform: frames' own transforms apply
    TAnmFrame frame;
    frame.w = 16;
    frame.h = 16;
    // Selects the green cell, so the checks below look for kCells[1].
    frame.x = 16;
    frame.xform[0] = 2;
    frame.xform[3] = 2;
    f.frames = {frame};
    AddFile("anim/scaled.anm", WriteAnm(f));
    TAnimSpriteRef s = TAnimatedSprite::Create();
    ASSERT_TRUE(s->Init("anim/scaled.anm"));
    s->mDrawSpec.mMatrix.m[2][0] = 200;
    s->mDrawSpec.mMatrix.m[2][1] = 150;
    BeginFrame();
    s->Draw(TDrawSpec(TVec2(0, 0)));
    EndFrame();
    std::vector<TColor32> px = Frame();
    // Registration point 0, 0 stays at the sprite's position; the frame doubles.
    EXPECT_TRUE(Near(At(px, 201, 151), kCells[1]));
    // Doubled from the corner (200, 150), the frame reaches 232 by 182. So (230, 180) is inside
    // and (233, 183) is outside.
    EXPECT_TRUE(Near(At(px, 230, 180), kCells[1]));
    EXPECT_TRUE(Near(At(px, 199, 149), kBackground));
    EXPECT_TRUE(Near(At(px, 233, 183), kBackground));
    // If the transform also scaled the position, the frame would start at (400, 300) and cover
    // this point.
    EXPECT_TRUE(Near(At(px, 401, 301), kBackground));
}

// Uses its own world because the test has to stop it, which would break the shared one.
TEST(SpritePickTarget, IsReleasedAtShutDownWhileTheContextExists) {
    World world;
    if (!world.Start(true) || !world.HasGL())
        GTEST_SKIP() << "no OpenGL context (run under Xvfb with Mesa)";
    TSpriteRef s = TSprite::Create(0, HalfClear(8, 8));
    // Called only for its effect of creating the pick target; the result does not matter here.
    s->HitTest(TPoint(2, 0), TDrawSpec(TVec2(0, 0)), 1);
    ASSERT_TRUE(TSprite::HasPickTarget());
    // The sprite is still held at this point, so the release must come from the shutdown and not
    // from the last sprite going away.
    world.Stop();
    EXPECT_FALSE(TSprite::HasPickTarget());
    s.reset();
}
