// Tests for the span rasteriser's coverage core, drawn into memory pixels.
#include "TextTestSupport.h"

#include "text/TMvecFont.h"
#include "text/TZvMiniVecDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A program of closed polygons in font units (each point list one contour).
std::vector<unsigned char> Polygons(std::vector<std::vector<std::pair<float, float>>> contours, int fill = 1) {
    std::vector<unsigned char> p = {2, uint8_t(fill)};
    auto put = [&](unsigned char op, float x, float y) {
        p.push_back(op);
        int16_t ix = int16_t(std::lround(x * 128)), iy = int16_t(std::lround(y * 128));
        p.push_back(uint8_t(uint16_t(ix)));
        p.push_back(uint8_t(uint16_t(ix) >> 8));
        p.push_back(uint8_t(uint16_t(iy)));
        p.push_back(uint8_t(uint16_t(iy) >> 8));
    };
    for (const auto& c : contours) {
        put(4, c[0].first, c[0].second);
        for (size_t i = 1; i < c.size(); ++i)
            put(5, c[i].first, c[i].second);
        put(5, c[0].first, c[0].second);
    }
    p.push_back(8);
    return p;
}

std::vector<std::pair<float, float>> Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Memory pixels over black; red holds what white text put there.
struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0) {}
    int Red(int x, int y) const { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 2]; }
    int Green(int x, int y) const { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 1]; }
    long Sum() const {
        long s = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s += Red(x, y);
        return s;
    }
};

void Draw(TZvMiniVecDraw& vd, Canvas& c, const unsigned char* program, float ox, float oy, int x = 0, int y = 0,
          bool cached = true, TColor colour = TColor(1, 1, 1, 1)) {
    vd.SetColor(1, colour, 1.0f);
    vd.StartPixels(ox, oy, c.px.data(), c.w, c.h, c.w * 4);
    vd.Draw(program, x, y, cached);
    vd.Stop();
}

} // namespace

TEST(SpanRasteriser, BoxCoversItsAreaAnEighthOfAPixelLow) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    std::vector<unsigned char> box = Polygons({Box(0, 0, 10, 10)});
    Canvas c(16, 16);
    Draw(vd, c, box.data(), 0, 0);
    // A plain glyph's pixels hold the area it covers; glyphs sit an eighth of
    // a pixel low (where a 4 x 4 grid sampling each sub-row's top puts them),
    // so the box's ink is exactly its area, spread over rows 0 to 10.
    for (int y = 0; y < 12; ++y) {
        int row = y == 0 ? 223 : y <= 9 ? 255 : y == 10 ? 32 : 0;
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(c.Red(x, y), x <= 9 ? row : 0) << x << "," << y;
        }
    }
}

TEST(SpanRasteriser, SecondDrawReplaysAndNewPhaseRasterisesAgain) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 1.5f;
    std::vector<unsigned char> shape = Polygons({{{0, 0}, {20, 3}, {7, 25}}});
    Canvas a(40, 40), b(40, 40), d(40, 40);
    Draw(vd, a, shape.data(), 5, 5);
    EXPECT_EQ(vd.GetDecodeCount(), 1u);
    Draw(vd, b, shape.data(), 5, 5);
    EXPECT_EQ(vd.GetDecodeCount(), 1u);
    EXPECT_EQ(a.px, b.px);
    Draw(vd, d, shape.data(), 5.25f, 5);
    EXPECT_EQ(vd.GetDecodeCount(), 2u);
    EXPECT_NE(a.px, d.px);
    // Moving by whole pixels replays the same runs, shifted.
    Canvas e(40, 40);
    Draw(vd, e, shape.data(), 6, 7);
    EXPECT_EQ(vd.GetDecodeCount(), 2u);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(a.Red(x, y), e.Red(x + 1, y + 2));
}

TEST(SpanRasteriser, UncachedProgramsNeverReplayOtherRuns) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    // One buffer, two boxes: the second must not replay the first's runs.
    std::vector<unsigned char> buffer = Polygons({Box(0, 0, 2, 4)});
    Canvas a(16, 16);
    Draw(vd, a, buffer.data(), 0, 0, 0, 0, false);
    std::vector<unsigned char> other = Polygons({Box(0, 0, 4, 2)});
    std::copy(other.begin(), other.end(), buffer.begin());
    Canvas b(16, 16);
    Draw(vd, b, buffer.data(), 0, 0, 0, 0, false);
    EXPECT_EQ(vd.GetDecodeCount(), 2u);
    EXPECT_EQ(vd.GetCachedGlyphCount(), 0u);
    EXPECT_EQ(a.Red(0, 3), 255);
    EXPECT_EQ(b.Red(3, 1), 255); // the wider box
    EXPECT_EQ(b.Red(0, 3), 0);   // not the taller one
}

TEST(SpanRasteriser, CacheIsBoundedAndEvicts) {
    TZvMiniVecDraw vd;
    std::vector<unsigned char> dot = Polygons({Box(0, 0, 1, 1)});
    Canvas c(8, 8);
    vd.SetColor(1, TColor(1, 1, 1, 1), 1.0f);
    vd.StartPixels(0, 0, c.px.data(), c.w, c.h, c.w * 4);
    for (uint32_t i = 0; i <= TZvMiniVecDraw::kMaxCachedGlyphs; ++i) {
        vd.mScaleX = vd.mScaleY = 1.0f + float(i) / 4096.0f;
        vd.Draw(dot.data(), 0, 0);
    }
    vd.Stop();
    EXPECT_EQ(vd.GetEvictionCount(), 1u);
    EXPECT_EQ(vd.GetCachedGlyphCount(), 1u);
}

TEST(SpanRasteriser, FlatEdgesAddNothingAndSliversOnlyTheirArea) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    // A horizontal contour covers nothing.
    std::vector<unsigned char> flat = Polygons({{{0, 5}, {10, 5}}});
    Canvas c(16, 16);
    Draw(vd, c, flat.data(), 0, 0);
    EXPECT_EQ(c.Sum(), 0);
    // A sliver inside one sub-row: its 0.375 square pixels of ink, no more.
    std::vector<unsigned char> sliver = Polygons({{{0, 0.1f}, {10, 0.15f}, {5, 0.2f}}, {{0, 5}, {10, 5}}});
    Canvas s(16, 16);
    Draw(vd, s, sliver.data(), 0, 0);
    EXPECT_NEAR(double(s.Sum()) / 255.0, 0.375, 0.05);
}

TEST(SpanRasteriser, OverlappingContoursOfOneLayerCancel) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    std::vector<unsigned char> two = Polygons({Box(0, 0, 6, 6), Box(3, 0, 9, 6)});
    Canvas c(16, 16);
    Draw(vd, c, two.data(), 0, 0);
    EXPECT_EQ(c.Red(1, 3), 255);
    EXPECT_EQ(c.Red(4, 3), 0); // covered twice: even-odd
    EXPECT_EQ(c.Red(7, 3), 255);
}

TEST(SpanRasteriser, OutlineShowsOnlyOutsideTheFill) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    std::vector<unsigned char> box = Polygons({Box(4, 4, 12, 12)});
    Canvas plain(24, 24), outlined(24, 24);
    const TColor red(1, 0, 0, 1);
    Draw(vd, plain, box.data(), 0, 0, 0, 0, true, red);
    vd.mOutline[0] = 2;
    vd.SetColor(255, TColor(0, 1, 0, 1), 1.0f);
    Draw(vd, outlined, box.data(), 0, 0, 0, 0, true, red);
    EXPECT_EQ(outlined.Green(2, 8), 255); // the stroke, left of the box
    EXPECT_EQ(outlined.Green(8, 8), 0);   // the fill covers the stroke inside
    EXPECT_EQ(outlined.Red(8, 8), 255);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(plain.Green(x, y), 0);
    // Overlapping strokes of one outline layer do not cancel (non-zero).
    EXPECT_EQ(outlined.Green(3, 3), 255);
}

TEST(SpanRasteriser, GlyphOfManyEdgesDrawsWhollyAfterThePoolGrows) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 1;
    std::vector<std::pair<float, float>> circle;
    for (int i = 0; i < 600; ++i) {
        float a = float(i) / 600 * 6.2831853f;
        circle.push_back({40 + 30 * std::cos(a), 40 + 30 * std::sin(a)});
    }
    std::vector<unsigned char> many = Polygons({circle});
    Canvas c(32, 32);
    Draw(vd, c, many.data(), 0, 0);
    EXPECT_EQ(vd.GetDecodeCount(), 1u);
    // Disc of radius 30 quarter pixels: area pi * 7.5^2 pixels.
    double area = c.Sum() / 255.0;
    EXPECT_NEAR(area, 3.14159 * 7.5 * 7.5, 4.0);
    EXPECT_EQ(c.Red(10, 10), 255);
}

TEST(SpanRasteriser, RotatedAndSlantedGlyphsStayInsideItsTables) {
    TZvMiniVecDraw vd;
    // The widest program there is: corners at the limits of the 16-bit range.
    std::vector<unsigned char> huge = Polygons({Box(-255, -255, 255, 255), Box(-250, -250, 250, 0)});
    Canvas c(64, 64);
    const float angles[] = {0.0f, 0.3f, 0.785398f, 1.5708f, 2.5f, 3.14159f};
    for (float scale : {0.5f, 3.0f, 20.0f}) {
        for (float a : angles) {
            for (bool italic : {false, true}) {
                vd.mScaleX = vd.mScaleY = scale;
                vd.mCos = std::cos(a);
                vd.mSin = std::sin(a);
                vd.mItalic = italic;
                vd.mOutline[0] = 3;
                vd.mOutline[1] = 5;
                Draw(vd, c, huge.data(), 32, 32);
                EXPECT_LE(vd.GetRowTableSize(), size_t(64) << 20);
            }
        }
    }
    // Out-of-range transforms draw nothing.
    Canvas none(8, 8);
    vd.mCos = 1;
    vd.mSin = 0;
    vd.mItalic = false;
    vd.mOutline[0] = vd.mOutline[1] = 0;
    for (float bad : {NAN, INFINITY, 1e6f}) {
        vd.mScaleX = vd.mScaleY = bad;
        Draw(vd, none, huge.data(), 4, 4);
    }
    EXPECT_EQ(none.Sum(), 0);
}

TEST(SpanRasteriser, ColourSlotsFollowTheirBuffers) {
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = 4;
    // A program with a colour of its own (slot 1 after opcode 7 in layer 2).
    std::vector<unsigned char> p = {7, 0, 0, 255};
    std::vector<unsigned char> box = Polygons({Box(0, 0, 4, 4)});
    p.insert(p.end(), box.begin(), box.end());
    Canvas c(8, 8);
    vd.StartPixels(0, 0, c.px.data(), c.w, c.h, c.w * 4);
    vd.Draw(p.data(), 0, 0);
    vd.Stop();
    EXPECT_EQ(c.px[(1 * 8 + 1) * 4 + 0], 255); // blue
}

// FreeType's exact-area rasteriser against ours on the same outlines. Ours
// counts a 4 x 4 grid of samples (coverage in steps of 1/16), rounds each edge
// to the nearest sample column and sub-row, and flattens curves into three
// segments. Tolerance: at most 80/255 at any pixel (edge pixels only, where an
// edge's sub-row rounding and a flattened curve add up), at most 1/255 on
// average over the glyph boxes, and each glyph's total ink within 8% (small sizes, where a sub-row is most of a stroke).
TEST(SpanRasteriser, GlyphsMatchFreeTypeCoverageWithinTolerance) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    TZvMiniVecDraw vd;
    int worst = 0;
    double sumDiff = 0, pixels = 0, worstInk = 0;
    for (int size : {12, 16, 24, 40}) {
        float scale = 0.8f * size * 4 / (font->GetAscent() + font->GetDescent());
        for (const char* s = "AaBgQWxy%&@e"; *s; ++s) {
            int g = font->GetGlyphIndex((unsigned char)*s);
            const unsigned char* program = font->GetGlyphData(g);
            const int w = size * 2, h = size * 2;
            const float ox = 4, oy = float(size) * 1.4f;
            vd.mScaleX = vd.mScaleY = scale;
            Canvas c(w, h);
            Draw(vd, c, program, ox, oy);
            // Rows sample the top of each sub-row: the grid lies half a sub-row low.
            std::vector<uint8_t> ref = zvtext::FreeTypeCoverage(program, scale, ox, oy + 0.125f, w, h);
            long inkOurs = 0, inkRef = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int d = std::abs(c.Red(x, y) - ref[size_t(y) * size_t(w) + size_t(x)]);
                    worst = std::max(worst, d);
                    sumDiff += d;
                    pixels += 1;
                    inkOurs += c.Red(x, y);
                    inkRef += ref[size_t(y) * size_t(w) + size_t(x)];
                }
            }
            worstInk = std::max(worstInk, std::fabs(double(inkOurs) / double(inkRef) - 1.0));
        }
    }
    std::printf("coverage against FreeType: worst pixel %d/255, mean %.2f/255, ink within %.1f%%\n", worst,
                sumDiff / pixels, 100 * worstInk);
    EXPECT_LE(worst, 80);
    EXPECT_LE(sumDiff / pixels, 1.0);
    EXPECT_LE(worstInk, 0.08);
}

// Colour pixels take each pixel's coverage level as alpha over what was there:
// channel = (channel * (255 - a) + colour * a) / 255 with a = level * the
// colour's alpha / 255 (rounded), the pixel's own alpha kept, whatever path
// the rows are read out by.
TEST(SpanRasteriser, ColourPixelsBlendEachLevelOverWhatWasThere) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    TZvMiniVecDraw vd;
    const TColor colour(0.2f, 0.6f, 0.9f, 0.6f);
    const TColor32 ink(colour);
    for (int size : {12, 24, 48}) {
        const float scale = 0.8f * float(size) * 4 / (font->GetAscent() + font->GetDescent());
        vd.mScaleX = vd.mScaleY = scale;
        const int w = size * 2 + 3, h = size * 2;
        for (const char* s = "AgW@e"; *s; ++s) {
            const unsigned char* program = font->GetGlyphData(font->GetGlyphIndex((unsigned char)*s));
            std::vector<unsigned char> levels(size_t(w) * size_t(h), 0);
            vd.SetColor(1, TColor(1, 1, 1, 1), 1.0f);
            vd.StartCoverage(3, float(size) * 1.4f, levels.data(), w, h, w);
            vd.Draw(program, 0, 0, false);
            vd.Stop();
            Canvas c(w, h);
            for (size_t i = 0; i < c.px.size(); ++i)
                c.px[i] = uint8_t(i * 37 % 251);
            const std::vector<unsigned char> before = c.px;
            Draw(vd, c, program, 3, float(size) * 1.4f, 0, 0, false, colour);
            const unsigned fa = ink.Alpha();
            const unsigned want[3] = {ink.Blue(), ink.Green(), ink.Red()};
            int lit = 0;
            for (size_t p = 0; p < levels.size(); ++p) {
                const unsigned a = (levels[p] * fa + 127) / 255;
                lit += levels[p] != 0;
                for (int k = 0; k < 3; ++k) {
                    const unsigned old = before[p * 4 + size_t(k)];
                    ASSERT_EQ(c.px[p * 4 + size_t(k)], (old * (255 - a) + want[k] * a) / 255)
                        << *s << " at " << size << " px, pixel " << p << " channel " << k;
                }
                ASSERT_EQ(c.px[p * 4 + 3], before[p * 4 + 3]);
            }
            EXPECT_GT(lit, size) << *s;
        }
    }
}
