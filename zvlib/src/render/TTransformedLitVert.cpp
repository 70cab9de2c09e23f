// Quad building for sprites and surface draws.
#include "render/TTransformedLitVert.h"

#include <cmath>
#include <cstring>

namespace {

// Which texture corner gives u and v of each quad corner.
const int kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

unsigned char sByte(float v) {
    float s = v * 255.0f;
    // The negated test also sends NaN to 0. Both range checks come before the cast, which is
    // undefined for values a byte cannot hold.
    if (!(s > 0))
        return 0;
    if (s >= 255)
        return 255;
    // Truncates rather than rounds: 0.5 gives 127.
    return (unsigned char)s;
}

}  // namespace

void CreateVertsFromRect(const TVec2& origin, TTransformedLitVert* out, TVec2* corners, const TVec2* uv,
                         const TMat3& transform, float alpha, const TColor& color) {
    for (int i = 0; i < 4; ++i)
        out[i] = TTransformedLitVert();
    unsigned char a = sByte(alpha);
    TColor32 diffuse(sByte(color.r), sByte(color.g), sByte(color.b), a);
    for (int i = 0; i < 4; ++i) {
        corners[i] = corners[i] * transform;
        out[i].position = TVec3(corners[i] + origin, 0.1f);
        out[i].rhw = 0.5f;
        out[i].diffuse = diffuse;
        out[i].specular = TColor32(0, 0, 0, 255);
        // Each corner mixes the two points: corner 1, the top-right, takes u from uv[1] and v from
        // uv[0].
        out[i].uv = TVec2(uv[kCornerUV[i][0]].x, uv[kCornerUV[i][1]].y);
    }
}
