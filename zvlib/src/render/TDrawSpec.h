// TDrawSpec: the parameters of one sprite draw.
#pragma once
#include "core/Color.h"
#include "core/Math.h"

#include <cstdint>

struct TDrawSpec {
    enum : uint32_t {
        kFlipH = 1,
        kFlipV = 2,
        kUseSourceRect = 4,
        kUseAnchor = 8,
    };

    // The last row of the transform is the translation (x, y, 1).
    TMat3 mMatrix;
    // The point of the source rectangle placed at the origin with kUseAnchor.
    TVec2 mAnchor;
    TColor mColor = TColor(1, 1, 1, 1);
    float mAlpha = 1;
    TRect mSourceRect;
    uint32_t mFlags = 0;
    // A TRenderer::EBlendMode, or -1 for the renderer's current one.
    int32_t mBlendMode = -1;

    TDrawSpec() = default;
    // Scaled uniformly when scale is not exactly 1, then moved to position.
    TDrawSpec(const TVec2& position, float alpha = 1, float scale = 1, unsigned int flags = 0);
};
