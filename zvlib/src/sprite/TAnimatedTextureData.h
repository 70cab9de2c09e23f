// TAnimatedTextureData: the animation record of an animated texture, its frames and their anchors.
#pragma once
#include "core/str.h"

#include <vector>

struct TAnimationAnchor {
    str mName;
    int mX = 0;
    int mY = 0;
};

// A rectangle of the sheet with its registration point (pixels from the
// frame's top-left), named anchors and a 2D transform a, b, c, d (two more
// values are kept but unused).
struct TAnimationFrame {
    str mName;
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
    int mRegX = 0;
    int mRegY = 0;
    int mAnchorCount = 0;
    std::vector<TAnimationAnchor> mAnchors;
    float mXform[6] = {1, 0, 0, 1, 0, 0};
};

struct TAnimatedTextureData {
    // The first value of mXform until the file gives a sheet-level transform.
    static constexpr float kNoXform = -10000000.0f;

    str mName;
    str mSource;
    str mFile;
    str mImage;
    str mMask;
    str mFolder;
    str mScript;
    int mMaxWidth = 0;
    int mMaxHeight = 0;
    int mFrameCount = 0;
    int mCurrentFrame = 0;
    int mRegX = 0;
    int mRegY = 0;
    int mWidth = 0;
    int mHeight = 0;
    float mXform[4] = {kNoXform, 0, 0, 0};
    std::vector<TAnimationFrame> mFrames;

    bool HasXform() const { return mXform[0] != kNoXform; }
    bool IsFrame(int index) const { return index >= 0 && index < mFrameCount && size_t(index) < mFrames.size(); }
};
