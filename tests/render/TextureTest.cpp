// Textures by name: extension retries, options, handles, masks, size limits, the cache; and sprites drawn from a TDrawSpec.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"

#include "assets/TAssetManager.h"
#include "render/TDrawSpec.h"
#include "render/TGLTextureData.h"
#include "render/TTextureData.h"

#include <cinttypes>
#include <cmath>

using namespace rendertest;

namespace {

// Encodes small images in memory, registers them under a name and asks TTexture for that name,
// then checks the handle, surface flags, sizes and pixels that come out. A cached texture lives as
// long as someone holds it, so the tests keep their pointers and mostly use a name prefix of their
// own. The sprite tests draw a 4 by 4 picture of four colours and sample the frame where each
// quadrant should be. Image size and surface size are separate things here: pixels of a locked
// surface are indexed by its pitch, those of TexturePixels by the image width.
std::string Png(int w, int h, int colorType, uint16_t r, uint16_t g, uint16_t b, uint16_t a = 255) {
    imgfix::TPngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = colorType;
    s.pixel = [=](int, int, uint16_t* c) {
        c[0] = r;
        c[1] = g;
        c[2] = b;
        c[3] = a;
    };
    return imgfix::EncodePng(s);
}

// All three channels get the same value, so the picture is one flat grey. JPEG is lossy and the
// decoded level may differ a little, which is why the mask test compares with a tolerance.
std::string Jpeg(int w, int h, uint8_t grey) {
    return imgfix::EncodeJpeg(w, h, false, false, [=](int, int, uint8_t* c) { c[0] = c[1] = c[2] = grey; });
}

// Quadrants of a 4 by 4 sprite: red, green / blue, white.
uint32_t Quadrants(int x, int y) {
    if (y < 2)
        return x < 2 ? 0xFFFF0000u : 0xFF00FF00u;
    return x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

const TColor32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

}  // namespace

TEST(TextureName, NameWithoutExtensionTriesPngThenJpg) {
    imgfix::AddMemoryImage("gfx/logo.jpg", Jpeg(30, 20, 128));
    boost::shared_ptr<TTexture> logo = TTexture::Get("gfx/logo", 0);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetWidth(), 30u);
    // The handle is built from the name as it was asked for, without the extension that was found
    // by trying.
    EXPECT_EQ(TTexture::InternalGet("gfx/logo:tex"), logo);
    imgfix::AddMemoryImage("gfx/both.png", Png(5, 5, 2, 1, 2, 3));
    imgfix::AddMemoryImage("gfx/both.jpg", Jpeg(7, 7, 9));
    boost::shared_ptr<TTexture> both = TTexture::Get("gfx/both", 0);
    ASSERT_TRUE(both);
    // The two files differ in size, so width 5 shows that the PNG was taken although a JPEG was
    // there too.
    EXPECT_EQ(both->GetWidth(), 5u);
    // A name with an extension is not retried with another.
    EXPECT_FALSE(TTexture::Get("gfx/logo.png", 0));
    EXPECT_FALSE(TTexture::Get("gfx/nothing", 0));
    // Options pass through the retries.
    boost::shared_ptr<TTexture> simple = TTexture::Get("gfx/logo?simple", 0);
    ASSERT_TRUE(simple);
    EXPECT_TRUE(simple->IsSimple());
}

TEST(TextureName, OptionsAfterTheLastQuestionMarkSetSurfaceFlags) {
    imgfix::AddMemoryImage("opt/rgb.png", Png(12, 6, 2, 10, 20, 30));
    // Options written in the name stay part of the handle as text, while the numeric flags add
    // their own marks: 1 gives ":m" and 2 gives ":a". So "?alpha" and flag 2 both ask for alpha
    // but have different cache entries.
    struct {
        const char* name;
        unsigned flags;
        const char* handle;
        uint32_t set, clear;
    } cases[] = {
        {"opt/rgb.png", 0, "opt/rgb.png:tex", 0, TTextureData::kAlpha | TTextureData::kSimple},
        {"opt/rgb.png?mipmap", 1, "opt/rgb.png?mipmap:m:tex", TTextureData::kMipmapped, TTextureData::kAlpha},
        {"opt/rgb.png?alpha", 0, "opt/rgb.png?alpha:tex", TTextureData::kAlpha, TTextureData::kAlphaFromFile},
        {"opt/rgb.png?simple", 0, "opt/rgb.png?simple:tex", TTextureData::kSimple, TTextureData::kSoftware},
        {"opt/rgb.png?slow", 0, "opt/rgb.png?slow:tex", TTextureData::kSimple | TTextureData::kSoftware, 0},
        {"opt/rgb.png?alpha,mipmap", 0, "opt/rgb.png?alpha,mipmap:tex", TTextureData::kAlpha | TTextureData::kMipmapped, 0},
        {"opt/rgb.png", 2, "opt/rgb.png:a:tex", TTextureData::kAlpha, 0},
    };
    // Keeps all textures alive, so the entries are in the cache together. Held by t alone, each
    // would leave at the end of its round, and a row that wrongly shared another's entry could go
    // unnoticed.
    std::vector<boost::shared_ptr<TTexture>> keep;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<TTexture> t = TTexture::Get(c.name, c.flags);
        ASSERT_TRUE(t);
        keep.push_back(t);
        EXPECT_EQ(TTexture::InternalGet(c.handle), t);
        TTextureData* d = t->GetTextureData();
        // Compared with the whole mask, not with zero, since some rows ask for two flags and both
        // must be there.
        EXPECT_EQ(d->mFlags & c.set, c.set);
        EXPECT_EQ(d->mFlags & c.clear, 0u);
        // The options are not cut off: the file name is the full text that was passed to Get.
        EXPECT_EQ(d->mFileName, str(c.name));
        EXPECT_EQ(t->GetWidth(), 12u);
    }
}

TEST(TextureName, BackslashesBecomeSlashesInTheHandleAndTheFileName) {
    imgfix::AddMemoryImage("a/b.png", Png(3, 3, 6, 1, 1, 1, 9));
    boost::shared_ptr<TTexture> t = TTexture::Get("a\\b.png", 2);
    ASSERT_TRUE(t);
    EXPECT_EQ(TTexture::InternalGet("a/b.png:a:tex"), t);
    // Flag 3 is 1 and 2 together; the alpha mark comes before the mipmap mark.
    EXPECT_EQ(TTextureData::TextureHandle(str("x\\y\\z"), 3), str("x/y/z:a:m:tex"));
    // The first ":m" is the mask's name and the second is the mark of flag 1. The mask always sits
    // between the image name and the marks.
    EXPECT_EQ(TTextureData::TextureHandle(str("c"), str("m"), 1), str("c:m:m:tex"));
}

TEST(TextureLoad, SidesOver1024FailUnlessTheNameAsksForASoftwareSurface) {
    // The limit is inclusive: a side of 1024 still loads, 1025 does not.
    imgfix::AddMemoryImage("big/wide.png", Png(1500, 10, 0, 50, 0, 0));
    imgfix::AddMemoryImage("big/edge.png", Png(1024, 4, 0, 50, 0, 0));
    imgfix::AddMemoryImage("big/over.png", Png(1025, 4, 0, 50, 0, 0));
    EXPECT_FALSE(TTexture::Get("big/wide.png", 0));
    // The options give this request a handle of its own, so the failed request for the plain name
    // does not stand in its way.
    boost::shared_ptr<TTexture> slow = TTexture::Get("big/wide.png?slow", 0);
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->GetTextureData()->HasFlag(TTextureData::kSoftware));
    EXPECT_EQ(slow->GetWidth(), 1500u);
    EXPECT_TRUE(TTexture::Get("big/edge.png", 0));
    EXPECT_FALSE(TTexture::Get("big/over.png", 0));
}

TEST(TextureLoad, SizesThatAreNotPowersOfTwoGetSquarePowerOfTwoSurfaces) {
    imgfix::AddMemoryImage("npot/a.png", Png(300, 200, 2, 1, 2, 3));
    imgfix::AddMemoryImage("npot/b.png", Png(256, 256, 2, 1, 2, 3));
    imgfix::AddMemoryImage("npot/c.jpg", Jpeg(1, 1, 5));
    boost::shared_ptr<TTexture> a = TTexture::Get("npot/a.png"), b = TTexture::Get("npot/b.png"),
                                c = TTexture::Get("npot/c.jpg");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetWidth(), 300u);
    EXPECT_EQ(a->GetHeight(), 200u);
    // The surface side is the next power of two from the longer image side, used both ways: 300 by
    // 200 needs 512 by 512. A side that already is a power of two stays, as 256 does, and a 1 by 1
    // image keeps a surface of 1.
    EXPECT_EQ(a->GetTextureData()->mSurfaceWidth, 512u);
    EXPECT_EQ(a->GetTextureData()->mSurfaceHeight, 512u);
    EXPECT_EQ(b->GetTextureData()->mSurfaceWidth, 256u);
    EXPECT_EQ(c->GetTextureData()->mSurfaceWidth, 1u);
    boost::shared_ptr<TTexture> blank = TTexture::Create(300, 200, true);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->GetInternalSize(), std::make_pair(512u, 512u));
    // The offsets are half of the unused space: (512 - 300) / 2 = 106 and (512 - 200) / 2 = 156.
    EXPECT_EQ(blank->GetTextureData()->mOffsetX, 106u);
    EXPECT_EQ(blank->GetTextureData()->mOffsetY, 156u);
}

TEST(TextureLoad, PixelsComeThroughAsBgraWordsWithAlphaFromTheFile) {
    ZV_REQUIRE_GL();
    imgfix::AddMemoryImage("px/rgba.png", Png(3, 2, 6, 200, 100, 50, 25));
    imgfix::AddMemoryImage("px/rgb.png", Png(3, 2, 2, 200, 100, 50));
    boost::shared_ptr<TTexture> rgba = TTexture::Get("px/rgba.png"), rgb = TTexture::Get("px/rgb.png");
    ASSERT_TRUE(rgba && rgb);
    EXPECT_TRUE(rgba->HasAlpha());
    EXPECT_FALSE(rgb->HasAlpha());
    // Index 5 is the last pixel of the 3 by 2 image, 1 * 3 + 2, so the second row must have been
    // read correctly too.
    EXPECT_EQ(TexturePixels(rgba)[5].Word(), imgfix::Bgra(200, 100, 50, 25));
    EXPECT_EQ(TexturePixels(rgb)[5].Word(), imgfix::Bgra(200, 100, 50, 255));
    // Flag 4 shares the entry of flag 0: the first request decided.
    EXPECT_EQ(TTexture::Get("px/rgba.png", 4), rgba);
    // Unlocking a texture without alpha makes every pixel opaque.
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(rgb->Lock(&p, &pitch));
    // The pitch is that of the surface, 4 for an image 3 wide, so it must be used to step from row
    // to row.
    EXPECT_EQ(pitch, 4u);
    // The alpha of 0 written here comes back as 255 after Unlock.
    p[0] = TColor32(1, 2, 3, 0);
    rgb->Unlock();
    EXPECT_EQ(TexturePixels(rgb)[0].Word(), imgfix::Bgra(1, 2, 3, 255));
    // Without a place for the pixel pointer the lock is refused, so no Unlock follows.
    EXPECT_FALSE(rgb->Lock(nullptr, &pitch));
}

TEST(TextureLoad, MaskRedBecomesAlphaWhenTheBlocksMatch) {
    ZV_REQUIRE_GL();
    imgfix::AddMemoryImage("m/color.png", Png(8, 8, 2, 10, 20, 30));
    imgfix::AddMemoryImage("m/mask.png", Png(8, 8, 2, 77, 0, 0));
    imgfix::AddMemoryImage("m/maskjpg.jpg", Jpeg(8, 8, 128));
    imgfix::AddMemoryImage("m/bigmask.png", Png(16, 16, 2, 77, 0, 0));
    boost::shared_ptr<TTexture> merged = TTexture::GetMerged("m/color.png", "m/mask.png");
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->HasAlpha());
    // Colour comes from the first image and alpha from the red channel of the second, here 77.
    EXPECT_EQ(TexturePixels(merged)[9].Word(), imgfix::Bgra(10, 20, 30, 77));
    EXPECT_EQ(TTexture::InternalGet("m/color.png:m/mask.png:tex"), merged);
    // A mask without extension is retried with ".jpg", then ".png".
    boost::shared_ptr<TTexture> retried = TTexture::GetMerged("m/color.png", "m/maskjpg");
    ASSERT_TRUE(retried);
    EXPECT_NEAR(TexturePixels(retried)[0].Alpha(), 128, 3);
    // A mask of another block size is decoded but not merged.
    boost::shared_ptr<TTexture> unmerged = TTexture::GetMerged("m/color.png", "m/bigmask.png");
    ASSERT_TRUE(unmerged);
    // The texture still counts as having alpha, but with nothing merged into it the pixels stay
    // opaque.
    EXPECT_TRUE(unmerged->HasAlpha());
    EXPECT_EQ(TexturePixels(unmerged)[0].Alpha(), 255);
    EXPECT_FALSE(TTexture::GetMerged("m/color.png", "m/missing.png"));
    // A mask that cannot be found fails the whole request, with an extension or after both
    // retries. The image is not handed out without it.
    EXPECT_FALSE(TTexture::GetMerged("m/color.png", "m/missing"));
}

TEST(TextureLoad, CorruptFilesGiveNoTexture) {
    std::string good = Png(16, 16, 6, 1, 2, 3, 4);
    imgfix::AddMemoryImage("bad/cut.png", good.substr(0, good.size() / 2));
    imgfix::AddMemoryImage("bad/empty.png", "");
    imgfix::AddMemoryImage("bad/cmyk.jpg", imgfix::EncodeJpeg(8, 8, false, true, [](int, int, uint8_t* c) { c[0] = c[1] = c[2] = 1; }));
    std::string jpg = Jpeg(32, 32, 7);
    imgfix::AddMemoryImage("bad/cut.jpg", jpg.substr(0, jpg.size() / 2));
    // The bytes are a valid PNG, so the refusal must come from the extension.
    imgfix::AddMemoryImage("bad/other.gif", good);
    for (const char* name : {"bad/cut.png", "bad/empty.png", "bad/cmyk.jpg", "bad/cut.jpg", "bad/other.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TTexture::Get(name, 0));
        // A failed load must not leave an entry behind, or later requests would find it under the
        // handle.
        EXPECT_FALSE(TTexture::InternalGet(TTextureData::TextureHandle(str(name), 0)));
    }
}

TEST(TextureCache, TheSameNameGivesTheSameTextureWhileItLives) {
    imgfix::AddMemoryImage("cache/one.png", Png(4, 4, 6, 1, 2, 3, 4));
    boost::shared_ptr<TTexture> a = TTexture::Get("cache/one.png");
    boost::shared_ptr<TTexture> b = TTexture::Get("cache/one.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // Flag 1 adds a mark to the handle and so gives a second texture from the same file. It has no
    // owner beyond this statement.
    EXPECT_NE(TTexture::Get("cache/one.png", 1), a);
    a.reset();
    // Both pointers share one texture, so the entry goes when the second of them is released.
    b.reset();
    EXPECT_FALSE(TTexture::InternalGet("cache/one.png:tex"));
    // The file itself is still registered, so the name can be loaded again.
    EXPECT_TRUE(TTexture::Get("cache/one.png"));
}

TEST(TextureCache, BlankTexturesAreNamedByTheirWholeAddressAndLeaveTheCacheWithTheirLastOwner) {
    boost::shared_ptr<TTexture> t = TTexture::Create(8, 8, true);
    ASSERT_TRUE(t);
    // Sixteen hex digits of a 64-bit address, six characters of suffix and the end mark make 23,
    // well within the buffer.
    char want[64];
    snprintf(want, sizeof want, "%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(t.get()));
    EXPECT_EQ(t->GetHandle(), str(want));
    EXPECT_EQ(TTexture::InternalGet(want), t);
    // Counted while t still lives, so exactly one entry must go with it.
    size_t before = TAssetManager::GetInstance()->GetEntryCount();
    t.reset();
    EXPECT_EQ(TAssetManager::GetInstance()->GetEntryCount(), before - 1);
    EXPECT_FALSE(TTexture::InternalGet(want));
}

// Gives each test a fresh sprite whose quadrants are red, green, blue and white. Any flip, turn or
// wrong source rectangle therefore changes the colour found at a fixed frame position.
class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!HasGL())
            GTEST_SKIP() << "no OpenGL context";
        mSprite = MakeTexture(4, 4, true, Quadrants);
        ASSERT_TRUE(mSprite);
    }
    // Draws the draw spec in a cleared frame and returns the frame.
    std::vector<TColor32> Draw(const TDrawSpec& spec)
    {
        BeginFrame();
        // Point filtering turns each texel into a sharp block, 10 by 10 at scale 10. Smoothing
        // would mix colours near the borders between quadrants and make the samples depend on
        // their position.
        R()->SetFilteringMode(TRenderer::kFilterPoint);
        mSprite->DrawSprite(spec);
        EndFrame();
        return Frame();
    }
    boost::shared_ptr<TTexture> mSprite;
};

TEST_F(SpriteDraw, PositionScaleAnchorAndSourceRectanglePlaceTheQuad) {
    // Centred on the translation by default; scale 10 gives 40 by 40.
    TDrawSpec centred(TVec2(200, 100), 1, 10, 0);
    auto f = Draw(centred);
    // The sprite covers x 180 to 219 and y 80 to 119, with the quadrants meeting at (200, 100).
    // Column 179, checked last, is the first one outside.
    EXPECT_TRUE(Near(At(f, 185, 85), kRed));
    EXPECT_TRUE(Near(At(f, 215, 85), kGreen));
    EXPECT_TRUE(Near(At(f, 185, 115), kBlue));
    EXPECT_TRUE(Near(At(f, 215, 115), kWhite));
    EXPECT_TRUE(Near(At(f, 179, 85), kBlack));
    // Anchored at (0, 0): the top-left corner sits on the translation.
    TDrawSpec anchored(TVec2(200, 100), 1, 10, TDrawSpec::kUseAnchor);
    f = Draw(anchored);
    EXPECT_TRUE(Near(At(f, 200, 100), kRed));
    // The anchored sprite ends at (239, 139), and column 199 lies just left of it.
    EXPECT_TRUE(Near(At(f, 239, 139), kWhite));
    EXPECT_TRUE(Near(At(f, 199, 100), kBlack));
    // A source rectangle draws only that part.
    TDrawSpec part(TVec2(300, 300), 1, 10, TDrawSpec::kUseAnchor | TDrawSpec::kUseSourceRect);
    // The white quadrant, 2 by 2 texels, drawn at scale 10 from (300, 300). It ends at 319, so
    // column 320 is black again.
    part.mSourceRect = TRect(2, 2, 4, 4);
    f = Draw(part);
    EXPECT_TRUE(Near(At(f, 305, 305), kWhite));
    EXPECT_TRUE(Near(At(f, 319, 319), kWhite));
    EXPECT_TRUE(Near(At(f, 320, 305), kBlack));
}

TEST_F(SpriteDraw, FlipsMirrorAndBothTogetherTurnHalfARound) {
    // Two opposite corners are enough to tell the four cases apart, since each gives a different
    // pair of colours.
    struct {
        uint32_t flags;
        TColor32 topLeft, bottomRight;
    } cases[] = {{0, kRed, kWhite},
                 {TDrawSpec::kFlipH, kGreen, kBlue},
                 {TDrawSpec::kFlipV, kBlue, kGreen},
                 {TDrawSpec::kFlipH | TDrawSpec::kFlipV, kWhite, kRed}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto f = Draw(TDrawSpec(TVec2(200, 100), 1, 10, c.flags));
        EXPECT_TRUE(Near(At(f, 185, 85), c.topLeft));
        EXPECT_TRUE(Near(At(f, 215, 115), c.bottomRight));
    }
}

TEST_F(SpriteDraw, RotationTurnsAboutTheTranslation) {
    BeginFrame();
    R()->SetFilteringMode(TRenderer::kFilterPoint);
    // A quarter turn: red, the top-left quadrant, moves to the top-right.
    mSprite->DrawSprite(200, 100, 1, 10, float(M_PI / 2), 0);
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 215, 85), kRed));
    EXPECT_TRUE(Near(At(f, 215, 115), kGreen));
    EXPECT_TRUE(Near(At(f, 185, 85), kBlue));
}

TEST_F(SpriteDraw, AlphaColourAndBlendModeApplyAndTheModeStays) {
    TDrawSpec spec(TVec2(200, 100), 0.5f, 10, 0);
    spec.mColor = TColor(1, 0.5f, 1, 1);
    spec.mBlendMode = TRenderer::kBlendAdditiveAlpha;
    auto f = Draw(spec);
    // White times half alpha added to black gives 128. Green is halved once more by the colour and
    // gives 64.
    EXPECT_TRUE(Near(At(f, 215, 115), TColor32(128, 64, 128, 255), 3)) << std::hex << At(f, 215, 115).Word();
    // DrawSprite does not restore the earlier blend mode, so later drawing that needs another one
    // has to set it.
    EXPECT_EQ(TGLDisplayHandler::GetInstance()->GetBlendMode(), TRenderer::kBlendAdditiveAlpha);
}

TEST_F(SpriteDraw, NothingIsDrawnOutside2dOrForASimpleTexture) {
    ASSERT_TRUE(R()->BeginDraw(false));
    // FillRect works without Begin2d. It makes the frame black, so an earlier frame cannot decide
    // the check. (200, 100) belongs to the white quadrant, so a sprite drawn by mistake would show
    // there.
    R()->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
    mSprite->DrawSprite(TDrawSpec(TVec2(200, 100), 1, 10, 0));
    R()->EndDraw(false);
    EXPECT_TRUE(Near(At(Frame(), 200, 100), kBlack));

    imgfix::AddMemoryImage("sprite/simple.png", Png(4, 4, 2, 255, 255, 255));
    boost::shared_ptr<TTexture> simple = TTexture::GetSimple("sprite/simple.png");
    ASSERT_TRUE(simple);
    auto f = Draw(TDrawSpec());
    BeginFrame();
    // The simple image is white, so black at its place means that nothing was drawn.
    simple->DrawSprite(TDrawSpec(TVec2(200, 100), 1, 10, 0));
    // A simple texture as the current texture counts as none.
    R()->SetTexture(simple);
    TTransformedLitVert v[4];
    Quad(v, 10, 10, 20, 20, TColor32(0, 255, 0, 255));
    TVertexSet set(v, 4);
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    // The quad still appears, in its plain vertex colour: a simple texture stops DrawSprite but
    // not the drawing of vertices.
    R()->DrawVertices(TRenderer::kTriangleFan, set);
    EndFrame();
    f = Frame();
    EXPECT_TRUE(Near(At(f, 200, 100), kBlack));
    EXPECT_TRUE(Near(At(f, 15, 15), kGreen));
}

TEST(TextureSurface, UploadReadsOnlyThePixelsGivenIntoTheClearedSurface) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> t = TTexture::Create(5, 3, true);
    ASSERT_TRUE(t);
    TTextureData* data = t->GetTextureData();
    EXPECT_EQ(data->mSurfaceWidth, 8u);
    // Exactly 5 by 3 pixels on the heap: reading a whole 8 by 8 surface from
    // them would run past the block.
    std::unique_ptr<TColor32[]> block(new TColor32[15]);
    for (int i = 0; i < 15; ++i)
        block[i] = TColor32(255, 0, 0, 255);
    // The source rows are 5 pixels long while those of the surface are 8, so the upload has to
    // step through the two with different widths.
    ASSERT_TRUE(data->FillSurface(5, 3, block.get()));
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(t->Lock(&p, &pitch));
    EXPECT_EQ(p[0].Word(), 0xFFFF0000u);
    // With a pitch of 8 this is index 20, the last image pixel. Column 5 and row 3, checked next,
    // lie in the surface but outside the image and stay cleared.
    EXPECT_EQ(p[2 * pitch + 4].Word(), 0xFFFF0000u);
    EXPECT_EQ(p[5].Word(), 0u);
    EXPECT_EQ(p[3 * pitch].Word(), 0u);
    t->Unlock();
}

TEST(TextureSurface, ColourKeyRunsOnceAndKeysOnlyPureMagenta) {
    ZV_REQUIRE_GL();
    // The second pixel is one step of green away from magenta, which is enough to keep it. Its
    // alpha of 0 reads back as 255 later, as the texture is made without alpha.
    boost::shared_ptr<TTexture> t = MakeTexture(2, 1, false, [](int x, int) { return x == 0 ? 0xFFFF00FFu : 0x00FF01FFu; });
    ASSERT_TRUE(t);
    TGLDisplayHandler::GetInstance()->SetCursor(boost::shared_ptr<TTexture>(), TPoint(), false);
    auto* surface = static_cast<TGLTextureData*>(t->GetTextureData());
    surface->ProcessColor();
    auto px = TexturePixels(t);
    // A keyed pixel loses its colour as well as its alpha: the whole word becomes 0.
    EXPECT_EQ(px[0].Word(), 0u);
    EXPECT_EQ(px[1].Word(), 0xFFFF01FFu);
    // A second run changes nothing, even a pixel made magenta since.
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(t->Lock(&p, &pitch));
    // This word is exactly the one that was keyed at pixel 0, so it survives only if the second
    // run is skipped.
    p[1] = TColor32(0xFFFF00FFu);
    t->Unlock();
    surface->ProcessColor();
    EXPECT_EQ(TexturePixels(t)[1].Word(), 0xFFFF00FFu);
    // The texture was made without alpha, but after keying it reports that it has some.
    EXPECT_TRUE(t->HasAlpha());
}
