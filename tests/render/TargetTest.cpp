// Render targets of every mode, texture-to-texture and texture-to-frame copies, and fills inside textures.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"

#include "render/TDrawSpec.h"

using namespace rendertest;

namespace {

// Each test draws into, fills or copies to a texture or the frame, then reads the pixels back and
// compares single ones with values worked out by hand. A target goes through BeginRenderTarget,
// Begin2d or Begin3d, the drawing, the matching end call and EndRenderTarget, and its pixels are
// read after that. Pixel lists run row by row from the top, so column x of row y is at y * width +
// x. The checked pixels mostly sit on both sides of an edge, so a shift by one row or column fails
// the test.
const TColor32 kBlueA100(0, 0, 255, 100);
const TColor32 kRed128(255, 0, 0, 128);

// Takes the current texture away so that the vertex colour alone decides the pixels. The default
// opaque blend writes the given alpha as it is instead of mixing it in. The band is 64 wide, the
// width of the targets it is used on, and it has to be called between Begin2d and End2d.
void DrawBand(float y1, float y2, TColor32 color, TRenderer::EBlendMode blend = TRenderer::kBlendOpaque) {
    R()->SetTexture(boost::shared_ptr<TTexture>());
    R()->SetBlendMode(blend);
    TTransformedLitVert v[4];
    Quad(v, 0, y1, 64, y2, color);
    TVertexSet set(v, 4);
    R()->DrawVertices(TRenderer::kTriangleFan, set);
}

// Gives each pixel of a 16 by 16 image its own word, so a pixel copied from the wrong place is
// noticed. Gradient(4, 4) is 0xFF404040. Coordinates must stay below 16: 15 * 16 = 240 fits a
// channel, while 16 * 16 = 256 would spill into the next one.
uint32_t Gradient(int x, int y) {
    return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40u;
}

}  // namespace

TEST(RenderTarget, EachModeStartsAndCopiesBackAsItsTableSays) {
    ZV_REQUIRE_GL();
    struct {
        TRenderer::ERenderTargetMode mode;
        TColor32 drawnRow;  // rows 0..7, where a band was drawn
        bool keepsOwn;      // rows below show the texture's old pixels
        // Used twice: as the alpha expected of the old blue when keepsOwn is set, and, when it is
        // 255, as the demand that the whole target is opaque. In the kRenderTargetKeepAlpha row
        // neither applies, so its 0 is not compared.
        uint8_t ownAlpha;
    } cases[] = {
        {TRenderer::kRenderTargetOpaque, TColor32(255, 0, 0, 255), false, 255},
        {TRenderer::kRenderTargetKeepAlpha, kRed128, false, 0},
        {TRenderer::kRenderTargetOverOpaque, TColor32(255, 0, 0, 255), true, 255},
        {TRenderer::kRenderTargetOver, kRed128, true, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The starting alpha of 100 differs from the drawn 128 and from the forced 255, so the
        // result tells which of the three a mode left behind.
        boost::shared_ptr<TTexture> target = SolidTexture(64, 32, kBlueA100);
        ASSERT_TRUE(target);
        ASSERT_TRUE(R()->BeginRenderTarget(target, c.mode));
        EXPECT_TRUE(R()->InDraw());
        ASSERT_TRUE(R()->Begin2d());
        TRect v;
        R()->GetViewport(&v);
        // Inside a target the viewport is the size of the texture, whatever the size of the
        // surface drawn on.
        EXPECT_EQ(v, TRect(0, 0, 64, 32));
        DrawBand(0, 8, kRed128);
        R()->End2d();
        R()->EndRenderTarget();
        EXPECT_FALSE(R()->InDraw());
        auto px = TexturePixels(target);
        ASSERT_EQ(px.size(), 64u * 32u);
        EXPECT_TRUE(Near(px[0], c.drawnRow)) << std::hex << px[0].Word();
        // Index 7 * 64 + 63 = 511 is the last pixel of the band's last row. Together with pixel 0
        // it spans the whole band.
        EXPECT_TRUE(Near(px[7 * 64 + 63], c.drawnRow));
        if (c.keepsOwn) {
            EXPECT_TRUE(Near(px[20 * 64 + 10], TColor32(0, 0, 255, c.ownAlpha))) << std::hex << px[20 * 64 + 10].Word();
            EXPECT_TRUE(Near(px[31 * 64 + 63], TColor32(0, 0, 255, c.ownAlpha)));
        }
        if (c.ownAlpha == 255) {
            // This includes the rows the band did not touch, so the alpha of 100 the texture began
            // with must be gone there too.
            for (const TColor32& p : px)
                ASSERT_EQ(p.Alpha(), 255);
        }
    }
}

TEST(RenderTarget, AlphaMaskModePutsTheDrawnGreyIntoAlphaOnly) {
    ZV_REQUIRE_GL();
    // None of the expected results has alpha 77, so a pixel whose old alpha survives is caught,
    // drawn on or not.
    boost::shared_ptr<TTexture> target = SolidTexture(16, 16, TColor32(0, 0, 255, 77));
    boost::shared_ptr<TTexture> sprite = SolidTexture(8, 8, TColor32(10, 20, 30, 200));
    ASSERT_TRUE(target && sprite);
    ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetAlphaMask));
    ASSERT_TRUE(R()->Begin2d());
    // With the anchor at (0, 0) the 8 by 8 sprite covers columns and rows 0 to 7 of the target.
    TDrawSpec spec(TVec2(0, 0), 1, 1, TDrawSpec::kUseAnchor);
    spec.mBlendMode = TRenderer::kBlendNormal;
    sprite->DrawSprite(spec);
    R()->End2d();
    R()->EndRenderTarget();
    auto px = TexturePixels(target);
    // Colour stays; alpha is the sprite's alpha times white where drawn, 0 elsewhere.
    EXPECT_TRUE(Near(px[0], TColor32(0, 0, 255, 200))) << std::hex << px[0].Word();
    EXPECT_TRUE(Near(px[7 * 16 + 7], TColor32(0, 0, 255, 200)));
    // Pixel (8, 8) is the first one past the sprite's corner; (12, 2) below lies to its right, in
    // a row the sprite does cross.
    EXPECT_TRUE(Near(px[8 * 16 + 8], TColor32(0, 0, 255, 0)));
    EXPECT_TRUE(Near(px[2 * 16 + 12], TColor32(0, 0, 255, 0)));
}

TEST(RenderTarget, FillsClipsAndVerticesMeanTheSameRowsInsideATarget) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> target = SolidTexture(64, 32, TColor32(0, 0, 0, 255));
    ASSERT_TRUE(target);
    ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOver));
    ASSERT_TRUE(R()->Begin2d());
    // A null texture sends the fill to the current target. Row 0 is the top: were fills counted
    // from the bottom here, this one would land in rows 28 to 31 of 32 and the checks of rows 0
    // and 3 would fail.
    R()->FillRect(TURect(0, 0, 64, 4), TColor(0, 1, 0, 1), boost::shared_ptr<TTexture>());
    DrawBand(4, 8, TColor32(255, 0, 0, 255));
    // Right and bottom are exclusive, so of the full-height band drawn next just columns 0 to 31
    // of rows 10 to 13 remain.
    R()->PushClippingRectangle(TURect(0, 10, 32, 14));
    DrawBand(0, 32, TColor32(0, 0, 255, 255));
    R()->PopClippingRectangle();
    R()->End2d();
    R()->EndRenderTarget();
    auto px = TexturePixels(target);
    EXPECT_TRUE(Near(px[0 * 64 + 5], TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(px[3 * 64 + 5], TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(px[4 * 64 + 5], TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(px[7 * 64 + 5], TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(px[9 * 64 + 5], TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(px[10 * 64 + 5], TColor32(0, 0, 255, 255)));
    // Columns 31 and 32 are the two sides of the clip's right edge; rows 9 and 14 are the
    // untouched neighbours above and below it.
    EXPECT_TRUE(Near(px[13 * 64 + 31], TColor32(0, 0, 255, 255)));
    EXPECT_TRUE(Near(px[13 * 64 + 32], TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(px[14 * 64 + 5], TColor32(0, 0, 0, 255)));

    // Drawn from, the target shows upright: its top band at the top.
    BeginFrame();
    TDrawSpec spec(TVec2(100, 100), 1, 1, TDrawSpec::kUseAnchor);
    spec.mBlendMode = TRenderer::kBlendOpaque;
    target->DrawSprite(spec);
    EndFrame();
    auto f = Frame();
    // The sprite's corner is at (100, 100), so frame pixel (105, 101) is target pixel (5, 1). The
    // last of the four, (140, 111), is (40, 11), to the right of the clip and still black.
    EXPECT_TRUE(Near(At(f, 105, 101), TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(At(f, 105, 106), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 105, 111), TColor32(0, 0, 255, 255)));
    EXPECT_TRUE(Near(At(f, 140, 111), TColor32(0, 0, 0, 255)));
}

// BeginRenderTarget returns false in three situations: while a frame is being drawn, while another
// target is open, and for a null texture.
TEST(RenderTarget, RefusedDuringAFrameAndForSimpleTextures) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> target = TTexture::Create(8, 8, true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(R()->BeginDraw(false));
    EXPECT_FALSE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
    R()->EndDraw(false);
    ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
    EXPECT_FALSE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
    R()->EndRenderTarget();
    // One EndRenderTarget was enough, so the refused second begin neither nested nor disturbed the
    // open target.
    EXPECT_FALSE(R()->InDraw());
    EXPECT_FALSE(R()->BeginRenderTarget(boost::shared_ptr<TTexture>(), TRenderer::kRenderTargetOpaque));
}

TEST(TextureCopy, VideoToVideoPlacesTheSourceRectangleAtThePoint) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> source = MakeTexture(16, 16, true, Gradient);
    boost::shared_ptr<TTexture> dest = TTexture::Create(64, 64, true);
    ASSERT_TRUE(source && dest);
    // Columns and rows 4 to 11, an 8 by 8 block, which lands at columns 10 to 17 and rows 20 to 27
    // of the destination.
    TRect rect(4, 4, 12, 12);
    source->CopyPixels(10, 20, &rect, dest);
    auto px = TexturePixels(dest);
    EXPECT_EQ(px[20 * 64 + 10].Word(), Gradient(4, 4));
    EXPECT_EQ(px[27 * 64 + 17].Word(), Gradient(11, 11));
    // The blank texture starts as zeros, so a zero just left of the block and just below it shows
    // that the copy stopped at its edges.
    EXPECT_EQ(px[20 * 64 + 9].Word(), 0u);
    EXPECT_EQ(px[28 * 64 + 17].Word(), 0u);
    // A rectangle past the image is cut to it.
    TRect wide(12, -5, 40, 2);
    // The rectangle is cut to columns 12 to 15 and rows 0 and 1. The destination point does not
    // move with the cut: source row 0 lands in row 0, not in row 5 as an offset for the five
    // missing rows would have it.
    source->CopyPixels(0, 0, &wide, dest);
    px = TexturePixels(dest);
    EXPECT_EQ(px[0].Word(), Gradient(12, 0));
    EXPECT_EQ(px[1 * 64 + 3].Word(), Gradient(15, 1));
    EXPECT_EQ(px[0 * 64 + 4].Word(), 0u);
}

TEST(TextureCopy, SoftwareSurfacesCopyIntoTexturesAndTheFrame) {
    ZV_REQUIRE_GL();
    imgfix::TPngSpec s;
    s.width = 20;
    s.height = 10;
    s.colorType = 6;
    s.pixel = [](int x, int y, uint16_t* c) { c[0] = x * 10; c[1] = y * 20; c[2] = 5; c[3] = 255; };
    imgfix::AddMemoryImage("copy/soft.png", imgfix::EncodePng(s));
    boost::shared_ptr<TTexture> soft = TTexture::Get("copy/soft.png?slow", 0);
    ASSERT_TRUE(soft);
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(soft->Lock(&p, &pitch));
    soft->Unlock();
    boost::shared_ptr<TTexture> dest = TTexture::Create(32, 32, true);
    // Four columns by three rows, so the copy covers columns 3 to 6 and rows 5 to 7. Its last
    // pixel is source (5, 3), with red 5 * 10 and green 3 * 20.
    TRect rect(2, 1, 6, 4);
    soft->CopyPixels(3, 5, &rect, dest);
    auto px = TexturePixels(dest);
    EXPECT_EQ(px[5 * 32 + 3].Word(), imgfix::Bgra(20, 20, 5, 255));
    EXPECT_EQ(px[7 * 32 + 6].Word(), imgfix::Bgra(50, 60, 5, 255));
    EXPECT_EQ(px[8 * 32 + 6].Word(), 0u);

    // Into the frame, outside any frame or target.
    BeginFrame();
    // An empty frame leaves the frame buffer black, so the copies that follow have a known
    // background.
    EndFrame();
    // A null rectangle stands for the whole image and a null destination for the frame.
    soft->CopyPixels(300, 200, nullptr, boost::shared_ptr<TTexture>());
    boost::shared_ptr<TTexture> video = MakeTexture(16, 16, true, Gradient);
    video->CopyPixels(400, 200, nullptr, boost::shared_ptr<TTexture>());
    auto f = Frame();
    EXPECT_EQ(At(f, 300, 200).Word(), imgfix::Bgra(0, 0, 5, 255));
    // (319, 209) is the last pixel of the 20 by 10 image placed at (300, 200); row 210 is the
    // first one below it.
    EXPECT_EQ(At(f, 319, 209).Word(), imgfix::Bgra(190, 180, 5, 255));
    EXPECT_EQ(At(f, 300, 210).Word(), 0xFF000000u);
    EXPECT_EQ(At(f, 403, 207).Word(), Gradient(3, 7));

    // Refused while a frame is drawn.
    ASSERT_TRUE(R()->BeginDraw(false));
    video->CopyPixels(0, 0, nullptr, dest);
    R()->EndDraw(false);
    // Had the copy been made, this pixel would be Gradient(0, 0), 0xFF000040. The earlier copy
    // into dest began at (3, 5) and left it zero.
    EXPECT_EQ(TexturePixels(dest)[0].Word(), 0u);
}

TEST(TextureFill, FillsRowsAndColumnsOfTheImageAndForceAlphaWithoutIt) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> tex = TTexture::Create(16, 16, true);
    boost::shared_ptr<TTexture> opaque = TTexture::Create(16, 16, false);
    ASSERT_TRUE(tex && opaque);
    // Fills columns 2 to 5 of rows 3 and 4, with no frame or target open. The alpha of 0.5 is
    // stored as about 128.
    R()->FillRect(TURect(2, 3, 6, 5), TColor(1, 0, 0, 0.5f), tex);
    // Asks for alpha 0 in a texture made without alpha, and the pixel is still expected to read
    // back as opaque.
    R()->FillRect(TURect(0, 0, 4, 4), TColor(0, 1, 0, 0), opaque);
    auto px = TexturePixels(tex);
    EXPECT_TRUE(Near(px[3 * 16 + 2], TColor32(255, 0, 0, 128)));
    EXPECT_TRUE(Near(px[4 * 16 + 5], TColor32(255, 0, 0, 128)));
    EXPECT_EQ(px[5 * 16 + 2].Word(), 0u);
    EXPECT_EQ(px[3 * 16 + 6].Word(), 0u);
    auto op = TexturePixels(opaque);
    EXPECT_EQ(op[0].Word(), 0xFF00FF00u);

    // A software surface fills only its part inside.
    imgfix::TPngSpec s;
    s.width = 8;
    s.height = 8;
    s.colorType = 6;
    s.pixel = [](int, int, uint16_t* c) { c[0] = c[1] = c[2] = c[3] = 0; };
    imgfix::AddMemoryImage("fill/soft.png", imgfix::EncodePng(s));
    boost::shared_ptr<TTexture> soft = TTexture::Get("fill/soft.png?slow", 2);
    ASSERT_TRUE(soft);
    // The rectangle reaches past the 8 by 8 image and is cut to columns and rows 6 and 7.
    R()->FillRect(TURect(6, 6, 20, 20), TColor(0, 0, 1, 1), soft);
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(soft->Lock(&p, &pitch));
    // pitch counts pixels, not bytes, as it indexes a TColor32 pointer.
    EXPECT_EQ(p[7 * pitch + 7].Word(), 0xFF0000FFu);
    EXPECT_EQ(p[5 * pitch + 7].Word(), 0u);
    soft->Unlock();
}

// The scratch grows to the largest target asked for, to the pixel and never
// to a power of two, and every size copies back whole.
TEST(RenderTarget, ScratchGrowsToTheLargestTargetOnly) {
    ZV_REQUIRE_GL();
    TGLDisplayHandler* gl = TGLDisplayHandler::GetInstance();
    const struct {
        int w, h;
    } sizes[] = {{64, 32}, {800, 512}, {4, 4}, {600, 100}, {300, 600}};
    int w = 0, h = 0;
    // The display handler is shared between tests, so the scratch may already have a size. The
    // expected maximum starts from that instead of zero.
    gl->GetScratchSize(&w, &h);
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        boost::shared_ptr<TTexture> target = SolidTexture(c.w, c.h, TColor32(0, 0, 255, 255));
        ASSERT_TRUE(target);
        ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOver));
        ASSERT_TRUE(R()->Begin2d());
        // Marks the last two rows and columns, which a copy back that was too small would lose.
        R()->FillRect(TURect(c.w - 2, c.h - 2, c.w, c.h), TColor(1, 0, 0, 1), boost::shared_ptr<TTexture>());
        R()->End2d();
        EXPECT_FALSE(gl->HasDepth());
        R()->EndRenderTarget();
        w = std::max(w, c.w);
        h = std::max(h, c.h);
        int sw = 0, sh = 0;
        gl->GetScratchSize(&sw, &sh);
        // Width and height grow separately. Starting from nothing, the five targets give 64 by 32,
        // 800 by 512, the same for {4, 4} and {600, 100}, and 800 by 600 after {300, 600}.
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        auto px = TexturePixels(target);
        ASSERT_EQ(px.size(), size_t(c.w) * size_t(c.h));
        EXPECT_TRUE(Near(px.back(), TColor32(255, 0, 0, 255))) << std::hex << px.back().Word();
        EXPECT_TRUE(Near(px[size_t(c.w) * size_t(c.h - 3) + size_t(c.w - 3)], TColor32(0, 0, 255, 255)));
    }
}

// Only 3D drawing needs depth: the screen and a target get their depth
// buffer when it begins, and the nearer of two quads stays in front.
TEST(RenderTarget, DepthComesWithThreeDimensionalDrawingOnly) {
    ZV_REQUIRE_GL();
    TGLDisplayHandler* gl = TGLDisplayHandler::GetInstance();
    // The near quad is drawn first and the far one over it. Without a depth test the later green
    // would win, so red in the result shows that depth was at work. Quad refills all four
    // vertices, so z has to be set again after it.
    auto drawNearThenFar = [gl]() {
        TTransformedLitVert v[4];
        Quad(v, 0, 0, 8, 8, TColor32(255, 0, 0, 255));
        for (TTransformedLitVert& p : v)
            p.position.z = 0.2f;
        // With culling off, the winding of the quads cannot make them vanish.
        gl->SetCullMode(TRenderer::kCullNone);
        gl->SetTexture(boost::shared_ptr<TTexture>());
        gl->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
        Quad(v, 0, 0, 8, 8, TColor32(0, 255, 0, 255));
        for (TTransformedLitVert& p : v)
            p.position.z = 0.8f;
        gl->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    };
    boost::shared_ptr<TTexture> target = SolidTexture(16, 16, TColor32(0, 0, 255, 255));
    ASSERT_TRUE(target);
    ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
    ASSERT_TRUE(gl->Begin3d());
    EXPECT_TRUE(gl->HasDepth());
    drawNearThenFar();
    gl->End3d();
    R()->EndRenderTarget();
    EXPECT_TRUE(Near(TexturePixels(target)[4 * 16 + 4], TColor32(255, 0, 0, 255)));

    BeginFrame();
    // BeginFrame leaves a 2D pass open, which has to end before the 3D pass begins. That is also
    // why this frame is closed with EndDraw and not EndFrame.
    R()->End2d();
    ASSERT_TRUE(gl->Begin3d());
    EXPECT_TRUE(gl->HasDepth());
    drawNearThenFar();
    gl->End3d();
    R()->EndDraw(false);
    EXPECT_TRUE(Near(At(Frame(), 4, 4), TColor32(255, 0, 0, 255))) << std::hex << At(Frame(), 4, 4).Word();
}
