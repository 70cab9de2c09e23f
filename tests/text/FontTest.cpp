// Tests for the font converter and the "MVC4" reader: round trip, metrics, refused blobs.
#include "TextTestSupport.h"
#include "TestSupport.h"

#include "text/TMvecFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using zvtext::Command;

namespace {

// Checks the font converter's output against FreeType and the font files, then feeds the blob
// reader small blobs made by hand. Blob builds a well-formed one in memory: a 12-byte header, an
// 18-byte record per glyph, then the glyph programs, with offsets counted from the start of the
// blob. Put32 overwrites a field of such a blob to damage it. Converter tests look at shapes,
// glyph order and repeatable output, reader tests at metrics, lookups and refusals. Each test
// makes its own fonts, so no order between tests is needed.
std::vector<unsigned char> Blob(std::initializer_list<std::pair<uint32_t, std::vector<unsigned char>>> glyphs,
                                int16_t maxY = 0, int16_t minY = 0) {
    std::vector<unsigned char> b = {'M', 'V', 'C', '4', uint8_t(glyphs.size()), uint8_t(glyphs.size() >> 8), 0, 0, 0, 0, 0, 0};
    // The records all come before the programs, so the first program starts where the table ends.
    // Two glyphs with 13-byte programs get the offsets 12 + 36 = 48 and 48 + 13 = 61.
    uint32_t offset = uint32_t(12 + 18 * glyphs.size());
    std::vector<unsigned char> programs;
    for (const auto& g : glyphs) {
        // Appends the low n bytes of v, lowest byte first. A negative minY goes in as its 16-bit
        // pattern: -2000 becomes 0xF830, stored as 30 F8.
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        };
        put(g.first, 4);
        put(uint16_t(0), 2);
        put(uint16_t(1280), 2);
        put(uint16_t(minY), 2);
        put(uint16_t(maxY), 2);
        put(uint16_t(1280), 2);
        put(offset, 4);
        offset += uint32_t(g.second.size());
        programs.insert(programs.end(), g.second.begin(), g.second.end());
    }
    b.insert(b.end(), programs.begin(), programs.end());
    return b;
}

// Overwrites four bytes in place, lowest byte first, without growing the blob, so at + 4 must not
// pass its end. Record i starts at 12 + 18 * i with its code; its offset field lies 14 bytes
// further in.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

// Decodes the converted program of a character and compares it, command by command, with the
// outline FreeType reads from the same typeface. Codes the font lacks are skipped, so the count at
// the end is what catches glyphs that went missing.
TEST(MvecConverter, GlyphCommandsMatchFreeTypeContours) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    ASSERT_EQ(font->GetError(), nullptr);
    int compared = 0;
    for (unsigned long code = 33; code < 256; ++code) {
        int g = font->GetGlyphIndex(code);
        if (g < 0)
            continue;
        std::vector<Command> ours = zvtext::DecodeProgram(font->GetGlyphData(g));
        std::vector<Command> ref = zvtext::FreeTypeCommands(ZV_FONT_SANS_TTF, code, 200);
        // Stops the test on a mismatch, since the loop below indexes ref by the size of ours.
        ASSERT_EQ(ours.size(), ref.size()) << "code " << code;
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i].op, ref[i].op) << "code " << code << " command " << i;
            // Opcode 6 carries two points, the others are compared by their first point.
            int n = ours[i].op == 6 ? 2 : 1;
            // FreeType halves implied on-curve points in whole font units; the
            // converter takes the exact midpoint: within half a font unit
            // (6.25 output units at this em).
            for (int k = 0; k < n; ++k) {
                // The em is 200 units of 128 steps, 25600 in all, against 2048 font units in
                // DejaVu Sans: 12.5 steps per font unit, half of that 6.25, and 7 is the next
                // whole number.
                EXPECT_NEAR(ours[i].x[k], ref[i].x[k], 7) << "code " << code << " command " << i;
                EXPECT_NEAR(ours[i].y[k], ref[i].y[k], 7) << "code " << code << " command " << i;
            }
        }
        ++compared;
    }
    // Codes 33 to 126 give 94 glyphs and 160 to 255 give 96; 127 to 159 are control codes without
    // a glyph.
    EXPECT_EQ(compared, 94 + 96); // every printable Latin-1 character but the space
}

TEST(MvecConverter, BuiltinFontCoversPrintableLatin1InOrder) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    for (unsigned long c = 32; c < 256; ++c)
        EXPECT_EQ(font->GetGlyphIndex(c) >= 0, c < 127 || c >= 160) << c;
    // Indices follow the character codes, so the lowest code has index 0 and the highest the last
    // index.
    EXPECT_EQ(font->GetGlyphIndex(32), 0);
    EXPECT_EQ(font->GetGlyphIndex(255), font->GetGlyphCount() - 1);
    const unsigned char* space = font->GetGlyphData(0);
    ASSERT_NE(space, nullptr);
    // The space is a real glyph whose program holds nothing but the end opcode 8. It draws no ink
    // yet still moves the pen, hence the advance check.
    EXPECT_EQ(space[0], 8);
    EXPECT_GT(font->GetGlyphAdvance(0), 0);
}

TEST(MvecConverter, CharacterListAndMissingCharactersAreHonoured) {
    zvtest::TempDir dir;
    std::string out = dir / "serif.mvec";
    // The list mixes a range with single codes: 65, 66, 67 and 87 exist, and 1114111, the last
    // Unicode code point, does not. A missing character must not make the tool fail.
    std::string cmd = std::string(MVECCONV_TOOL) + " " + ZV_FONT_SERIF_TTF + " " + out + " --chars 65-67,87,1114111";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string bytes = zvtest::ReadFile(out);
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end())));
    ASSERT_EQ(font->GetError(), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 4); // the last code is not in the font
    EXPECT_EQ(font->GetGlyphIndex('B'), 1);
    // Code 87 is 'W', which the ascent depends on; a font without it reports an ascent of 0.
    EXPECT_GT(font->GetAscent(), 100.0f);
    // Same input, same bytes.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(zvtest::ReadFile(out), bytes);
}

// PostScript-flavoured fonts have cubic edges; the blob has quadratic ones
// only, so the converter splits each cubic. The converted glyphs must cover
// the same pixels as the font file's own, at title sizes.
TEST(MvecConverter, CubicOutlinesConvertToTheSameShapes) {
    zvtest::TempDir dir;
    std::string out = dir / "title.mvec";
    std::string cmd = std::string(MVECCONV_TOOL) + " " + ZV_FONT_TITLE_OTF + " " + out + " --chars 32-126";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string bytes = zvtest::ReadFile(out);
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end())));
    ASSERT_EQ(font->GetError(), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 95);
    int worst = 0;
    double sum = 0, pixels = 0;
    for (int size : {24, 48}) {
        for (const char* s = "AaBgQSWxy&@e"; *s; ++s) {
            const unsigned char* program = font->GetGlyphData(font->GetGlyphIndex((unsigned char)*s));
            const int w = size * 2, h = size * 2;
            // Puts the baseline at 1.4 sizes in an image two sizes high, leaving room for
            // descenders: at size 24 it is at 33.6 of 48 rows.
            const float ox = 4, oy = float(size) * 1.4f;
            // A program unit is 1/128 of a unit of a 200-unit em: scale = em pixels / 50.
            std::vector<uint8_t> ours = zvtext::FreeTypeCoverage(program, float(size) / 50.0f, ox, oy, w, h);
            std::vector<uint8_t> ref = zvtext::FontFileCoverage(ZV_FONT_TITLE_OTF, (unsigned char)*s, size, ox, oy, w, h);
            long inkOurs = 0, inkRef = 0;
            for (size_t i = 0; i < ref.size(); ++i) {
                int d = std::abs(int(ours[i]) - int(ref[i]));
                worst = std::max(worst, d);
                sum += d;
                // Total ink is compared as well as single pixels: many small differences of the
                // same sign would pass the pixel limits but show here as a glyph too heavy or too
                // light.
                inkOurs += ours[i];
                inkRef += ref[i];
            }
            // Counts the empty background too, which pulls the mean down; the limit of 0.5 below
            // is meant for whole images, not for edge pixels.
            pixels += double(ref.size());
            EXPECT_GT(inkRef, 0) << *s;
            EXPECT_NEAR(double(inkOurs) / double(inkRef), 1.0, 0.03) << *s << " at " << size;
        }
    }
    std::printf("converted cubic glyphs against the font file: worst pixel %d/255, mean %.2f/255\n", worst,
                sum / pixels);
    EXPECT_LE(worst, 40);
    EXPECT_LE(sum / pixels, 0.5);
}

TEST(MvecConverter, GameFontFilesAreGenerated) {
    for (const char* name : {"/fonts/default.mvec", "/fonts/rosewood_fill.mvec", "/fonts/title.mvec"}) {
        std::string bytes = zvtest::ReadFile(std::string(ZV_TEST_ASSETS_DIR) + name);
        std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end())));
        EXPECT_EQ(font->GetError(), nullptr) << name;
        // 0x2019 is the curly apostrophe and 0xE9 the e with acute: one character beyond Latin-1
        // and one beyond ASCII that the game fonts must have.
        EXPECT_GE(font->GetGlyphIndex(0x2019), 0) << name;
        EXPECT_GE(font->GetGlyphIndex(0xE9), 0) << name;
    }
}

TEST(MvecFont, BuiltinMetricsFollowTheLineModel) {
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(zvtext::BuiltinFontBytes()));
    // DejaVu Sans: cap height 0.729 em, descender about 0.236 em (em 200 units).
    EXPECT_NEAR(font->GetAscent(), 145.8f, 1.0f);
    EXPECT_NEAR(font->GetDescent(), 47.3f, 1.5f);
    // Ascent and descent together fill 80% of a line, so the leading is the other 20%: about 193 *
    // 0.2 / 0.8 = 48 units. Three quarters of it are returned for true and one quarter for false.
    float lead = (font->GetAscent() + font->GetDescent()) * 0.2f / 0.8f;
    EXPECT_NEAR(font->GetLeading(true), 0.75f * lead, 1e-3f);
    EXPECT_NEAR(font->GetLeading(false), 0.25f * lead, 1e-3f);
    EXPECT_FLOAT_EQ(font->GetLinePercent(), 0.8f);
    EXPECT_FLOAT_EQ(font->GetGlyphScaleY(font->GetGlyphIndex('a')), 1.0f);
    EXPECT_LT(font->GetGlyphScaleY(font->GetGlyphIndex(0xC5)), 1.0f); // A with ring reaches above the box
    EXPECT_FALSE(font->GetForceBold());
    EXPECT_FLOAT_EQ(font->GetBoldScale(), 1.0f);
}

TEST(MvecFont, LookUpFindsFirstLastAndMissesGaps) {
    std::vector<unsigned char> end = {8};
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(Blob({{40, end}, {50, end}, {60, end}})));
    ASSERT_EQ(font->GetError(), nullptr);
    EXPECT_EQ(font->GetGlyphIndex(40), 0);
    EXPECT_EQ(font->GetGlyphIndex(60), 2);
    EXPECT_EQ(font->GetGlyphIndex(55), -1);
    EXPECT_EQ(font->GetGlyphIndex(39), -1);
    EXPECT_EQ(font->GetGlyphIndex(61), -1);
    // Out-of-range indices give harmless values instead of a read outside the table, so a caller
    // can pass on the -1 of a failed lookup: no program, no width, and a scale of 1.
    EXPECT_EQ(font->GetGlyphData(-1), nullptr);
    EXPECT_EQ(font->GetGlyphData(3), nullptr);
    EXPECT_FLOAT_EQ(font->GetGlyphMinX(3), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(-1), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphScaleY(-1), 1.0f);
    EXPECT_FLOAT_EQ(font->GetAscent(), 0.0f); // no 'W'
}

TEST(MvecFont, HeaderOnlyFontIsEmpty) {
    // Twelve bytes with a glyph count of 0 are a valid font, so there is no error, unlike the
    // refused blobs further down.
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(Blob({})));
    EXPECT_EQ(font->GetError(), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 0);
    EXPECT_EQ(font->GetGlyphIndex('A'), -1);
    EXPECT_FLOAT_EQ(font->GetAscent(), 0.0f);
    EXPECT_FLOAT_EQ(font->GetDescent(), 0.0f);
    EXPECT_FLOAT_EQ(font->GetLeading(true), 0.0f);
}

TEST(MvecFont, UnderscoreAloneGivesNoDescent) {
    std::vector<unsigned char> end = {8};
    // Both glyphs carry a maxY of 3000, so a descent of 0 shows that neither the underscore nor
    // code 200 counts towards it.
    std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(Blob({{'_', end}, {200, end}}, 3000)));
    EXPECT_FLOAT_EQ(font->GetDescent(), 0.0f);
}

TEST(MvecFont, DamagedBlobsAreRefusedNotRead) {
    std::vector<unsigned char> box = {2, 1, 4, 0, 0, 0, 0, 5, 0, 5, 0, 0, 8};
    const std::vector<unsigned char> good = Blob({{'A', box}, {'W', box}}, 0, -2000);
    {
        // The unchanged blob must load first; otherwise the refusals below could come from a fault
        // in the blob itself and prove nothing.
        std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(good));
        ASSERT_EQ(font->GetError(), nullptr);
        ASSERT_EQ(font->GetGlyphCount(), 2);
    }
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    // Copies the good blob before changing it, so each case differs from a loadable font by a
    // single change.
    auto with = [&](const char* what, auto change) {
        std::vector<unsigned char> b = good;
        change(b);
        cases.push_back({what, b});
    };
    // 200 glyphs would need 12 + 18 * 200 = 3612 bytes, and the blob has 74.
    with("glyph count past the end", [](std::vector<unsigned char>& b) { b[4] = 200; });
    with("truncated glyph table", [](std::vector<unsigned char>& b) { b.resize(12 + 18 + 5); });
    // The size itself is the first offset outside the blob, which checks the edge of the range
    // test.
    with("offset past the end", [](std::vector<unsigned char>& b) { Put32(b, 12 + 14, uint32_t(b.size())); });
    // So close to the 32-bit limit that adding a length to it in 32 bits would wrap round to a
    // small number and pass a careless range test.
    with("offset far past the end", [](std::vector<unsigned char>& b) { Put32(b, 12 + 18 + 14, 0xFFFFFFF0u); });
    // Byte 4 is inside the blob but before byte 48, where the programs start.
    with("offset into the table", [](std::vector<unsigned char>& b) { Put32(b, 12 + 14, 4); });
    with("program without its end", [](std::vector<unsigned char>& b) { b.pop_back(); });
    with("operand past the end", [](std::vector<unsigned char>& b) { b.resize(b.size() - 4); });
    with("unknown opcode", [](std::vector<unsigned char>& b) { b[b.size() - 1] = 9; });
    // 'Z' in the first record is above the 'W' in the second, while lookups rely on ascending
    // codes.
    with("records out of order", [](std::vector<unsigned char>& b) { Put32(b, 12, 'Z'); });
    with("wrong magic", [](std::vector<unsigned char>& b) { b[3] = '3'; });
    with("shorter than a header", [](std::vector<unsigned char>& b) { b.resize(7); });
    for (const Case& c : cases) {
        std::unique_ptr<TMvecFont> font(zvtext::FontFromBytes(c.bytes));
        // A refusal is total: besides the error, the font has no glyphs at all, not even the
        // intact ones.
        EXPECT_NE(font->GetError(), nullptr) << c.what;
        EXPECT_EQ(font->GetGlyphCount(), 0) << c.what;
        EXPECT_EQ(font->GetGlyphIndex('A'), -1) << c.what;
        EXPECT_EQ(font->GetGlyphData(0), nullptr) << c.what;
    }
    std::unique_ptr<TMvecFont> none(new TMvecFont(nullptr, 100));
    EXPECT_EQ(none->GetGlyphCount(), 0);
}
