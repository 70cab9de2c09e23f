// TZvMiniVecDraw: the three targets: the renderer's line batch, a locked texture, memory pixels or coverage.
#include "text/TZvMiniVecDraw.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"
#include "windows/TWindowManager.h"

#include <cstring>

bool TZvMiniVecDraw::Start(float x, float y, boost::shared_ptr<TTexture> target) {
    if (!target && TRenderer::PeekInstance())
        TRenderer::GetInstance()->SetTexture(boost::shared_ptr<TTexture>());
    mOriginX = int(x);
    mOriginY = int(y);
    // The origin takes the whole pixels and the phase the quarters: x = 10.5 gives 10 and 2.
    mPhaseX = int(4 * x) % 4;
    mPhaseY = int(4 * y) % 4;
    // For the same target, lines stay queued and a locked texture stays locked. Queued lines
    // already include their origin, so a new one does not move them. A memory target also leaves
    // mTarget null, hence the first test.
    if (!mMemoryTarget && target == mTarget)
        return true;
    Stop();
    mTarget = target;
    if (mTarget)
        GetPixelAccess(mTarget);
    return true;
}

bool TZvMiniVecDraw::StartPixels(float x, float y, unsigned char* pixels, int width, int height, int pitch) {
    mOriginX = int(x);
    mOriginY = int(y);
    mPhaseX = int(4 * x) % 4;
    mPhaseY = int(4 * y) % 4;
    // Another start on the same pixels just moves the origin; a different buffer, size or pitch
    // ends the old target first.
    if (mMemoryTarget && !mCoverageOnly && pixels == mPixels && width == mWidth && height == mHeight &&
        pitch == mPitch)
        return true;
    Stop();
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4)
        return true; // nothing to draw into: lines are dropped
    mMemoryTarget = true;
    mPixels = pixels;
    mWidth = width;
    mHeight = height;
    mPitch = pitch;
    return true;
}

bool TZvMiniVecDraw::StartCoverage(float x, float y, unsigned char* coverage, int width, int height, int pitch) {
    mOriginX = int(x);
    mOriginY = int(y);
    mPhaseX = int(4 * x) % 4;
    mPhaseY = int(4 * y) % 4;
    // mCoverageOnly is tested because the same buffer could come back with one byte to a pixel
    // instead of four.
    if (mMemoryTarget && mCoverageOnly && coverage == mPixels && width == mWidth && height == mHeight &&
        pitch == mPitch)
        return true;
    Stop();
    if (!coverage || width <= 0 || height <= 0 || pitch < width)
        return true;
    mMemoryTarget = true;
    mCoverageOnly = true;
    mPixels = coverage;
    mWidth = width;
    mHeight = height;
    mPitch = pitch;
    return true;
}

void TZvMiniVecDraw::Stop() {
    // Has to come first: Flush decides where queued lines go from mPixels and mTarget, both
    // cleared below.
    Flush();
    if (mLocked) {
        mLocked = false;
        if (mTarget)
            mTarget->Unlock();
        // The texture may be on screen in any window.
        TWindowManager::RedrawScreen();
    }
    mMemoryTarget = false;
    mCoverageOnly = false;
    mPixels = nullptr;
    mWidth = mHeight = mPitch = 0;
    mTarget.reset();
}

// Overwrites mLocked without unlocking, so the previous target must have been stopped first, as
// Start does.
bool TZvMiniVecDraw::GetPixelAccess(boost::shared_ptr<TTexture> target) {
    mPixels = nullptr;
    mLocked = false;
    if (!target)
        return false;
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    mWidth = int(target->GetWidth());
    mHeight = int(target->GetHeight());
    if (!target->Lock(&pixels, &pitch) || !pixels) {
        // mTarget stays set with mPixels null, a pair for which Flush discards the lines. Start
        // with the same texture does not try the lock again.
        mWidth = mHeight = 0;
        return false; // the lines for this target are dropped
    }
    mLocked = true;
    mPixels = reinterpret_cast<unsigned char*>(pixels);
    // Lock gives the pitch in pixels; mPitch is in bytes.
    mPitch = int(pitch) * 4;
    return true;
}

void TZvMiniVecDraw::Flush() {
    if (mBatch.empty())
        return;
    if (mPixels)
        FlushToPixelBuffer();
    else if (!mTarget)
        FlushToRenderer();
    mBatch.clear();
}

void TZvMiniVecDraw::FlushToRenderer() {
    TRenderer* renderer = TRenderer::PeekInstance();
    // Flush empties the batch even after this return, so lines flushed outside a 2d pass are lost.
    if (!renderer || !renderer->In2d())
        return;
    // Viewport-relative vertices: the back end places them in the viewport.
    std::vector<TTransformedLitVert>& v = mVertices;
    v.resize(mBatch.size() * 2);
    for (size_t i = 0; i < mBatch.size(); ++i) {
        const TLine& l = mBatch[i];
        for (int k = 0; k < 2; ++k) {
            TTransformedLitVert& t = v[i * 2 + size_t(k)];
            t.position = TVec3(k ? l.x1 : l.x0, l.y, 0.1f);
            t.rhw = 0.5f;
            t.diffuse = l.colour;
            t.specular = TColor32(0u);
            t.uv = TVec2(0, 0);
        }
    }
    TVertexSet set(v.data(), unsigned(v.size()));
    renderer->DrawVertices(TRenderer::kLineList, set);
}

void TZvMiniVecDraw::FlushToPixelBuffer() {
    if (!mPixels)
        return;
    for (const TLine& l : mBatch)
        BlendLine(l);
}

void TZvMiniVecDraw::BlendLine(const TLine& l) {
    // Takes off the offsets added when the line was made, to get whole pixels back: pixel 10 with
    // offset -0.75 arrives as 9.25 and returns to 10.
    BlendSpan(int(l.y - mYOffset), int(l.x0 - mStartXOffset), int(l.x1 - mEndXOffset), l.colour);
}

// Covers x0 up to x1, x1 excluded, after clipping to the target; a span left empty is dropped.
void TZvMiniVecDraw::BlendSpan(int row, int x0, int x1, TColor32 colour) {
    if (row < 0 || row >= mHeight)
        return;
    if (x0 >= mWidth)
        return;
    if (x0 < 0)
        x0 = 0;
    if (x1 > mWidth)
        x1 = mWidth;
    if (x1 <= x0)
        return;
    if (mCoverageOnly) {
        // Stores the alpha as coverage over what was there; red, green and blue are ignored.
        std::memset(mPixels + size_t(row) * size_t(mPitch) + size_t(x0), colour.Alpha(), size_t(x1 - x0));
        return;
    }
    unsigned char* p = mPixels + size_t(row) * size_t(mPitch) + size_t(x0) * 4;
    const unsigned a = colour.Alpha();
    const unsigned r = colour.Red(), g = colour.Green(), b = colour.Blue();
    if (mReplacePixels) {
        for (int x = x0; x < x1; ++x, p += 4) {
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
            p[3] = uint8_t(a);
        }
    } else {
        // A weighted mean of old and new: 200 over 100 at alpha 51 gives (100 * 204 + 200 * 51) /
        // 255 = 120. The fourth byte keeps its old value, unlike in the replacing branch.
        const unsigned keep = 255 - a, br = b * a, gr = g * a, rr = r * a;
        for (int x = x0; x < x1; ++x, p += 4) {
            p[0] = uint8_t((p[0] * keep + br) / 255);
            p[1] = uint8_t((p[1] * keep + gr) / 255);
            p[2] = uint8_t((p[2] * keep + rr) / 255);
        }
    }
}

void TZvMiniVecDraw::EmitLine(float x0, float x1, float y, TColor32 colour) {
    // Pixels in memory take each line at once, in the order drawn, as a
    // flush of the batch would.
    if (mPixels) {
        BlendLine(TLine{x0, x1, y, colour});
        return;
    }
    // The capacity counts vertices, two to a line: at 64, the 33rd line first flushes the 32
    // before it.
    if (mBatch.size() * 2 + 2 > mBatchCapacity)
        Flush();
    mBatch.push_back(TLine{x0, x1, y, colour});
}
