// mvecconv: turns a TrueType font into an "MVC4" vector-font blob.
//
//   mvecconv <font.ttf> <out.mvec> [--em N] [--chars LIST]
//
// LIST is a comma-separated set of decimal codes and ranges ("32-126,160-255").
// Glyph outlines are taken from the font's own contours in font units (no
// hinting) and scaled so that one em is N output units (default 200); each
// contour becomes a move, then straight edges for on-curve runs and quadratic
// edges for off-curve points, with the implied on-curve midpoints TrueType
// leaves out. Characters the font lacks are left out of the blob. The output
// is deterministic: the same font and options give the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Glyph {
    uint32_t code = 0;
    int16_t minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    std::vector<unsigned char> program;
};

struct Writer {
    Glyph* glyph;
    double scale; // font units to 1/128 output units
    bool any = false;

    int16_t Coord(double v) const {
        long q = std::lround(v * scale);
        if (q > 32767)
            q = 32767;
        if (q < -32768)
            q = -32768;
        return int16_t(q);
    }
    void Point(double fx, double fy) {
        // Output y points down: negative is above the baseline.
        int16_t x = Coord(fx), y = Coord(-fy);
        Put16(x);
        Put16(y);
        if (!any || x < glyph->minX)
            glyph->minX = x;
        if (!any || x > glyph->maxX)
            glyph->maxX = x;
        if (!any || y < glyph->minY)
            glyph->minY = y;
        if (!any || y > glyph->maxY)
            glyph->maxY = y;
        any = true;
    }
    void Put16(int16_t v) {
        glyph->program.push_back(uint8_t(uint16_t(v) & 0xFF));
        glyph->program.push_back(uint8_t(uint16_t(v) >> 8));
    }
    void Op(unsigned char op) { glyph->program.push_back(op); }
};

// The format has quadratic edges only: a cubic edge (from PostScript-flavoured
// fonts) becomes four quadratic pieces, each with the control point that
// matches the cubic's tangents at the piece's middle; at glyph sizes the error
// stays well below a pixel.
void WriteCubic(Writer& w, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                double y3) {
    auto at = [&](double t, double a, double b, double c, double d) {
        double u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    auto slope = [&](double t, double a, double b, double c, double d) {
        double u = 1 - t;
        return 3 * (u * u * (b - a) + 2 * u * t * (c - b) + t * t * (d - c));
    };
    const int pieces = 4;
    for (int k = 0; k < pieces; ++k) {
        double t0 = double(k) / pieces, t1 = double(k + 1) / pieces, h = t1 - t0;
        double ax = at(t0, x0, x1, x2, x3), ay = at(t0, y0, y1, y2, y3);
        double bx = at(t1, x0, x1, x2, x3), by = at(t1, y0, y1, y2, y3);
        // Sub-cubic control points, then the quadratic control between them.
        double c1x = ax + slope(t0, x0, x1, x2, x3) * h / 3, c1y = ay + slope(t0, y0, y1, y2, y3) * h / 3;
        double c2x = bx - slope(t1, x0, x1, x2, x3) * h / 3, c2y = by - slope(t1, y0, y1, y2, y3) * h / 3;
        w.Op(6);
        w.Point((3 * (c1x + c2x) - ax - bx) / 4, (3 * (c1y + c2y) - ay - by) / 4);
        w.Point(bx, by);
    }
}

// Walks one contour's points as TrueType defines them: two off-curve points in
// a row imply an on-curve point half-way between them. Cubic control points
// come in pairs between two on-curve points.
void WriteContour(Writer& w, const FT_Outline& outline, int first, int last) {
    auto on = [&](int i) { return FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON; };
    auto cubic = [&](int i) { return FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC; };
    auto px = [&](int i) { return double(outline.points[i].x); };
    auto py = [&](int i) { return double(outline.points[i].y); };
    if (FT_CURVE_TAG(outline.tags[first]) == FT_CURVE_TAG_CUBIC)
        return; // not a TrueType contour

    double sx, sy;
    int begin = first, end = last;
    if (on(first)) {
        sx = px(first);
        sy = py(first);
        begin = first + 1;
    } else if (on(last)) {
        sx = px(last);
        sy = py(last);
        end = last - 1;
    } else {
        sx = (px(first) + px(last)) / 2;
        sy = (py(first) + py(last)) / 2;
    }
    w.Op(4);
    w.Point(sx, sy);

    bool pending = false; // an off-curve control point waits for its end
    double cx = 0, cy = 0;
    double lx = sx, ly = sy; // the last on-curve point written
    for (int i = begin; i <= end; ++i) {
        double x = px(i), y = py(i);
        if (cubic(i) && !pending && i + 1 <= last && cubic(i + 1)) {
            int e = i + 2;
            double ex = e <= end ? px(e) : sx, ey = e <= end ? py(e) : sy;
            WriteCubic(w, lx, ly, x, y, px(i + 1), py(i + 1), ex, ey);
            lx = ex;
            ly = ey;
            if (e > end)
                return; // the cubic closed the contour
            i = e;
            continue;
        }
        if (on(i)) {
            lx = x;
            ly = y;
            if (pending) {
                w.Op(6);
                w.Point(cx, cy);
                w.Point(x, y);
                pending = false;
            } else {
                w.Op(5);
                w.Point(x, y);
            }
        } else {
            if (pending) {
                w.Op(6);
                w.Point(cx, cy);
                w.Point((cx + x) / 2, (cy + y) / 2);
            }
            cx = x;
            cy = y;
            pending = true;
        }
    }
    // Close back to the start.
    if (pending) {
        w.Op(6);
        w.Point(cx, cy);
        w.Point(sx, sy);
    } else {
        w.Op(5);
        w.Point(sx, sy);
    }
}

bool ParseChars(const char* list, std::vector<uint32_t>* codes) {
    const char* p = list;
    while (*p) {
        char* e = nullptr;
        unsigned long a = std::strtoul(p, &e, 10);
        if (e == p)
            return false;
        unsigned long b = a;
        p = e;
        if (*p == '-') {
            ++p;
            b = std::strtoul(p, &e, 10);
            if (e == p || b < a)
                return false;
            p = e;
        }
        if (b > 0x10FFFF)
            return false;
        for (unsigned long c = a; c <= b; ++c)
            codes->push_back(uint32_t(c));
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return true;
}

void Put(std::vector<unsigned char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mvecconv <font.ttf> <out.mvec> [--em N] [--chars LIST]\n");
        return 2;
    }
    double em = 200;
    std::vector<uint32_t> codes;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--em") && i + 1 < argc) {
            em = std::atof(argv[++i]);
            if (!(em > 0 && em <= 250)) {
                std::fprintf(stderr, "mvecconv: --em must lie in (0, 250]\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--chars") && i + 1 < argc) {
            if (!ParseChars(argv[++i], &codes)) {
                std::fprintf(stderr, "mvecconv: bad --chars list\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "mvecconv: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (codes.empty())
        ParseChars("32-126,160-255", &codes);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "mvecconv: FreeType did not start\n");
        return 1;
    }
    if (FT_New_Face(lib, argv[1], 0, &face)) {
        std::fprintf(stderr, "mvecconv: cannot open font %s\n", argv[1]);
        return 1;
    }
    const double scale = em / face->units_per_EM * 128.0;

    std::vector<Glyph> glyphs;
    for (uint32_t code : codes) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (!index)
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
            std::fprintf(stderr, "mvecconv: glyph %u does not load\n", code);
            return 1;
        }
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
            std::fprintf(stderr, "mvecconv: glyph %u is not an outline\n", code);
            return 1;
        }
        Glyph g;
        g.code = code;
        Writer w{&g, scale};
        const FT_Outline& o = slot->outline;
        // Every contour fills with the caller's text colour (fill 1).
        if (o.n_contours > 0) {
            w.Op(2);
            w.Op(1);
        }
        int first = 0;
        for (int c = 0; c < o.n_contours; ++c) {
            int last = o.contours[c];
            if (last >= first)
                WriteContour(w, o, first, last);
            first = last + 1;
        }
        w.Op(8);
        g.advance = w.Coord(double(slot->metrics.horiAdvance));
        glyphs.push_back(std::move(g));
    }
    if (glyphs.size() > 65535) {
        std::fprintf(stderr, "mvecconv: too many glyphs\n");
        return 1;
    }

    std::vector<unsigned char> out;
    out.insert(out.end(), {'M', 'V', 'C', '4'});
    Put(out, uint32_t(glyphs.size()), 2);
    Put(out, 0, 4);
    Put(out, 0, 2);
    uint32_t offset = uint32_t(12 + 18 * glyphs.size());
    for (const Glyph& g : glyphs) {
        Put(out, g.code, 4);
        Put(out, uint16_t(g.minX), 2);
        Put(out, uint16_t(g.maxX), 2);
        Put(out, uint16_t(g.minY), 2);
        Put(out, uint16_t(g.maxY), 2);
        Put(out, uint16_t(g.advance), 2);
        Put(out, offset, 4);
        offset += uint32_t(g.program.size());
    }
    for (const Glyph& g : glyphs)
        out.insert(out.end(), g.program.begin(), g.program.end());

    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::string tmp = std::string(argv[2]) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "mvecconv: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
