// Small conversions shared by the area rasteriser and the sample-grid scanner.
#pragma once
#include <cstdint>

namespace zvraster {

inline int16_t Coord16(unsigned char const* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// floor for the bounded coordinates of accepted transforms, without the
// library call.
inline int FloorRow(float v) {
    int t = int(v);
    return t - (float(t) > v);
}

inline int RoundHalfAway(float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); }

}  // namespace zvraster
