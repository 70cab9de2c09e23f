// PNG and JPEG decoding: block layout, pixel formats, alpha reporting, and every corrupt input failing cleanly.
#include "ImageFixtures.h"

#include "image/JpegImage.h"
#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>

using imgfix::Bgra;

namespace {

// These tests encode small pictures in memory, decode them through the library's own loaders, and
// compare the resulting 32-bit words with values computed from the same formulas. The fixture
// encoders produce the bytes, DecodePng and DecodeJpeg register them under a name and load them by
// that name, and the two result structs own the pixel block and free it when they go out of scope.
// Good pictures are checked for content, block size and zeroed padding; damaged ones must fail and
// leave no block.
struct TDecoded {
    bool ok = false;
    unsigned char* pixels = nullptr;
    // The side is the length of the square block in pixels, and so also the distance between rows;
    // width and height cover just the picture in its top left corner.
    int width = 0, height = 0, side = 0, hasAlpha = 0;
    ~TDecoded() { EzPngFreeImage(pixels); }
    // Rows are side pixels apart, not width. In a 300 by 200 picture with side 512, pixel (299,
    // 199) is word 199 * 512 + 299 = 102187.
    uint32_t At(int x, int y) const { return reinterpret_cast<const uint32_t*>(pixels)[size_t(y) * side + x]; }
};

// The bytes must be registered before the load, which finds them by name. The background colour is
// required by the call but not kept. The caller's struct is filled in place, so its destructor
// frees the block exactly once.
void DecodePng(const std::string& name, const std::string& bytes, TDecoded* d) {
    imgfix::AddMemoryImage(name, bytes);
    unsigned long background = 0;
    d->ok = EzPngLoadImage(name.c_str(), &d->pixels, &d->width, &d->height, &d->side, &background, &d->hasAlpha);
}

// The JPEG counterpart has no alpha flag, as its loader reports none; the block is freed with the
// JPEG function, matching the loader that made it.
struct TJpegDecoded {
    bool ok = false;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, side = 0;
    ~TJpegDecoded() { EzJpegFreeImage(pixels); }
    uint32_t At(int x, int y) const { return reinterpret_cast<const uint32_t*>(pixels)[size_t(y) * side + x]; }
};

void DecodeJpeg(const std::string& name, const std::string& bytes, TJpegDecoded* d) {
    imgfix::AddMemoryImage(name, bytes);
    d->ok = EzJpegLoadImage(name.c_str(), &d->pixels, &d->width, &d->height, &d->side);
}

// A PNG case: the file, and what pixel (x, y) must decode to.
struct TPngCase {
    const char* what;
    imgfix::TPngSpec spec;
    // This is what the loader must report for the whole image. It can be false even where single
    // pixels decode as transparent, as in the grey-trns case.
    bool hasAlpha;
    // Called just for positions inside the picture; the padding is expected to be zero without
    // asking.
    std::function<uint32_t(int x, int y)> expect;
};

// Each block pairs a source formula with the word the decoder must give for the same position.
// Dimensions are mostly not powers of two, so that padding appears to the right and below.
std::vector<TPngCase> PngCases() {
    std::vector<TPngCase> cases;
    {
        imgfix::TPngSpec s;
        s.width = 300;
        s.height = 200;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        // The masks keep samples within 8 bits: at (299, 199) the alpha is 498 & 255 = 242. Red,
        // green and alpha vary with position, so a shifted row or swapped channel shows.
        s.pixel = [](int x, int y, uint16_t* c) { c[0] = x & 255; c[1] = y & 255; c[2] = 7; c[3] = (x + y) & 255; };
        cases.push_back({"rgba", s, true, [](int x, int y) { return Bgra(x & 255, y & 255, 7, (x + y) & 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 17;
        s.height = 5;
        s.colorType = PNG_COLOR_TYPE_RGB;
        // The largest samples are 10 * 16 = 160 and 20 * 4 = 80, so no mask is needed. The missing
        // alpha must come out as 255.
        s.pixel = [](int x, int y, uint16_t* c) { c[0] = 10 * x; c[1] = 20 * y; c[2] = 200; };
        cases.push_back({"rgb", s, false, [](int x, int y) { return Bgra(10 * x, 20 * y, 200, 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 9;
        s.height = 9;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        s.pixel = [](int x, int, uint16_t* c) { c[0] = x % 3; };
        cases.push_back({"palette", s, false, [](int x, int) {
                             return x % 3 == 0 ? Bgra(255, 0, 0, 255) : x % 3 == 1 ? Bgra(0, 255, 0, 255) : Bgra(0, 0, 255, 255);
                         }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 6;
        s.height = 3;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.bitDepth = 4;
        s.palette = {255, 0, 0, 0, 255, 0};
        // Palette entry 0 gets alpha 0 and entry 1 gets 128. The fully transparent entry must
        // still keep its red, which is why the expected word is not simply zero.
        s.trns = {0, 128};
        s.pixel = [](int x, int, uint16_t* c) { c[0] = x % 2; };
        cases.push_back({"palette-4bit-trns", s, true,
                         [](int x, int) { return x % 2 == 0 ? Bgra(255, 0, 0, 0) : Bgra(0, 255, 0, 128); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 5;
        s.height = 4;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.pixel = [](int x, int y, uint16_t* c) { c[0] = 40 * x + y; };
        // One grey sample is spread to three channels. The largest is 40 * 4 + 3 = 163, which fits
        // the 8-bit variable.
        cases.push_back({"grey", s, false, [](int x, int y) { uint8_t g = 40 * x + y; return Bgra(g, g, g, 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 8;
        s.height = 2;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 1;
        s.pixel = [](int x, int, uint16_t* c) { c[0] = x & 1; };
        // A 1-bit sample has to be scaled to the full range: 1 becomes 255, not 1.
        cases.push_back({"grey-1bit", s, false, [](int x, int) { uint8_t g = (x & 1) ? 255 : 0; return Bgra(g, g, g, 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 4;
        s.height = 4;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.trnsGrey = true;
        // Column 0 holds the grey value that is keyed out and the other columns hold 99, so
        // exactly one column may become transparent.
        s.pixel = [](int x, int, uint16_t* c) { c[0] = x == 0 ? 0 : 99; };
        // The key colour's alpha is decoded, but the image reports no alpha.
        cases.push_back({"grey-trns", s, false, [](int x, int) { return x == 0 ? Bgra(0, 0, 0, 0) : Bgra(99, 99, 99, 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 3;
        s.height = 3;
        s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.pixel = [](int x, int y, uint16_t* c) { c[0] = 100; c[1] = 50 * (x + y); };
        cases.push_back({"grey-alpha", s, true, [](int x, int y) { return Bgra(100, 100, 100, 50 * (x + y)); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 10;
        s.height = 3;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.bitDepth = 16;
        // The low byte 0xFF tells cutting from rounding: for x = 1 the sample is 0x19FF, which
        // must give 0x19, where rounding would give 0x1A. The largest, at x = 9, is 57855 and
        // still fits 16 bits.
        s.pixel = [](int x, int, uint16_t* c) { c[0] = uint16_t(x * 0x1900 + 0xFF); c[1] = 0xFFFF; c[2] = 0; c[3] = 0x8000; };
        cases.push_back({"rgba-16bit", s, true, [](int x, int) { return Bgra((x * 0x1900 + 0xFF) >> 8, 255, 0, 128); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 37;
        s.height = 29;
        s.colorType = PNG_COLOR_TYPE_RGB;
        s.interlaced = true;
        // All three channels depend on position, so a pixel put in the wrong place by an interlace
        // pass is noticed.
        s.pixel = [](int x, int y, uint16_t* c) { c[0] = x * 5; c[1] = y * 7; c[2] = (x * y) & 255; };
        cases.push_back({"rgb-interlaced", s, false, [](int x, int y) { return Bgra(x * 5, y * 7, (x * y) & 255, 255); }});
    }
    {
        imgfix::TPngSpec s;
        s.width = 1;
        s.height = 1;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        // Four different values reveal any swap of channels, and a 1 by 1 picture is already its
        // own block.
        s.pixel = [](int, int, uint16_t* c) { c[0] = 1; c[1] = 2; c[2] = 3; c[3] = 4; };
        cases.push_back({"one-pixel", s, true, [](int, int) { return Bgra(1, 2, 3, 4); }});
    }
    return cases;
}

}  // namespace

TEST(PngDecode, EveryKindComesOutAsBgraWordsInASquareZeroedBlock) {
    for (const TPngCase& c : PngCases()) {
        SCOPED_TRACE(c.what);
        TDecoded d;
        DecodePng(std::string("fixtures/") + c.what + ".png", imgfix::EncodePng(c.spec), &d);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.spec.width);
        EXPECT_EQ(d.height, c.spec.height);
        // Finds the smallest power of two that holds the longer edge: 17 by 5 gives 32, 300 by 200
        // gives 512, and 1 by 1 stays at 1.
        int side = 1;
        while (side < std::max(c.spec.width, c.spec.height))
            side *= 2;
        EXPECT_EQ(d.side, side);
        EXPECT_EQ(d.hasAlpha != 0, c.hasAlpha);
        for (int y = 0; y < d.side; ++y)
            for (int x = 0; x < d.side; ++x) {
                // Outside the picture the whole word must be zero, alpha included, so the padding
                // is transparent black.
                uint32_t want = (x < d.width && y < d.height) ? c.expect(x, y) : 0u;
                if (d.At(x, y) != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << d.At(x, y) << " not " << want;
                    // Leaves the whole test at the first wrong pixel instead of reporting
                    // thousands; the cases after it are then not run.
                    return;
                }
            }
    }
}

TEST(PngDecode, A300By200ImageGetsA512Block) {
    imgfix::TPngSpec s;
    s.width = 300;
    s.height = 200;
    s.colorType = PNG_COLOR_TYPE_RGB;
    s.pixel = [](int, int, uint16_t* c) { c[0] = c[1] = c[2] = 255; };
    TDecoded d;
    DecodePng("fixtures/size300.png", imgfix::EncodePng(s), &d);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.side, 512);
    EXPECT_EQ(d.At(299, 199), 0xFFFFFFFFu);
    // The first pixel right of the picture and, next, the first one below it: both edges of the
    // padding are pinned down.
    EXPECT_EQ(d.At(300, 0), 0u);
    EXPECT_EQ(d.At(0, 200), 0u);
}

TEST(PngDecode, GammaChunkCorrectsTowardsTheScreenGamma) {
    imgfix::TPngSpec s;
    s.width = 2;
    s.height = 1;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.gamma = 1.0;  // linear file: mid grey brightens on a 2.2 screen
    s.pixel = [](int x, int, uint16_t* c) { c[0] = x ? 255 : 64; };
    TDecoded d;
    DecodePng("fixtures/gamma.png", imgfix::EncodePng(s), &d);
    ASSERT_TRUE(d.ok);
    // Only the direction of the correction is tested, not an exact level. White is the top of the
    // range and must stay white under any gamma.
    EXPECT_GT(d.At(0, 0) & 0xFF, 64u);
    EXPECT_EQ(d.At(1, 0), 0xFFFFFFFFu);
}

TEST(PngDecode, CorruptFilesFailWithNoBlock) {
    imgfix::TPngSpec s;
    s.width = 64;
    s.height = 64;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.pixel = [](int x, int y, uint16_t* c) { c[0] = x; c[1] = y; c[2] = x ^ y; c[3] = 200; };
    std::string good = imgfix::EncodePng(s);
    // The cuts follow the PNG layout: 8 bytes are the signature, 20 end right after the width, and
    // 40 end inside the chunk after the header, which finishes at byte 33. Dropping 13 bytes
    // removes the 12-byte end chunk and one byte of the chunk before it.
    std::vector<std::pair<std::string, std::string>> bad = {
        {"empty", ""},
        {"signature-only", good.substr(0, 8)},
        {"cut-in-header", good.substr(0, 20)},
        {"cut-after-header", good.substr(0, 40)},
        {"cut-in-data", good.substr(0, good.size() / 2)},
        {"cut-before-end", good.substr(0, good.size() - 13)},
        {"wrong-signature", "GIF89a" + good.substr(6)},
        {"not-an-image", std::string(200, 'x')},
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x5A;  // a data byte: the CRC no longer matches
    bad.push_back({"bad-crc", flipped});
    std::string huge = good;
    // Byte 16 is the highest byte of the big-endian width, after the signature, chunk length and
    // chunk type, so 64 becomes 0x7F000040. The header's checksum is left as it was.
    huge[16] = 0x7F;  // width 2^31 - 1 + ...: over the size limit
    bad.push_back({"huge-width", huge});
    imgfix::TPngSpec wide;
    wide.width = 5000;  // over the decoders' side limit, though well formed
    wide.height = 1;
    wide.colorType = PNG_COLOR_TYPE_GRAY;
    wide.pixel = [](int, int, uint16_t* c) { c[0] = 1; };
    bad.push_back({"over-side-limit", imgfix::EncodePng(wide)});
    for (auto& c : bad) {
        SCOPED_TRACE(c.first);
        TDecoded d;
        // A pointer that is not null shows whether the loader clears its output on failure;
        // starting from null would prove nothing.
        d.pixels = reinterpret_cast<unsigned char*>(1);  // must be cleared
        unsigned char* sentinel = d.pixels;
        DecodePng("fixtures/bad-" + c.first + ".png", c.second, &d);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.pixels, nullptr);
        // Had the loader left the marker in place, the destructor would try to free address 1, so
        // it is removed first.
        if (d.pixels == sentinel)
            d.pixels = nullptr;
    }
    unsigned char* pixels = nullptr;
    int w, h, side, alpha;
    unsigned long bg;
    // A name that was never registered and a null name must both be refused as ordinary failures.
    EXPECT_FALSE(EzPngLoadImage("fixtures/no-such-file.png", &pixels, &w, &h, &side, &bg, &alpha));
    EXPECT_FALSE(EzPngLoadImage(nullptr, &pixels, &w, &h, &side, &bg, &alpha));
}

TEST(PngDecode, WrittenFileReadsBackTheSamePixels) {
    const char* path = "/tmp/zv_png_roundtrip.png";
    // The set includes low alpha with unrelated colours and an all-zero word, so a writer or
    // reader that multiplied colour by alpha would be caught.
    uint32_t px[6] = {Bgra(1, 2, 3, 4), Bgra(255, 0, 0, 255), Bgra(0, 255, 0, 128), Bgra(9, 8, 7, 6), 0, 0xFFFFFFFFu};
    ASSERT_TRUE(ZvWritePngFile(path, px, 3, 2, 3));
    FILE* f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    remove(path);
    TDecoded d;
    // This loads straight from memory, without registering a name, into the same struct, which
    // frees the block as usual.
    d.ok = EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &d.pixels,
                                &d.width, &d.height, &d.side, &d.hasAlpha);
    ASSERT_TRUE(d.ok);
    // The source has rows of 3 but the decoded block has side 4, so pixels are compared by
    // position: i = 5 is (2, 1), word 6 of the block.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.At(i % 3, i / 3), px[i]);
}

namespace {

void Stripes(int x, int, uint8_t* rgb) {
    // Wide flat bands, so the lossy decode stays close to the source.
    int band = (x / 16) % 3;
    // One channel is bright in each band: x = 8 is red, 24 green, 40 blue, and 48 starts again
    // with red.
    rgb[0] = band == 0 ? 250 : 5;
    rgb[1] = band == 1 ? 250 : 5;
    rgb[2] = band == 2 ? 250 : 5;
}

// Compares the four bytes separately, alpha included, and the tolerance itself still passes: with
// 12, a wanted 250 accepts 238 but not 237.
bool Near(uint32_t got, uint32_t want, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((got >> shift) & 255), b = int((want >> shift) & 255);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

}  // namespace

TEST(JpegDecode, BaselineAndProgressiveGiveOpaqueBgraInAZeroedBlock) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        TJpegDecoded d;
        DecodeJpeg(progressive ? "fixtures/prog.jpg" : "fixtures/base.jpg",
                   imgfix::EncodeJpeg(96, 40, progressive, false, Stripes), &d);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, 96);
        EXPECT_EQ(d.height, 40);
        EXPECT_EQ(d.side, 128);
        // The samples sit in the middle of their 16-pixel bands, away from the edges where lossy
        // coding mixes neighbouring colours.
        EXPECT_TRUE(Near(d.At(8, 20), Bgra(250, 5, 5, 255), 12));
        EXPECT_TRUE(Near(d.At(24, 20), Bgra(5, 250, 5, 255), 12));
        EXPECT_TRUE(Near(d.At(40, 20), Bgra(5, 5, 250, 255), 12));
        // Colours may drift, but alpha is not stored in the file, so it must be exactly 255 for
        // every pixel of the picture.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                ASSERT_EQ(d.At(x, y) >> 24, 255u);
        EXPECT_EQ(d.At(96, 0), 0u);
        EXPECT_EQ(d.At(127, 127), 0u);
    }
}

TEST(JpegDecode, OnePixelImageGetsAOnePixelBlock) {
    TJpegDecoded d;
    DecodeJpeg("fixtures/one.jpg", imgfix::EncodeJpeg(1, 1, false, false, [](int, int, uint8_t* c) { c[0] = c[1] = c[2] = 128; }), &d);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.side, 1);
    EXPECT_TRUE(Near(d.At(0, 0), Bgra(128, 128, 128, 255), 3));
}

TEST(JpegDecode, CorruptTruncatedEmptyAndCmykFilesFailWithoutEndingTheProcess) {
    // Reaching the end of this test is part of the check: a decoder that ended the process on an
    // error would take the test program with it.
    std::string good = imgfix::EncodeJpeg(64, 64, false, false, Stripes);
    std::string goodProgressive = imgfix::EncodeJpeg(64, 64, true, false, Stripes);
    // Dropping the last two bytes removes just the end marker, and even that must fail. The CMYK
    // entry is a complete file, refused for its colour layout and not for damage.
    std::vector<std::pair<std::string, std::string>> bad = {
        {"empty", ""},
        {"two-bytes", good.substr(0, 2)},
        {"cut-in-header", good.substr(0, 100)},
        {"cut-in-scan", good.substr(0, good.size() / 2)},
        {"cut-before-end", good.substr(0, good.size() - 2)},
        {"progressive-cut", goodProgressive.substr(0, goodProgressive.size() * 2 / 3)},
        {"wrong-signature", "\x89PNG" + good.substr(4)},
        {"cmyk", imgfix::EncodeJpeg(16, 16, false, true, Stripes)},
        {"garbage", std::string(300, '\xFF')},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.first);
        TJpegDecoded d;
        DecodeJpeg("fixtures/bad-" + c.first + ".jpg", c.second, &d);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.pixels, nullptr);
    }
    unsigned char* pixels = nullptr;
    int w, h, side;
    EXPECT_FALSE(EzJpegLoadImage("fixtures/none.jpg", &pixels, &w, &h, &side));
    // Freeing null must do nothing, since the destructors above do so after each failed load.
    EzJpegFreeImage(nullptr);
}
