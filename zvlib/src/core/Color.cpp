// Conversion of float colours to packed pixels.
#include "core/Color.h"

namespace {

// A channel out of range (or NaN) must not spill into its neighbour's byte.
unsigned char ToByte(float channel)
{
    float v = channel * 255.0f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return (unsigned char)v;
}

} // namespace

TColor32::TColor32(const TColor& c) : TColor32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)) {}
