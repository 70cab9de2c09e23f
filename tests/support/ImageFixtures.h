// Image fixtures made in the test: PNG and JPEG files encoded with libpng and libjpeg.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imgfix {

// Channel values of one pixel in the file's own colour type and depth
// (grey: c[0]; grey-alpha: c[0], c[1]; RGB: c[0..2]; RGBA: c[0..3];
// palette: c[0] is the index).
typedef std::function<void(int x, int y, uint16_t* c)> TPixelFn;

struct TPngSpec {
    int width = 1;
    int height = 1;
    int colorType = 6;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;  // RGB triples
    std::vector<uint8_t> trns;     // palette alphas
    bool trnsGrey = false;         // a tRNS chunk for grey value 0
    double gamma = 0;              // a gAMA chunk when not 0
    TPixelFn pixel;
};

std::string EncodePng(const TPngSpec& spec);

// RGB pixels as (r, g, b) through the function; CMYK files take (c, m, y, k)
// from r, g, b and 0.
std::string EncodeJpeg(int width, int height, bool progressive, bool cmyk,
                       const std::function<void(int x, int y, uint8_t* rgb)>& pixel, int quality = 95);

// Registers bytes as an engine memory file under name; the bytes stay alive
// for the whole run.
void AddMemoryImage(const std::string& name, const std::string& bytes);

// A BGRA word as the decoders give it.
inline uint32_t Bgra(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

}  // namespace imgfix
