// TTransformedLitVert and TPreScaledTransformedLitVert: the 32-byte screen-space vertices, and quad building.
#pragma once
#include "core/Color.h"
#include "core/Math.h"

#include <cstddef>

// x and y in pixels relative to the current viewport's top-left (y down).
struct TTransformedLitVert {
    TVec3 position;
    float rhw;
    TColor32 diffuse;
    TColor32 specular;
    TVec2 uv;
};

// The same layout; x and y are absolute pixels of the display or target.
struct TPreScaledTransformedLitVert {
    TVec3 position;
    float rhw;
    TColor32 diffuse;
    TColor32 specular;
    TVec2 uv;
};

static_assert(sizeof(TTransformedLitVert) == 32, "vertices are handed to OpenGL with a 32-byte stride");
static_assert(offsetof(TTransformedLitVert, diffuse) == 16, "diffuse colour at byte 16");
static_assert(offsetof(TTransformedLitVert, uv) == 24, "texture coordinates at byte 24");
static_assert(sizeof(TPreScaledTransformedLitVert) == 32, "vertices are handed to OpenGL with a 32-byte stride");

// Four vertices of a quad: each corner transformed by the matrix and moved by
// origin, z 0.1, rhw 0.5, the colour with alpha times 255 (clamped), specular
// opaque black, and uv from the two texture corners uv[0] (top-left) and
// uv[1] (bottom-right) in the order (0,0), (1,0), (1,1), (0,1). The corners
// are replaced by their transformed values.
void CreateVertsFromRect(const TVec2& origin, TTransformedLitVert* out, TVec2* corners, const TVec2* uv,
                         const TMat3& transform, float alpha, const TColor& color);
