// Helpers for the text tests; see the header.
#include "TextTestSupport.h"

#include "text/TMvecFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstring>

// Brings outlines from two sources into comparable form: byte programs are decoded into Command
// lists, and glyphs of font files are walked by FreeType into lists of the same kind. For pixels,
// FreeTypeCoverage rebuilds an FT_Outline from a decoded program while FontFileCoverage loads a
// glyph straight from a file, and both end in RenderOutline. Every function that needs FreeType
// opens and closes its own library, so calls share no state. When the library, the file or the
// glyph can't be opened, the caller gets an empty list or an all-zero map, not an error.
extern "C" const unsigned char zv_default_font[];
extern "C" const unsigned zv_default_font_size;

namespace zvtext {

std::vector<unsigned char> BuiltinFontBytes() {
    return std::vector<unsigned char>(zv_default_font, zv_default_font + zv_default_font_size);
}

TMvecFont* FontFromBytes(const std::vector<unsigned char>& bytes) {
    // Empty input still allocates one byte, so the font receives a real pointer along with a size
    // of 0.
    unsigned char* data = new unsigned char[bytes.size() ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    return new TMvecFont(data, uint32_t(bytes.size()));
}

namespace {

// Low byte first, then sign-extended: 0x80 0xFF gives 0xFF80, which is -128, one font unit left or
// up.
int Read16(const unsigned char* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

struct Walk {
    std::vector<Command>* out;
    double scale;
    int X(const FT_Vector* v) const { return int(std::lround(v->x * scale)); }
    // FreeType's y grows upwards and the programs' y downwards, hence the minus.
    int Y(const FT_Vector* v) const { return int(std::lround(-v->y * scale)); }
};

int MoveTo(const FT_Vector* to, void* user) {
    Walk* w = static_cast<Walk*>(user);
    w->out->push_back(Command{4, {w->X(to), 0}, {w->Y(to), 0}});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    Walk* w = static_cast<Walk*>(user);
    w->out->push_back(Command{5, {w->X(to), 0}, {w->Y(to), 0}});
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    Walk* w = static_cast<Walk*>(user);
    w->out->push_back(Command{6, {w->X(c), w->X(to)}, {w->Y(c), w->Y(to)}});
    return 0;
}
// No opcode stands for a cubic, and a non-zero return makes FT_Outline_Decompose stop at this
// point.
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; }

} // namespace

std::vector<Command> DecodeProgram(const unsigned char* p) {
    std::vector<Command> out;
    // No length is passed in, so the bytes must end in 8; a null program gives an empty list.
    for (; p && *p != 8;) {
        switch (*p) {
        case 4:
        case 5:
            out.push_back(Command{*p, {Read16(p + 1), 0}, {Read16(p + 3), 0}});
            p += 5;
            break;
        case 6:
            out.push_back(Command{6, {Read16(p + 1), Read16(p + 5)}, {Read16(p + 3), Read16(p + 7)}});
            p += 9;
            break;
        // Opcodes that add no outline are stepped over by their length: 7 0 0 255 2 1 4 skips four
        // bytes, then two, and lands on the move.
        case 2:
        case 3:
            p += 2;
            break;
        case 1:
            p += 1;
            break;
        case 7:
            p += 4;
            break;
        default:
            // The length of an unknown opcode can't be known, so decoding ends with what was
            // gathered so far.
            return out;
        }
    }
    return out;
}

std::vector<Command> FreeTypeCommands(const char* ttf, unsigned long code, double em) {
    std::vector<Command> out;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib))
        return out;
    if (FT_New_Face(lib, ttf, 0, &face) == 0) {
        // Index 0 is the font's missing-glyph shape, so an unmapped character yields no commands
        // instead of a box.
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            // Points arrive in font units because of FT_LOAD_NO_SCALE. With 2048 units per em and
            // em = 32 the factor is 2, so x = 100 becomes 200 in 1/128 units.
            Walk w{&out, em / face->units_per_EM * 128.0};
            FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &w);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

namespace {

// FreeType's anti-aliased rendering of an outline into a w x h grey map.
void RenderOutline(FT_Library lib, FT_Outline* outline, std::vector<uint8_t>* pixels, int w, int h) {
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(h);
    bitmap.width = unsigned(w);
    // A positive pitch makes rows run from the top down, and a pitch of w means no padding, which
    // matches a vector of w * h bytes.
    bitmap.pitch = w;
    bitmap.buffer = pixels->data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(lib, outline, &bitmap);
}

} // namespace

std::vector<uint8_t> FontFileCoverage(const char* path, unsigned long code, int size, float ox, float oy, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib))
        return pixels;
    if (!FT_New_Face(lib, path, 0, &face)) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        if (!FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
            // Outline positions are 26.6 fixed point measured from the bottom edge: h = 48 and oy
            // = 33.5 give 14.5 * 64 = 928.
            FT_Outline_Translate(&face->glyph->outline, FT_Pos(std::lround(ox * 64)), FT_Pos(std::lround((h - oy) * 64)));
            RenderOutline(lib, &face->glyph->outline, &pixels, w, h);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return pixels;
}

std::vector<uint8_t> FreeTypeCoverage(const unsigned char* program, float scale, float ox, float oy, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    // At scale 4, k is 0.5: ten font units are stored as 1280, become 640, and so span 10 pixels.
    const double k = scale / 4.0 / 128.0 * 64.0; // 1/128 units to 26.6 pixels
    auto add = [&](int x, int y, char tag) {
        points.push_back(FT_Vector{FT_Pos(std::lround(ox * 64 + x * k)), FT_Pos(std::lround((h - oy) * 64 - y * k))});
        tags.push_back(tag);
    };
    for (const Command& c : DecodeProgram(program)) {
        if (c.op == 4) {
            // FreeType marks a contour by the index of its last point, known only once the next
            // move arrives; two five-point boxes give 4 and 9. The final contour is closed after
            // the loop.
            if (!points.empty())
                contours.push_back(short(points.size() - 1));
            add(c.x[0], c.y[0], FT_CURVE_TAG_ON);
        } else if (c.op == 5) {
            add(c.x[0], c.y[0], FT_CURVE_TAG_ON);
        } else {
            add(c.x[0], c.y[0], FT_CURVE_TAG_CONIC);
            add(c.x[1], c.y[1], FT_CURVE_TAG_ON);
        }
    }
    if (points.empty())
        return pixels;
    contours.push_back(short(points.size() - 1));

    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return pixels;
    FT_Outline outline;
    std::memset(&outline, 0, sizeof outline);
    outline.n_points = short(points.size());
    outline.n_contours = short(contours.size());
    // The outline only borrows these vectors, so they must outlive the render and FT_Outline_Done
    // must not be called on it.
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contours.data();
    // Even-odd makes doubly covered areas cancel, as the span rasteriser does for overlapping
    // contours of one fill layer.
    outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
    RenderOutline(lib, &outline, &pixels, w, h);
    FT_Done_FreeType(lib);
    return pixels;
}

} // namespace zvtext
