// Colours: TColor (four floats) and TColor32 (a packed 0xAARRGGBB pixel).
#pragma once
#include <cstdint>

// Red, green, blue and alpha, each meant to lie in 0..1.
struct TColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    TColor() = default;
    TColor(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
};

// One 32-bit word 0xAARRGGBB; on this little-endian host its bytes lie in
// memory as B, G, R, A, which is how pixel buffers are uploaded.
class TColor32 {
public:
    TColor32() = default;
    TColor32(uint32_t word) : mColor(word) {}
    TColor32(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
        : mColor(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b))
    {
    }
    // Each channel times 255, truncated and held within 0..255 (NaN gives 0).
    TColor32(const TColor& c);

    uint32_t Word() const { return mColor; }
    unsigned char Alpha() const { return (unsigned char)(mColor >> 24); }
    unsigned char Red() const { return (unsigned char)(mColor >> 16); }
    unsigned char Green() const { return (unsigned char)(mColor >> 8); }
    unsigned char Blue() const { return (unsigned char)mColor; }
    void SetAlpha(unsigned char a) { mColor = (mColor & 0x00FFFFFFu) | uint32_t(a) << 24; }

    bool operator==(const TColor32& o) const { return mColor == o.mColor; }
    bool operator!=(const TColor32& o) const { return mColor != o.mColor; }

private:
    uint32_t mColor = 0;
};

static_assert(sizeof(TColor32) == 4, "pixel buffers are arrays of 32-bit words");
static_assert(sizeof(TColor) == 4 * sizeof(float), "TColor is four packed floats");
