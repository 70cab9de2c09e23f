// Drawing read back from the frame: blend modes, draw kinds, filtering, texture-map and cull modes, clipping, viewports.
#include "RenderTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace rendertest;

namespace {

// Sets alpha to full, so that a comparison judges the colour channels only and ignores what a
// blend mode left in the frame's alpha.
TColor32 Rgb(TColor32 c) {
    return TColor32(c.Word() | 0xFF000000u);
}

// Limits to the range 0 to 1 first, since a larger value would wrap in eight bits, then rounds to
// nearest: 0.5 gives 127.5 and becomes 128.
uint8_t To8(float v) {
    v = std::min(std::max(v, 0.0f), 1.0f);
    return uint8_t(std::lround(v * 255));
}

// Draws with whatever texture, blend mode and viewport are in force; callers set these first. The
// vertices live only for this call.
void DrawQuad(float x1, float y1, float x2, float y2, TColor32 color, TRenderer::EDrawType type = TRenderer::kTriangleFan) {
    TTransformedLitVert v[4];
    Quad(v, x1, y1, x2, y2, color);
    TVertexSet set(v, 4);
    R()->DrawVertices(type, set);
}

// Column 0 is opaque black and every other column opaque white.
uint32_t Checker2x1(int x, int) {
    return x == 0 ? 0xFF000000u : 0xFFFFFFFFu;
}

}  // namespace

TEST(Draw, EachBlendModeCombinesSourceAndBackgroundByItsFactors) {
    ZV_REQUIRE_GL();
    // The b values are the background the frame is cleared to, the s values the quad's colour and
    // alpha. Normal blending, for instance, gives red 0.8 * 0.5 + 0.4 * 0.5 = 0.6, or 153.
    const float br = 0.4f, bg = 0.6f, bb = 0.2f;
    const float sr = 0.8f, sg = 0.2f, sb = 0.5f, sa = 0.5f;
    struct {
        TRenderer::EBlendMode mode;
        float r, g, b;
    } cases[] = {
        {TRenderer::kBlendNormal, sr * sa + br * (1 - sa), sg * sa + bg * (1 - sa), sb * sa + bb * (1 - sa)},
        {TRenderer::kBlendOpaque, sr, sg, sb},
        {TRenderer::kBlendAdditiveAlpha, sr * sa + br, sg * sa + bg, sb * sa + bb},
        {TRenderer::kBlendSubtractive, sr * (1 - sa) + br * (1 - sr), sg * (1 - sa) + bg * (1 - sg),
         sb * (1 - sa) + bb * (1 - sb)},
        {TRenderer::kBlendMultiply, br * sr, bg * sg, bb * sb},
        // Not a mode: the last mode set (multiply) stays in force.
        {TRenderer::EBlendMode(9), br * sr, bg * sg, bb * sb},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        BeginFrame(TColor(br, bg, bb, 1));
        // Without a texture the vertex colour alone is the source, so the table's numbers apply
        // directly.
        R()->SetTexture(boost::shared_ptr<TTexture>());
        // Puts a known mode in force before the invalid one, so the expected result does not
        // depend on what an earlier case or BeginFrame left set.
        if (c.mode == 9)
            R()->SetBlendMode(TRenderer::kBlendMultiply);
        R()->SetBlendMode(c.mode);
        DrawQuad(10, 10, 50, 50, TColor32(To8(sr), To8(sg), To8(sb), To8(sa)));
        EndFrame();
        auto f = Frame();
        // The tolerance of 3 allows for rounding of both the inputs and the blended result.
        EXPECT_TRUE(Near(Rgb(At(f, 30, 30)), TColor32(To8(c.r), To8(c.g), To8(c.b), 255), 3))
            << std::hex << At(f, 30, 30).Word();
        // This pixel lies right of the quad, which ends at 50, and must still show the plain
        // background.
        EXPECT_TRUE(Near(Rgb(At(f, 60, 30)), TColor32(To8(br), To8(bg), To8(bb), 255), 1));
    }
}

TEST(Draw, TriangleKindsAreTexturedAndLineAndPointKindsAreNot) {
    ZV_REQUIRE_GL();
    // The texture is red and the vertices are white, so the colour of the probed pixel tells
    // whether the texture was used: red if so, white if not.
    boost::shared_ptr<TTexture> red = SolidTexture(8, 8, TColor32(255, 0, 0, 255));
    ASSERT_TRUE(red);
    struct {
        TRenderer::EDrawType type;
        bool textured;
    } cases[] = {{TRenderer::kTriangleFan, true}, {TRenderer::kTriangleStrip, true}, {TRenderer::kTriangleList, true},
                 {TRenderer::kLineList, false},   {TRenderer::kLineStrip, false},    {TRenderer::kPointList, false},
                 {TRenderer::kDrawTypeNone, true}, {TRenderer::EDrawType(12), true}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        BeginFrame();
        R()->SetTexture(red);
        R()->SetBlendMode(TRenderer::kBlendOpaque);
        TTransformedLitVert v[6];
        TColor32 white(255, 255, 255, 255);
        int probeX = 0, probeY = 0;
        // Fan and strip use four vertices; the other kinds set their own count.
        unsigned count = 4;
        switch (c.type) {
        case TRenderer::kTriangleFan:
            Quad(v, 100, 100, 140, 140, white);
            probeX = probeY = 120;
            break;
        case TRenderer::kTriangleStrip:
            Quad(v, 100, 100, 140, 140, white);
            // Quad fills the corners in fan order, around the outline. Without this swap the
            // strip's two triangles would not cover the square.
            std::swap(v[2], v[3]);  // strip order: TL, TR, BL, BR
            probeX = probeY = 120;
            break;
        case TRenderer::kTriangleList: {
            TTransformedLitVert q[4];
            Quad(q, 100, 100, 140, 140, white);
            // Two triangles that share the diagonal from the first to the third corner.
            TTransformedLitVert list[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            // Copied to the outer array because the vertex set is made after the switch, when the
            // local arrays are gone.
            std::copy(list, list + 6, v);
            count = 6;
            probeX = probeY = 120;
            break;
        }
        case TRenderer::kLineList:
        case TRenderer::kLineStrip:
            // The half-pixel coordinates run through pixel centres, so the line falls clearly in
            // row 120. Only the first two corners are used, and they form a level line from 100.5
            // to 140.5.
            Quad(v, 100.5f, 120.5f, 140.5f, 120.5f, white);
            count = 2;
            probeX = 120;
            probeY = 120;
            break;
        // Point lists and the two values that are no real kind come here with a single vertex at
        // the centre of pixel (120, 120). The last two are expected to cover that pixel too, but
        // with the texture.
        default:
            Quad(v, 120.5f, 120.5f, 120.5f, 120.5f, white);
            count = 1;
            probeX = probeY = 120;
            break;
        }
        TVertexSet set(v, count);
        R()->DrawVertices(c.type, set);
        EndFrame();
        auto f = Frame();
        TColor32 want = c.textured ? TColor32(255, 0, 0, 255) : white;
        EXPECT_TRUE(Near(At(f, probeX, probeY), want)) << std::hex << At(f, probeX, probeY).Word();
    }
    // Releases the red texture from the renderer, so that it does not colour later draws.
    R()->SetTexture(boost::shared_ptr<TTexture>());
}

TEST(Draw, IndexedVerticesDrawTheIndexedTrianglesAndRefuseIndicesPastTheSet) {
    ZV_REQUIRE_GL();
    BeginFrame();
    R()->SetTexture(boost::shared_ptr<TTexture>());
    TTransformedLitVert v[8];
    Quad(v, 10, 10, 30, 30, TColor32(0, 255, 0, 255));
    // The second quad takes vertices 4 to 7, so indices 4 and up must draw blue and lower ones
    // green.
    Quad(v + 4, 50, 10, 70, 30, TColor32(0, 0, 255, 255));
    unsigned short indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    TVertexSet set(v, 8);
    R()->DrawIndexedVertices(TRenderer::kTriangleList, set, indices, 12);
    // Index 40 lies past the eight vertices of the set.
    unsigned short bad[3] = {0, 1, 40};
    // Moves the first four vertices to a fresh place, so anything drawn by the refused call would
    // show in yellow there. The green square drawn before must stay where it was.
    Quad(v, 100, 10, 130, 30, TColor32(255, 255, 0, 255));
    R()->DrawIndexedVertices(TRenderer::kTriangleList, set, bad, 3);
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 20, 20), TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(At(f, 60, 20), TColor32(0, 0, 255, 255)));
    // The pixel is inside the moved quad and still black: a single bad index refuses the whole
    // call.
    EXPECT_TRUE(Near(At(f, 115, 15), TColor32(0, 0, 0, 255)));
}

TEST(Draw, PointFilteringKeepsTexelsSharpAndLinearBlendsThem) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> tex = MakeTexture(2, 1, true, Checker2x1);
    ASSERT_TRUE(tex);
    // The 2 by 1 image lies in a 2 by 2 surface: v covers half a row.
    for (auto mode : {TRenderer::kFilterPoint, TRenderer::kFilterLinear}) {
        BeginFrame();
        R()->SetTexture(tex);
        R()->SetFilteringMode(mode);
        R()->SetBlendMode(TRenderer::kBlendOpaque);
        TTransformedLitVert v[4];
        // Stretches the two texels over 200 pixels, 100 each, so they meet at x = 100 and have
        // their centres at 50 and 150. The constant v of 0.25 is the middle of the image's row in
        // the two-row surface.
        Quad(v, 0, 0, 200, 20, TColor32(255, 255, 255, 255), 0, 0.25f, 1, 0.25f);
        TVertexSet set(v, 4);
        R()->DrawVertices(TRenderer::kTriangleFan, set);
        EndFrame();
        auto f = Frame();
        // Both probes lie ten pixels from the border between the texels. Linear filtering gives
        // about 0.4 of white (103) at x = 90 and about 0.6 (154) at x = 110, while point filtering
        // stays at 0 and 255.
        int left = At(f, 90, 10).Red(), right = At(f, 110, 10).Red();
        if (mode == TRenderer::kFilterPoint) {
            EXPECT_EQ(left, 0);
            EXPECT_EQ(right, 255);
        } else {
            EXPECT_GT(left, 60);
            EXPECT_LT(right, 195);
            EXPECT_LT(At(f, 10, 10).Red(), 10);  // clamped at the edge texel
        }
    }
}

TEST(Draw, TextureMapModesClampWrapAndMirrorBeyondTheEdge) {
    ZV_REQUIRE_GL();
    // A 4 by 4 texture: columns 0-1 black, 2-3 white.
    boost::shared_ptr<TTexture> tex = MakeTexture(4, 4, true, [](int x, int) { return x < 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    ASSERT_TRUE(tex);
    struct {
        TRenderer::ETextureMapMode mode;
        int at125, at175;  // u = 1.25 and 1.75
    } cases[] = {{TRenderer::kMapClamp, 255, 255}, {TRenderer::kMapWrap, 0, 255}, {TRenderer::kMapMirror, 255, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        BeginFrame();
        R()->SetTexture(tex);
        R()->SetFilteringMode(TRenderer::kFilterPoint);
        // The same mode is set for both directions, but only u leaves the range 0 to 1 here.
        R()->SetTextureMapMode(c.mode, c.mode);
        R()->SetBlendMode(TRenderer::kBlendOpaque);
        TTransformedLitVert v[4];
        // u runs from 0 to 2 over 400 pixels, so one texture width takes 200 pixels and x = 250
        // samples u = 1.25.
        Quad(v, 0, 0, 400, 40, TColor32(255, 255, 255, 255), 0, 0, 2, 1);
        TVertexSet set(v, 4);
        R()->DrawVertices(TRenderer::kTriangleFan, set);
        EndFrame();
        auto f = Frame();
        EXPECT_EQ(At(f, 50, 20).Red(), 0);  // u = 0.25 is always black
        // At u = 1.25 clamping stays on the white last column, wrapping reads 0.25 (black) and
        // mirroring reads 0.75 (white).
        EXPECT_EQ(At(f, 250, 20).Red(), c.at125);
        // At u = 1.75 wrapping reads 0.75 (white) and mirroring reads 0.25 (black), so the two
        // probes together tell the three modes apart.
        EXPECT_EQ(At(f, 350, 20).Red(), c.at175);
    }
}

TEST(Draw, CullModesDropTheFacesOfTheOtherWindingOnScreenAndInTargets) {
    ZV_REQUIRE_GL();
    struct {
        TRenderer::ECullMode mode;
        bool clockwiseDrawn, counterDrawn;
    } cases[] = {{TRenderer::kCullNone, true, true},
                 {TRenderer::kCullClockwise, true, false},
                 {TRenderer::kCullCounterClockwise, false, true}};
    // One target serves all cases, which is why each case clears it before drawing.
    boost::shared_ptr<TTexture> target = TTexture::Create(64, 64, true);
    ASSERT_TRUE(target);
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        BeginFrame();
        R()->SetTexture(boost::shared_ptr<TTexture>());
        R()->SetBlendMode(TRenderer::kBlendOpaque);
        R()->SetCullMode(c.mode);
        TTransformedLitVert v[4];
        Quad(v, 10, 10, 30, 30, TColor32(255, 255, 255, 255));  // clockwise on screen
        TVertexSet cw(v, 4);
        R()->DrawVertices(TRenderer::kTriangleFan, cw);
        TTransformedLitVert w[4];
        Quad(w, 40, 10, 60, 30, TColor32(255, 255, 255, 255));
        // Exchanging the second and fourth corners walks the same square the other way round.
        std::swap(w[1], w[3]);  // counter-clockwise
        TVertexSet ccw(w, 4);
        R()->DrawVertices(TRenderer::kTriangleFan, ccw);
        // Culling is switched off again so that it cannot drop faces of later draws.
        R()->SetCullMode(TRenderer::kCullNone);
        EndFrame();
        auto f = Frame();
        EXPECT_EQ(At(f, 20, 20).Red() == 255, c.clockwiseDrawn);
        EXPECT_EQ(At(f, 50, 20).Red() == 255, c.counterDrawn);

        // The same quads in a render target keep their meaning.
        ASSERT_TRUE(R()->BeginRenderTarget(target, TRenderer::kRenderTargetKeepAlpha));
        // Clears the target to transparent black; otherwise a white quad of the previous case
        // could pass for one drawn now.
        R()->FillRect(TURect(0, 0, 64, 64), TColor(0, 0, 0, 0), boost::shared_ptr<TTexture>());
        ASSERT_TRUE(R()->Begin2d());
        R()->SetBlendMode(TRenderer::kBlendOpaque);
        // The mode is set anew inside the target, since it was reset after the draws on screen. A
        // target whose rows are stored the other way up would turn the windings round, and the
        // checks below would catch that.
        R()->SetCullMode(c.mode);
        R()->DrawVertices(TRenderer::kTriangleFan, cw);
        Quad(w, 40, 10, 60, 30, TColor32(255, 255, 255, 255));
        std::swap(w[1], w[3]);
        R()->DrawVertices(TRenderer::kTriangleFan, ccw);
        R()->SetCullMode(TRenderer::kCullNone);
        R()->End2d();
        R()->EndRenderTarget();
        auto px = TexturePixels(target);
        // Pixels are addressed as row * 64 + column: row 20, columns 20 and 50, the centres of the
        // two quads.
        EXPECT_EQ(px[20 * 64 + 20].Red() == 255, c.clockwiseDrawn);
        EXPECT_EQ(px[20 * 64 + 50].Red() == 255, c.counterDrawn);
    }
}

TEST(Draw, ClippingRectangleLimitsDrawsAndTheBottomEntryStays) {
    ZV_REQUIRE_GL();
    BeginFrame();
    // Before any push the stack already holds the display's own rectangle, 800 wide.
    EXPECT_EQ(R()->GetClippingRectangle().x2, 800u);
    R()->PushClippingRectangle(TURect(100, 100, 200, 150));
    R()->SetTexture(boost::shared_ptr<TTexture>());
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    // Covers the whole display, so that only the clipping rectangle decides which pixels turn red.
    DrawQuad(0, 0, 800, 600, TColor32(255, 0, 0, 255));
    // Lies wholly below the clipping rectangle, which must hold for fills as it does for vertex
    // draws.
    R()->FillRect(TURect(0, 300, 800, 600), TColor(0, 0, 1, 1), boost::shared_ptr<TTexture>());
    R()->PopClippingRectangle();
    R()->PopClippingRectangle();  // refused: the display's entry stays
    TURect whole = R()->GetClippingRectangle();
    EXPECT_EQ(whole.x1, 0u);
    EXPECT_EQ(whole.x2, 800u);
    EXPECT_EQ(whole.y2, 600u);
    // Outside the rectangle popped above, so the green square appears only if the clip is really
    // gone.
    DrawQuad(300, 300, 310, 310, TColor32(0, 255, 0, 255));
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 100, 100), TColor32(255, 0, 0, 255)));
    // The right and bottom edges are exclusive: with x2 = 200 and y2 = 150 the last pixel drawn is
    // (199, 149).
    EXPECT_TRUE(Near(At(f, 199, 149), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 99, 120), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 150, 150), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 150, 400), TColor32(0, 0, 0, 255)));  // the fill was clipped away
    EXPECT_TRUE(Near(At(f, 305, 305), TColor32(0, 255, 0, 255)));
}

TEST(Draw, ViewportsMapLocalPixelsOneToOneAndCutAtTheirEdges) {
    ZV_REQUIRE_GL();
    BeginFrame();
    R()->SetTexture(boost::shared_ptr<TTexture>());
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    // Fill at viewport (100, 50): (0, 0, 10, 10) lands on (100, 50)-(110, 60).
    R()->PushViewport(TRect(100, 50, 150, 80));
    R()->FillRect(TURect(0, 0, 10, 10), TColor(1, 0, 0, 1), boost::shared_ptr<TTexture>());
    // The viewport is 50 by 30, so of this fill only local (40, 20) to (50, 30) remains, which is
    // (140, 70) to (150, 80) on the display.
    R()->FillRect(TURect(40, 20, 90, 90), TColor(0, 1, 0, 1), boost::shared_ptr<TTexture>());  // cut at the edge
    // Vertex draws are moved by the same offset as fills: this quad lands on (120, 50) to (130,
    // 60).
    DrawQuad(20, 0, 30, 10, TColor32(0, 0, 255, 255));
    R()->PopViewport();
    // A viewport starting left of the display: local x = 10 is column 0.
    R()->PushViewport(TRect(-10, 200, 90, 250));
    // Lands on columns 0 and 1 of rows 200 and 201. The offset must stay -10 although the visible
    // part starts at 0; starting from the cut edge would put the quad at column 10.
    DrawQuad(10, 0, 12, 2, TColor32(255, 255, 0, 255));
    // Covers columns -10 to 9 once moved, of which 0 to 9 are visible.
    R()->FillRect(TURect(0, 10, 20, 20), TColor(1, 0, 1, 1), boost::shared_ptr<TTexture>());
    R()->PopViewport();
    // Past the right edge: still one to one.
    R()->PushViewport(TRect(780, 300, 900, 320));
    // Lands on (790, 305) to (795, 310). The viewport is 120 wide but only 20 columns of it are
    // visible; scaling it to fit those would shift the quad.
    DrawQuad(10, 5, 15, 10, TColor32(0, 255, 255, 255));
    R()->PopViewport();
    // An empty viewport draws nothing at all.
    R()->PushViewport(TRect(400, 400, 400, 450));
    DrawQuad(0, 0, 800, 600, TColor32(255, 255, 255, 255));
    R()->PopViewport();
    // This viewport is not empty but lies wholly right of the display, and must draw nothing
    // either.
    R()->PushViewport(TRect(900, 400, 1000, 450));
    DrawQuad(0, 0, 800, 600, TColor32(255, 255, 255, 255));
    R()->PopViewport();
    R()->PopViewport();  // the display's entry is never popped
    TRect v;
    R()->GetViewport(&v);
    // After the surplus pop the whole display is still the current viewport.
    EXPECT_EQ(v, TRect(0, 0, 800, 600));
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 100, 50), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 109, 59), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 110, 60), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 149, 79), TColor32(0, 255, 0, 255)));
    // One pixel past the viewport's right edge, and below it one row past its bottom edge: both
    // stay black.
    EXPECT_TRUE(Near(At(f, 150, 79), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 149, 80), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 125, 55), TColor32(0, 0, 255, 255)));
    EXPECT_TRUE(Near(At(f, 0, 200), TColor32(255, 255, 0, 255)));
    EXPECT_TRUE(Near(At(f, 2, 200), TColor32(0, 0, 0, 255)));
    // The fill's rectangle moved by (-10, 200) and cut at 0, never wrapped.
    EXPECT_TRUE(Near(At(f, 0, 210), TColor32(255, 0, 255, 255)));
    EXPECT_TRUE(Near(At(f, 9, 219), TColor32(255, 0, 255, 255)));
    EXPECT_TRUE(Near(At(f, 10, 215), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 792, 307), TColor32(0, 255, 255, 255)));
    // The two big white quads would have covered this pixel and the next if an empty or outside
    // viewport were taken as no limit.
    EXPECT_TRUE(Near(At(f, 400, 420), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 10, 420), TColor32(0, 0, 0, 255)));
}

TEST(Draw, PreScaledVerticesUseAbsolutePixelsInsideTheViewportScissor) {
    ZV_REQUIRE_GL();
    BeginFrame();
    R()->SetTexture(boost::shared_ptr<TTexture>());
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    R()->PushViewport(TRect(100, 100, 200, 200));
    // The corners are meant as display pixels. Were the viewport's offset of 100 added, the quad
    // would start at (250, 250), outside the viewport, and nothing would show.
    TTransformedLitVert q[4];
    Quad(q, 150, 150, 250, 250, TColor32(255, 0, 0, 255));
    TPreScaledTransformedLitVert p[4];
    // Copies the vertices as raw bytes, which holds only while the two types share their layout
    // over the size of the pre-scaled one.
    for (int i = 0; i < 4; ++i)
        memcpy(static_cast<void*>(&p[i]), &q[i], sizeof(p[i]));
    TVertexSet set(p, 4);
    R()->DrawVertices(TRenderer::kTriangleFan, set);
    R()->PopViewport();
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 150, 150), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 199, 199), TColor32(255, 0, 0, 255)));
    // The quad reaches to 250, but the viewport still cuts it at 200.
    EXPECT_TRUE(Near(At(f, 200, 200), TColor32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 149, 160), TColor32(0, 0, 0, 255)));
}

TEST(Draw, GatheredSpritesKeepTheirOrderStateAndPixelsOfTheirTime) {
    ZV_REQUIRE_GL();
    boost::shared_ptr<TTexture> red = SolidTexture(8, 8, TColor32(255, 0, 0, 255));
    boost::shared_ptr<TTexture> green = SolidTexture(8, 8, TColor32(0, 255, 0, 255));
    ASSERT_TRUE(red && green);
    BeginFrame();
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    // Sets the texture and draws a 20 by 20 quad with white vertices, so the texture's own colour
    // shows. The vertex array is gone when the call returns, so a renderer that gathers draws
    // cannot rely on it later.
    auto quad = [](boost::shared_ptr<TTexture> t, float x, float y) {
        R()->SetTexture(t);
        TTransformedLitVert v[4];
        Quad(v, x, y, x + 20, y + 20, TColor32(255, 255, 255, 255), 0, 0, 1, 1);
        TVertexSet set(v, 4);
        R()->DrawVertices(TRenderer::kTriangleFan, set);
    };
    // The three quads overlap at steps of ten pixels with the textures alternating. Gathering both
    // red ones into one draw would break the order: (25, 25) must be green over red, and (32, 32)
    // red over green.
    quad(red, 10, 10);
    quad(green, 20, 20);
    quad(red, 30, 30);
    // Additive on top of the last red: only the blend changed.
    R()->SetTexture(boost::shared_ptr<TTexture>());
    R()->SetBlendMode(TRenderer::kBlendAdditiveAlpha);
    TTransformedLitVert v[4];
    Quad(v, 35, 35, 40, 40, TColor32(0, 0, 255, 255));
    TVertexSet set(v, 4);
    R()->DrawVertices(TRenderer::kTriangleFan, set);
    // Back to opaque before the next quad; the additive draw before it must still be drawn with
    // its own mode.
    R()->SetBlendMode(TRenderer::kBlendOpaque);
    quad(green, 100, 100);
    // Pixels changed after a draw do not reach that draw.
    TColor32* p = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(green->Lock(&p, &pitch));
    // The pitch is counted in pixels here, so pitch * 8 covers all eight rows, including any
    // padding at their ends.
    for (unsigned i = 0; i < pitch * 8; ++i)
        p[i] = TColor32(255, 255, 0, 255);
    green->Unlock();
    // The same texture object again, now yellow. The quad at (100, 100) used it while it was
    // green.
    quad(green, 200, 100);
    EndFrame();
    auto f = Frame();
    EXPECT_TRUE(Near(At(f, 15, 15), TColor32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(f, 25, 25), TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(At(f, 32, 32), TColor32(255, 0, 0, 255)));
    // Blue added to the red below gives magenta. Opaque blending would leave plain blue.
    EXPECT_TRUE(Near(At(f, 37, 37), TColor32(255, 0, 255, 255)));
    // Still green, although the texture was changed before the frame ended: the earlier draw keeps
    // the pixels it was made with.
    EXPECT_TRUE(Near(At(f, 110, 110), TColor32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(At(f, 210, 110), TColor32(255, 255, 0, 255)));
}
