// Glyphs rasterised per second: the span rasteriser against FreeType's FT_Outline_Render on the same outlines and sizes.
#include "text/TMvecFont.h"
#include "text/TZvMiniVecDraw.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// Measures how many glyphs a second TZvMiniVecDraw and FreeType fill at the same pixel sizes. The
// three benchmarks take the same glyph programs from the built-in font and draw the sample's 45
// non-space characters in each pass, all at one spot. Looking up the programs, and turning them
// into FreeType outlines with BuildOutline, happens before the timed loop, so only the drawing is
// measured.
extern "C" const unsigned char zv_default_font[];
extern "C" const unsigned zv_default_font_size;

namespace {

const char kSample[] = "The quick brown fox jumps over the lazy dog 0123456789";

std::unique_ptr<TMvecFont> BuiltinFont() {
    // The linked-in font is const, so the font object is handed a heap copy of it.
    unsigned char* data = new unsigned char[zv_default_font_size];
    std::memcpy(data, zv_default_font, zv_default_font_size);
    return std::unique_ptr<TMvecFont>(new TMvecFont(data, zv_default_font_size));
}

// Makes ascent plus descent span 0.8 of the pixel size. The factor 4 is divided out again in
// BuildOutline. With a sum of 96, size 24 gives 0.8 * 24 * 4 / 96 = 0.8.
float ScaleFor(const TMvecFont& f, int size) { return 0.8f * float(size) * 4 / (f.GetAscent() + f.GetDescent()); }

// Reads a signed little-endian 16-bit value; the cast to int16_t restores the sign, so the bytes
// FE FF give -2 and not 65534.
int Read16(const unsigned char* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// The same program as a FreeType outline, in 26.6 pixels at the same scale.
struct FtGlyph {
    // The outline below points into these three vectors, so they must not grow once BuildOutline
    // has filled it, and a copied FtGlyph would still point into the one it came from.
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    FT_Outline outline;
};

// Walks the program until opcode 8. Opcode 2 is skipped with its operand byte, 4 starts a contour,
// 5 adds a line's end point, and anything else is read as a conic curve: a control point, then an
// end point. A point is two 16-bit values, hence steps of 5 and 9 bytes with the opcode.
void BuildOutline(const unsigned char* p, float scale, float ox, float oy, FtGlyph* g) {
    // Converts program units to 1/64 pixel. At scale 1 this is 0.125, so a coordinate of 512
    // becomes 64, one whole pixel.
    const double k = scale / 4.0 / 128.0 * 64.0;
    auto add = [&](const unsigned char* q, char tag) {
        // The vertical coordinate is subtracted because FreeType's y axis points up, while the
        // programs are drawn with y pointing down.
        g->points.push_back(FT_Vector{FT_Pos(std::lround(ox * 64 + Read16(q) * k)),
                                      FT_Pos(std::lround(oy * 64 - Read16(q + 2) * k))});
        g->tags.push_back(tag);
    };
    while (*p != 8) {
        if (*p == 2) {
            p += 2;
        } else if (*p == 4) {
            // FreeType wants the index of each contour's last point, known only when the next
            // contour starts or the program ends. Contours of 4 and 3 points are stored as 3 and
            // 6.
            if (!g->points.empty())
                g->contours.push_back(short(g->points.size() - 1));
            add(p + 1, FT_CURVE_TAG_ON);
            p += 5;
        } else if (*p == 5) {
            add(p + 1, FT_CURVE_TAG_ON);
            p += 5;
        } else {
            add(p + 1, FT_CURVE_TAG_CONIC);
            add(p + 5, FT_CURVE_TAG_ON);
            p += 9;
        }
    }
    if (!g->points.empty())
        g->contours.push_back(short(g->points.size() - 1));
    // The pointers are taken only now, after the last point is added, since a growing vector may
    // move its storage.
    std::memset(&g->outline, 0, sizeof g->outline);
    g->outline.n_points = short(g->points.size());
    g->outline.n_contours = short(g->contours.size());
    g->outline.points = g->points.data();
    g->outline.tags = g->tags.data();
    g->outline.contours = g->contours.data();
    g->outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
}

void BM_SpanRasteriserGlyphs(benchmark::State& state) {
    const int size = int(state.range(0));
    std::unique_ptr<TMvecFont> font = BuiltinFont();
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = ScaleFor(*font, size);
    vd.SetColor(1, TColor(1, 1, 1, 1), 1.0f);
    const int w = size * 2, h = size * 2;
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    std::vector<const unsigned char*> programs;
    for (const char* c = kSample; *c; ++c)
        if (*c != ' ')
            programs.push_back(font->GetGlyphData(font->GetGlyphIndex((unsigned char)*c)));
    int64_t glyphs = 0;
    for (auto _ : state) {
        vd.StartPixels(2, float(size) * 1.3f, pixels.data(), w, h, w * 4);
        for (const unsigned char* p : programs)
            vd.Draw(p, 0, 0, false); // rasterised every time, never replayed
        vd.Stop();
        glyphs += int64_t(programs.size());
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

// As above into 8-bit coverage, what FreeType below writes: the like-for-like
// figure. The one above also blends the colour into B, G, R, A pixels.
void BM_SpanRasteriserCoverageGlyphs(benchmark::State& state) {
    const int size = int(state.range(0));
    std::unique_ptr<TMvecFont> font = BuiltinFont();
    TZvMiniVecDraw vd;
    vd.mScaleX = vd.mScaleY = ScaleFor(*font, size);
    vd.SetColor(1, TColor(1, 1, 1, 1), 1.0f);
    const int w = size * 2, h = size * 2;
    std::vector<unsigned char> coverage(size_t(w) * size_t(h));
    std::vector<const unsigned char*> programs;
    for (const char* c = kSample; *c; ++c)
        if (*c != ' ')
            programs.push_back(font->GetGlyphData(font->GetGlyphIndex((unsigned char)*c)));
    int64_t glyphs = 0;
    for (auto _ : state) {
        // One byte a pixel, so the row stride is w here and not w * 4.
        vd.StartCoverage(2, float(size) * 1.3f, coverage.data(), w, h, w);
        for (const unsigned char* p : programs)
            vd.Draw(p, 0, 0, false);
        vd.Stop();
        glyphs += int64_t(programs.size());
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

void BM_FreeTypeOutlineRenderGlyphs(benchmark::State& state) {
    const int size = int(state.range(0));
    std::unique_ptr<TMvecFont> font = BuiltinFont();
    const float scale = ScaleFor(*font, size);
    const int w = size * 2, h = size * 2;
    std::vector<std::unique_ptr<FtGlyph>> outlines;
    for (const char* c = kSample; *c; ++c) {
        if (*c == ' ')
            continue;
        outlines.emplace_back(new FtGlyph);
        // The baseline is measured from the bottom here. At size 24 the bitmap is 48 high, and
        // 31.2 pixels down from the top is 16.8 up from the bottom.
        BuildOutline(font->GetGlyphData(font->GetGlyphIndex((unsigned char)*c)), scale, 2, float(h) - float(size) * 1.3f,
                     outlines.back().get());
    }
    FT_Library lib;
    FT_Init_FreeType(&lib);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h));
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(h);
    bitmap.width = unsigned(w);
    // A positive pitch means that the buffer's first row is the top one.
    bitmap.pitch = w;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof params);
    params.target = &bitmap;
    params.flags = FT_RASTER_FLAG_AA;
    int64_t glyphs = 0;
    for (auto _ : state) {
        for (auto& g : outlines) {
            params.source = &g->outline;
            FT_Outline_Render(lib, &g->outline, &params);
        }
        glyphs += int64_t(outlines.size());
    }
    FT_Done_FreeType(lib);
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

} // namespace

// The same sizes for all three, so that their figures pair up.
BENCHMARK(BM_SpanRasteriserGlyphs)->Arg(12)->Arg(16)->Arg(24)->Arg(48);
BENCHMARK(BM_SpanRasteriserCoverageGlyphs)->Arg(12)->Arg(16)->Arg(24)->Arg(48);
BENCHMARK(BM_FreeTypeOutlineRenderGlyphs)->Arg(12)->Arg(16)->Arg(24)->Arg(48);
