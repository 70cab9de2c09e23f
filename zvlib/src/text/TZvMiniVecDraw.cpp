// TZvMiniVecDraw: the vector span rasteriser; see the header.
#include "text/TZvMiniVecDraw.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"
#include "windows/TWindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

int16_t Coord16(unsigned char const* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// floor for the bounded coordinates of accepted transforms, without the
// library call.
int FloorRow(float v) {
    int t = int(v);
    return t - (float(t) > v);
}

int RoundHalfAway(float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); }

// Adds the signed area a line leaves in each cell of its rows: a piece of
// height dh whose mean position in cell i is m leaves dh * (1 - m) in pixel i
// and dh in every pixel right of it, so a row's running sum is its coverage.
// Coordinates are in the glyph's box, rows of stride cells, x within limit.
inline void AccumulateLine(float* area, int stride, float limit, float x0, float y0, float x1, float y1) {
    if (y0 == y1)
        return;
    float dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    const float ddx = x1 - x0, ddy = y1 - y0;
    int r = int(y0);
    float* cell = area + size_t(r) * size_t(stride);
    // Height per unit of x crossed, the same in every row; a line within one
    // cell never needs it.
    float perX = 0;
    auto piece = [&](float xa, float xb, float h) {
        xa = std::min(std::max(xa, 0.0f), limit);
        xb = std::min(std::max(xb, 0.0f), limit);
        if (xa > xb)
            std::swap(xa, xb);
        const int ia = int(xa), ib = int(xb);
        if (ia == ib || xb - xa < 1e-6f) {
            const float m = 0.5f * (xa + xb) - float(ia);
            cell[ia] += h * (1 - m);
            cell[ia + 1] += h * m;
            return;
        }
        if (perX == 0)
            perX = dir * ddy / std::fabs(ddx);
        const float fa = xa - float(ia);
        const float first = perX * (1 - fa);
        cell[ia] += first * 0.5f * (1 - fa);
        cell[ia + 1] += first * 0.5f * (1 + fa);
        if (ib > ia + 1) {
            // Whole cells crossed: half a cell's worth in the first and
            // last, a whole one between.
            const float half = perX * 0.5f;
            cell[ia + 1] += half;
            for (int i = ia + 2; i < ib; ++i)
                cell[i] += perX;
            cell[ib] += half;
        }
        const float fb = xb - float(ib);
        const float last = perX * fb;
        cell[ib] += last * (1 - 0.5f * fb);
        cell[ib + 1] += last * 0.5f * fb;
    };
    if (y1 <= float(r + 1)) {
        // Most lines of small glyphs stay within one row.
        piece(x0, x1, ddy * dir);
        return;
    }
    const float dxdy = ddx / ddy;
    float ya = y0, xa = x0;
    for (;;) {
        const float next = float(r + 1);
        if (next >= y1) {
            if (y1 > ya)
                piece(xa, x1, (y1 - ya) * dir);
            return;
        }
        const float xb = x0 + (next - y0) * dxdy;
        if (next > ya)
            piece(xa, xb, (next - ya) * dir);
        ya = next;
        xa = xb;
        ++r;
        cell += stride;
    }
}

#if defined(__SSE2__)
// Reads a row's cells [from, to) out as coverage, four at a time: the
// running sum (carried in *sum) folded even-odd, written where it is not
// zero. Cell i is pixel line[baseX + i]; cells read are cleared. Returns the
// first cell not read.
int ReadCoverageRow(float* cell, int from, int to, unsigned char* line, int baseX, float* sum) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 half = _mm_set1_ps(0.5f), two = _mm_set1_ps(2.0f), full = _mm_set1_ps(255.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128i zeroI = _mm_setzero_si128();
    __m128 carry = _mm_set1_ps(*sum);
    int i = from;
    for (; i + 4 <= to; i += 4) {
        __m128 v = _mm_loadu_ps(cell + i);
        _mm_storeu_ps(cell + i, zero);
        v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
        v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
        v = _mm_add_ps(v, carry);
        carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
        __m128 w = _mm_and_ps(v, absMask);
        // Windings of two and more fold back: w - 2 * trunc(w / 2), then
        // whichever of it and 2 - it is nearer zero (no change up to 1).
        w = _mm_sub_ps(w, _mm_mul_ps(two, _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(w, half)))));
        w = _mm_min_ps(w, _mm_sub_ps(two, w));
        const __m128i l = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(w, full), half));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(l, zeroI), zeroI);
        uint32_t got = uint32_t(_mm_cvtsi128_si32(bytes));
        if (!got)
            continue;
        uint32_t old;
        unsigned char* out = line + (baseX + i);
        std::memcpy(&old, out, 4);
        // Pixels of no coverage keep what is there.
        const __m128i empty = _mm_cmpeq_epi8(bytes, zeroI);
        const uint32_t keep = uint32_t(_mm_cvtsi128_si32(empty));
        got = (got & ~keep) | (old & keep);
        std::memcpy(out, &got, 4);
    }
    float last[4];
    _mm_storeu_ps(last, carry);
    *sum = last[0];
    return i;
}
#else
int ReadCoverageRow(float*, int from, int, unsigned char*, int, float*) { return from; }
#endif

} // namespace

TZvMiniVecDraw::TZvMiniVecDraw() {
    mBatch.reserve(mBatchCapacity / 2);
    std::memset(mEdgeTable, 0, sizeof(mEdgeTable));
    std::memset(mRunTable, 0, sizeof(mRunTable));
    std::memset(mCoverage, 0, sizeof(mCoverage));
    std::memset(mBuckets, 0, sizeof(mBuckets));
    for (int i = 0; i < 256; ++i)
        mSlotBuffer[i] = 2;
    mSlotBuffer[255] = 0;
    mSlotBuffer[254] = 1;
    mSlotBuffer[1] = 3;
    mCurrentTable = mEdgeTable[0];
    mEdges.reserve(mEdgeCapacity);
    mRows.assign(4096, -1);
    mChunks.push_back(new TRunRecord[kChunkRecords]);
}

TZvMiniVecDraw::~TZvMiniVecDraw() {
    Stop();
    ClearCache();
    for (TRunRecord* c : mChunks)
        delete[] c;
}

void TZvMiniVecDraw::GetLineOffsets(float* startX, float* endX, float* y) const {
    *startX = mStartXOffset;
    *endX = mEndXOffset;
    *y = mYOffset;
}

void TZvMiniVecDraw::ClearCache() {
    for (TCacheNode*& head : mBuckets) {
        while (head) {
            TCacheNode* next = head->next;
            delete head;
            head = next;
        }
    }
    mNodeCount = 0;
    mChunk = 0;
    mIndex = 0;
}

void TZvMiniVecDraw::SetColor(int slot, TColor const& colour, float alpha) {
    if (slot < 0 || slot > 255)
        return;
    TColor32 c(colour);
    float fa = std::floor(c.Alpha() * alpha);
    int a = fa > 255 ? 255 : fa < 0 || fa != fa ? 0 : int(fa);
    static const int kEdge[4] = {17, 40, 73, 128};
    for (int i = 0; i < 4; ++i)
        mEdgeTable[slot][i] = TColor32(c.Red(), c.Green(), c.Blue(), uint8_t((a * kEdge[i]) >> 8));
    TColor32* run = mRunTable[mSlotBuffer[slot]];
    for (int l = 0; l < 32; ++l) {
        int level = l < 16 ? ((l * 16 + 16) * a) >> 8 : (255 * a) >> 8;
        run[l] = TColor32(c.Red(), c.Green(), c.Blue(), uint8_t(level));
    }
}

bool TZvMiniVecDraw::Start(float x, float y, boost::shared_ptr<TTexture> target) {
    if (!target && TRenderer::PeekInstance())
        TRenderer::GetInstance()->SetTexture(boost::shared_ptr<TTexture>());
    mOriginX = int(x);
    mOriginY = int(y);
    mPhaseX = int(4 * x) % 4;
    mPhaseY = int(4 * y) % 4;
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
        mWidth = mHeight = 0;
        return false; // the lines for this target are dropped
    }
    mLocked = true;
    mPixels = reinterpret_cast<unsigned char*>(pixels);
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
    BlendSpan(int(l.y - mYOffset), int(l.x0 - mStartXOffset), int(l.x1 - mEndXOffset), l.colour);
}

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
    if (mBatch.size() * 2 + 2 > mBatchCapacity)
        Flush();
    mBatch.push_back(TLine{x0, x1, y, colour});
}

bool TZvMiniVecDraw::TransformAccepted() const {
    const float v[] = {mScaleX, mScaleY, mCos, mSin, mOutline[0], mOutline[1]};
    for (float f : v)
        if (!std::isfinite(f))
            return false;
    if (std::fabs(mScaleX) > kMaxScale || std::fabs(mScaleY) > kMaxScale)
        return false;
    if (std::fabs(mCos) > 1.001f || std::fabs(mSin) > 1.001f)
        return false;
    return std::fabs(mOutline[0]) <= kMaxOutline && std::fabs(mOutline[1]) <= kMaxOutline;
}

size_t TZvMiniVecDraw::RowTableNeeded() const {
    // The requested size follows the y scale only; a rotated, italic or outlined
    // glyph reaches further. Program coordinates are 16-bit in 1/128 units, so
    // |x| and |y| stay within 256 font units (|x| within 256 + 256/3 when
    // slanted); strokes reach 4 x width beyond (1.5 x that at their caps).
    size_t needed = size_t(1.0f + mScaleY) * 1024;
    float stroke = 6.0f * (std::fabs(mOutline[0]) + std::fabs(mOutline[1]));
    float ex = 256.0f * 4 / 3 * std::fabs(mScaleX) + stroke;
    float ey = 256.0f * std::fabs(mScaleY) + stroke;
    float half = ex * std::fabs(mSin) + ey * std::fabs(mCos) + 8;
    size_t reach = (size_t(2 * half) + 1023) / 1024 * 1024;
    return std::max(needed, reach);
}

void TZvMiniVecDraw::ResetDecodeState(int gx, int gy) {
    (void)gx;
    (void)gy;
    mRestart = false;
    mEdges.clear();
    SetColor(0, TColor(0, 0, 0, 0), 1.0f);
    mLowRow = 99999;
    mHighRow = -99999;
    mRowOffset = int(mRows.size() / 2);
    mLayer = 2;
    mColourCount = 0;
    mFillBase = 0;
    mFills[0] = mFills[1] = 0;
}

void TZvMiniVecDraw::Draw(unsigned char const* program, int x, int y, bool cached) {
    if (!program || !TransformAccepted())
        return;
    const int gx = x + mPhaseX;
    const int gy = y + mPhaseY;
    mGlyphPixelX = gx >> 2;

    mRecording = false;
    if (cached) {
        const uint8_t px = uint8_t(gx & 3), py = uint8_t(gy & 3);
        uint32_t bucket = uint32_t(uintptr_t(program) % kBuckets);
        for (TCacheNode* n = mBuckets[bucket]; n; n = n->next) {
            if (n->program == program && n->px == px && n->py == py && n->sx == mScaleX && n->sy == mScaleY &&
                n->o0 == mOutline[0] && n->o1 == mOutline[1] && n->italic == mItalic && n->c == mCos &&
                n->s == mSin) {
                Replay(n, gx, gy);
                return;
            }
        }
        if (mNodeCount >= kMaxCachedGlyphs || mChunk + 1 >= kMaxRunChunks) {
            ClearCache();
            ++mEvictions;
        }
        TCacheNode* n = new TCacheNode{program, px,    py,   mScaleX, mScaleY, mOutline[0], mOutline[1],
                                       mItalic, mCos,  mSin, mChunk,  mIndex,  mBuckets[bucket]};
        mBuckets[bucket] = n;
        ++mNodeCount;
        mRecording = true;
    }

    if (DrawPlain(program, gx, gy)) {
        mRecording = false;
        return;
    }
    size_t needed = RowTableNeeded();
    if (mRows.size() < needed) {
        size_t cap = mRows.size();
        while (cap < needed)
            cap *= 2;
        mRows.assign(cap, -1);
    }
    Decode(program, gx, gy);
    mRecording = false;
}

bool TZvMiniVecDraw::DrawPlain(unsigned char const* program, int gx, int gy) {
    // Each point is transformed once, straight to pixels of the glyph's box.
    // The scan's samples sit half a sub-row above their rows' middles; the
    // shape moves down by as much, so both readings place a glyph alike.
    // Strokes, glyph layers and the program's own colours need the scan: the
    // one pass that reads the program gives up on them before anything is
    // drawn.
    if (mOutline[0] != 0)
        return false;
    const float k = 0.0078125f;
    const float sx = mScaleX * 0.25f * k, sy = mScaleY * 0.25f * k;
    const float c = mCos, s = mSin;
    const bool rotated = mSin != 0;
    const float slant = mItalic ? 1.0f / 3.0f : 0.0f;
    const float dx = float(gx & 3) * 0.25f, dy = float(gy & 3) * 0.25f + 0.125f;
    mPath.clear();
    mContours.clear();
    auto map = [&](unsigned char const* q) {
        const float u = float(Coord16(q)), v = float(Coord16(q + 2));
        float x = (u - v * slant) * sx, y = v * sy;
        if (rotated) {
            const float rx = x * c - y * s;
            y = y * c + x * s;
            x = rx;
        }
        return TPoint{x + dx, y + dy};
    };
    int fills[2] = {0, 0};
    bool any = false;
    TPoint pen = TPoint{dx, dy};
    for (unsigned char const* p = program; *p != 8;) {
        switch (*p) {
        case 2:
        case 3:
            fills[*p - 2] = p[1];
            p += 2;
            break;
        case 4:
            pen = map(p + 1);
            mContours.push_back(uint32_t(mPath.size()));
            mPath.push_back(pen);
            p += 5;
            break;
        case 5:
        case 6: {
            // Only slot 1, the text colour, keeps its colour across programs.
            if ((fills[0] ? fills[0] : fills[1]) != 1)
                return false;
            any = true;
            if (mContours.empty()) {
                mContours.push_back(0);
                mPath.push_back(pen);
            }
            if (*p == 5) {
                pen = map(p + 1);
                mPath.push_back(pen);
                p += 5;
                break;
            }
            // A curve lies at most |a| / 4n^2 from its n equal-step chords:
            // up to three of them, as few as keep that within a tenth of a
            // pixel (small curves at small sizes need fewer).
            const TPoint cp = map(p + 1), end = map(p + 5);
            const float ax = pen.x - 2 * cp.x + end.x, ay = pen.y - 2 * cp.y + end.y;
            const float bx = 2 * (cp.x - pen.x), by = 2 * (cp.y - pen.y);
            const float a2 = ax * ax + ay * ay;
            const int n = a2 <= 0.16f ? 1 : a2 <= 2.56f ? 2 : 3;
            const float step = n == 2 ? 0.5f : 1.0f / 3.0f;
            for (int i = 1; i < n; ++i) {
                const float t = float(i) * step;
                mPath.push_back(TPoint{(ax * t + bx) * t + pen.x, (ay * t + by) * t + pen.y});
            }
            mPath.push_back(end);
            pen = end;
            p += 9;
            break;
        }
        default: // layers, colours, anything not part of a program
            return false;
        }
    }
    if (!any)
        return false;
    ++mDecodeCount;
    if (mPath.empty())
        return true;
    float minX = mPath[0].x, maxX = minX, minY = mPath[0].y, maxY = minY;
    for (const TPoint& q : mPath) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const int left = FloorRow(minX), top = FloorRow(minY);
    const int width = FloorRow(maxX) + 1 - left, height = FloorRow(maxY) + 1 - top;
    // Cells for every pixel the box touches, one more to the right for the
    // part of an edge's area that falls past its last pixel.
    const int stride = width + 2;
    if (long(stride) * long(height + 1) > kMaxAreaCells)
        return false; // the scan draws huge glyphs without a cell per pixel
    if (mArea.size() < size_t(stride) * size_t(height + 1))
        mArea.assign(size_t(stride) * size_t(height + 1), 0.0f);
    mAreaStride = stride;
    mAreaWidth = float(width);
    const float fl = float(left), ft = float(top);
    float* const area = mArea.data();
    for (size_t ci = 0; ci < mContours.size(); ++ci) {
        const size_t from = mContours[ci];
        const size_t to = ci + 1 < mContours.size() ? mContours[ci + 1] : mPath.size();
        for (size_t i = from + 1; i < to; ++i)
            AccumulateLine(area, stride, mAreaWidth, mPath[i - 1].x - fl, mPath[i - 1].y - ft, mPath[i].x - fl,
                           mPath[i].y - ft);
    }

    // Rows out: the running sum of a row's cells is the signed area left of
    // each pixel; even-odd folds windings of two and more back.
    const int originX = mOriginX + (gx >> 2), originY = mOriginY + (gy >> 2);
    const int baseX = originX + left, baseY = originY + top;
    auto level = [](float sum) {
        float w = std::fabs(sum);
        if (w > 1.0f) {
            w -= 2.0f * float(int(w * 0.5f));
            if (w > 1.0f)
                w = 2.0f - w;
        }
        return int(w * 255.0f + 0.5f);
    };
    if (mPixels && !mRecording) {
        // Memory pixels take each pixel as it is read, as its one-pixel run
        // would put it there.
        const TColor32 full = mRunTable[mSlotBuffer[1]][15];
        const unsigned fa = full.Alpha(), fr = full.Red(), fg = full.Green(), fb = full.Blue();
        const int from = std::max(0, -baseX), to = std::min(width, mWidth - baseX);
        for (int r = 0; r < height; ++r) {
            float* cell = mArea.data() + size_t(r) * size_t(stride);
            const int y = r + baseY;
            if (y < 0 || y >= mHeight || from >= to) {
                std::fill(cell, cell + stride, 0.0f);
                continue;
            }
            float sum = 0;
            for (int i = 0; i < from; ++i) {
                sum += cell[i];
                cell[i] = 0;
            }
            unsigned char* line = mPixels + size_t(y) * size_t(mPitch);
            int i = from;
            if (mCoverageOnly && fa == 255)
                i = ReadCoverageRow(cell, from, to, line, baseX, &sum);
            for (; i < to; ++i) {
                sum += cell[i];
                cell[i] = 0;
                const unsigned l = unsigned(level(sum));
                if (!l)
                    continue;
                const unsigned a = (l * fa + 127) / 255;
                const size_t x = size_t(baseX + i);
                if (mCoverageOnly) {
                    line[x] = uint8_t(a);
                } else if (mReplacePixels) {
                    unsigned char* p = line + x * 4;
                    p[0] = uint8_t(fb);
                    p[1] = uint8_t(fg);
                    p[2] = uint8_t(fr);
                    p[3] = uint8_t(a);
                } else if (a) {
                    unsigned char* p = line + x * 4;
                    const unsigned keep = 255 - a;
                    p[0] = uint8_t((p[0] * keep + fb * a) / 255);
                    p[1] = uint8_t((p[1] * keep + fg * a) / 255);
                    p[2] = uint8_t((p[2] * keep + fr * a) / 255);
                }
            }
            std::fill(cell + to, cell + stride, 0.0f);
        }
    } else {
        for (int r = 0; r < height; ++r) {
            float* cell = mArea.data() + size_t(r) * size_t(stride);
            float sum = 0;
            int runStart = 0, runLevel = 0;
            for (int i = 0; i < stride; ++i) {
                sum += cell[i];
                cell[i] = 0;
                const int l = i < width ? level(sum) : 0;
                if (l != runLevel) {
                    if (runLevel)
                        EmitCoverageRun(r + baseY, runStart + baseX, i + baseX, runLevel, originX, originY);
                    runStart = i;
                    runLevel = l;
                }
            }
        }
    }
    std::fill(mArea.begin() + std::ptrdiff_t(size_t(height) * size_t(stride)),
              mArea.begin() + std::ptrdiff_t(size_t(height + 1) * size_t(stride)), 0.0f);
    if (mRecording)
        Record(0, 0, 0, 255, 255);
    return true;
}

void TZvMiniVecDraw::AddAreaLine(float x0, float y0, float x1, float y1) {
    AccumulateLine(mArea.data(), mAreaStride, mAreaWidth, x0, y0, x1, y1);
}

void TZvMiniVecDraw::EmitCoverageRun(int row, int x0, int x1, int coverage, int originX, int originY) {
    const int buffer = mSlotBuffer[1];
    const TColor32 full = mRunTable[buffer][15];
    const TColor32 colour(full.Red(), full.Green(), full.Blue(), uint8_t((coverage * full.Alpha() + 127) / 255));
    if (mPixels)
        BlendSpan(row, x0, x1, colour);
    else
        EmitLine(float(x0) + mStartXOffset, float(x1) + mEndXOffset, float(row) + mYOffset, colour);
    if (mRecording)
        Record(x0 - originX, x1 - originX, row - originY, coverage, buffer | 4);
}

void TZvMiniVecDraw::Decode(unsigned char const* program, int gx, int gy) {
    ++mDecodeCount;
    const float k = 0.0078125f;
    for (;;) {
        ResetDecodeState(gx, gy);
        float penX = 0, penY = 0;
        unsigned char const* p = program;
        bool done = false;
        while (!done && !mRestart) {
            switch (*p) {
            case 1:
                if (mLayer >= 3) { // the fill state has room for two glyph layers
                    done = true;
                    break;
                }
                mFillBase = mColourCount;
                ++mLayer;
                mFills[0] = mFills[1] = 0;
                p += 1;
                break;
            case 2:
            case 3:
                mFills[*p - 2] = p[1] ? mFillBase + p[1] : 0;
                p += 2;
                break;
            case 4:
                penX = Coord16(p + 1) * k;
                penY = Coord16(p + 3) * k;
                p += 5;
                break;
            case 5: {
                float x = Coord16(p + 1) * k, y = Coord16(p + 3) * k;
                for (int o = 0; o < 2 && mOutline[o] != 0; ++o)
                    SetEdgeOutline(penX, penY, x, y, o);
                SetEdge(penX, penY, x, y, mFills, mLayer);
                penX = x;
                penY = y;
                p += 5;
                break;
            }
            case 6: {
                float cx = Coord16(p + 1) * k, cy = Coord16(p + 3) * k;
                float x2 = Coord16(p + 5) * k, y2 = Coord16(p + 7) * k;
                float ax = penX - 2 * cx + x2, ay = penY - 2 * cy + y2;
                float bx = 2 * (cx - penX), by = 2 * (cy - penY);
                float x0 = penX, y0 = penY;
                for (int i = 1; i <= 3; ++i) {
                    float t = i / 3.0f;
                    float x = i == 3 ? x2 : ax * t * t + bx * t + x0;
                    float y = i == 3 ? y2 : ay * t * t + by * t + y0;
                    for (int o = 0; o < 2 && mOutline[o] != 0; ++o)
                        SetEdgeOutline(penX, penY, x, y, o);
                    SetEdge(penX, penY, x, y, mFills, mLayer);
                    penX = x;
                    penY = y;
                }
                p += 9;
                break;
            }
            case 7:
                if (mColourCount < 253)
                    ++mColourCount;
                SetColor(mColourCount, TColor(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, 1), 1.0f);
                p += 4;
                break;
            default: // 8 ends the program; anything else is not part of it
                done = true;
                break;
            }
        }
        if (mRestart)
            continue;
        break;
    }
    Scan(gx, gy);
    HLineBatchFlush(gx & 3, gy);
    if (mRecording)
        Record(0, 0, 0, 255, 255);
    mEdges.clear();
}

void TZvMiniVecDraw::SetEdge(float x0, float y0, float x1, float y1, int* fills, int layer) {
    if (mEdges.size() >= mEdgeCapacity) {
        while (mEdgeCapacity <= mEdges.size())
            mEdgeCapacity *= 2;
        mEdges.clear();
        mEdges.reserve(mEdgeCapacity);
        mRestart = true;
        std::fill(mRows.begin(), mRows.end(), -1);
        return;
    }
    if (mRestart)
        return;
    if (mItalic) {
        x0 -= y0 / 3;
        x1 -= y1 / 3;
    }
    x0 *= mScaleX;
    x1 *= mScaleX;
    y0 *= mScaleY;
    y1 *= mScaleY;
    if (mSin != 0) {
        float rx0 = x0 * mCos - y0 * mSin, ry0 = y0 * mCos + x0 * mSin;
        float rx1 = x1 * mCos - y1 * mSin, ry1 = y1 * mCos + x1 * mSin;
        x0 = rx0;
        y0 = ry0;
        x1 = rx1;
        y1 = ry1;
    }
    bool swapped = false;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        swapped = true;
    }
    int fill = fills[0] ? fills[0] : fills[1];
    if (layer < 2)
        fill = swapped ? 1 : 0;
    int top = FloorRow(y0), bottom = FloorRow(y1);
    if (top == bottom)
        return;
    long tr = long(top) + mRowOffset, br = long(bottom) + mRowOffset;
    if (tr < 0 || br >= long(mRows.size()))
        return; // the table is sized for every accepted transform; never here
    TEdge e;
    e.tx = x0;
    e.ty = y0;
    e.bx = x1;
    e.by = y1;
    e.nextRow = mRows[size_t(tr)];
    e.nextActive = -1;
    e.x = 0;
    e.step = 0;
    e.fill = uint8_t(fill);
    e.layer = uint8_t(layer);
    mRows[size_t(tr)] = int32_t(mEdges.size());
    mEdges.push_back(e);
    mLowRow = std::min(mLowRow, int(tr));
    mHighRow = std::max(mHighRow, int(br));
}

void TZvMiniVecDraw::SetEdgeOutline(float x0, float y0, float x1, float y1, int outline) {
    float w = 4 * mOutline[outline & 1];
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0 || mScaleX == 0 || mScaleY == 0)
        return;
    float ux = dx / len, uy = dy / len;
    float ox = w / mScaleX * ux, oy = w / mScaleY * uy;
    const float px[6] = {x0 + oy, x0 - ox, x0 - oy, x1 - oy, x1 + ox, x1 + oy};
    const float py[6] = {y0 - ox, y0 - oy, y0 + ox, y1 + ox, y1 + oy, y1 - ox};
    int fills[2] = {1, 0};
    // Strokes are not slanted again: the caller's points already are not, so
    // the italic step applies inside SetEdge as for the glyph's own edges.
    for (int i = 0; i < 6; ++i) {
        int j = (i + 1) % 6;
        SetEdge(px[i], py[i], px[j], py[j], fills, outline & 1);
    }
}

void TZvMiniVecDraw::Scan(int gx, int gy) {
    int S = -999, E = -999;
    mCurrentTable = mEdgeTable[0];
    mCurrentBuffer = mSlotBuffer[0];
    const float phase = float(gx & 3);
    // Fill layers above the top one never count, whatever an edge says.
    const unsigned layerMask = (2u << std::min(mLayer, 3)) - 1;
    // The active edges in x order, as copies: the row loop touches nothing else.
    if (mActiveEdges.size() < mEdges.size())
        mActiveEdges.resize(mEdges.size());
    TActiveEdge* active = mActiveEdges.data();
    size_t count = 0;
    for (int r = mLowRow; r <= mHighRow; ++r) {
        const float Y = float(r - mRowOffset);
        const int subRow = r + gy - mRowOffset;
        mPixelRow = (subRow >> 2) + mOriginY;

        // Retire finished edges and step the others; then a stable sort by x
        // (edges of equal x keep their order).
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            if (active[i].by < Y)
                continue;
            active[kept] = active[i];
            active[kept].x += active[kept].step;
            ++kept;
        }
        count = kept;
        for (size_t i = 1; i < count; ++i) {
            if (!(active[i].x < active[i - 1].x))
                continue;
            TActiveEdge e = active[i];
            size_t j = i;
            do {
                active[j] = active[j - 1];
                --j;
            } while (j > 0 && e.x < active[j - 1].x);
            active[j] = e;
        }
        // Edges starting in this row go before the first edge not left of them.
        for (int32_t i = mRows[size_t(r)]; i >= 0;) {
            const TEdge& edge = mEdges[size_t(i)];
            TActiveEdge e;
            e.step = (edge.bx - edge.tx) / (edge.by - edge.ty);
            e.x = (Y - edge.ty) * e.step + edge.tx + phase;
            e.ty = edge.ty;
            e.by = edge.by;
            e.fill = edge.fill;
            e.layer = uint8_t(edge.layer & 3);
            size_t at = 0;
            while (at < count && active[at].x < e.x)
                ++at;
            for (size_t m = count; m > at; --m)
                active[m] = active[m - 1];
            active[at] = e;
            ++count;
            i = edge.nextRow;
        }
        mRows[size_t(r)] = -1;

        // Walk the row in x order. F[k] is non-zero exactly when bit k of
        // filled is set.
        int F[4] = {0, 0, 0, 0};
        int W[2] = {0, 0};
        unsigned filled = 0;
        for (size_t i = 0; i < count; ++i) {
            const TActiveEdge& e = active[i];
            if (e.ty >= Y)
                continue;
            const unsigned top = filled & layerMask;
            const int c = top ? F[31 - __builtin_clz(top)] : 0;
            const int xi = RoundHalfAway(e.x);
            if (c == 0) {
                if (S != E)
                    Commit(S, E);
                S = xi;
            } else if (mEdgeTable[c] != mCurrentTable) {
                if (S != E)
                    Commit(S, E);
                S = E;
                mCurrentTable = mEdgeTable[c];
                mCurrentBuffer = mSlotBuffer[c];
            }
            const int L = e.layer;
            if (L <= 1) {
                W[L] += e.fill ? 1 : -1;
                F[L] = W[L] != 0 ? 255 - L : 0;
            } else {
                F[L] = F[L] == e.fill ? 0 : e.fill;
            }
            filled = F[L] ? filled | (1u << L) : filled & ~(1u << L);
            E = xi;
        }
        if (S != E)
            Commit(S, E);
        S = E;
        if ((subRow & 3) == 3)
            HLineBatchFlush(gx & 3, gy);
    }
}

inline void TZvMiniVecDraw::Commit(int s, int e) {
    // Samples s up to e, e excluded: adjacent spans share no sample and a
    // span's ink is its width, not a quarter pixel more.
    int a = s + 6400, b = e + 6400;
    const int kSamples = kCoverage * 4;
    if (b <= 0 || a >= kSamples || b <= a)
        return;
    // Samples outside the coverage rows are clipped before the deltas, so the
    // deltas of a row always sum to zero.
    if (a < 0)
        a = 0;
    if (b > kSamples)
        b = kSamples;
    int p = a >> 2, q = b >> 2;
    uint8_t* d = mCoverage[mCurrentBuffer];
    mLowPixel = std::min(mLowPixel, p);
    mHighPixel = std::max(mHighPixel, std::min(q, kCoverage - 1));
    d[p] = uint8_t(d[p] + 4 - (a & 3));
    d[p + 1] = uint8_t(d[p + 1] + (a & 3));
    d[q] = uint8_t(d[q] + (b & 3) - 4);
    d[q + 1] = uint8_t(d[q + 1] - (b & 3));
    mDirty[mCurrentBuffer] = true;
}

void TZvMiniVecDraw::Record(int sx, int ex, int y, int level, int buffer) {
    if (mIndex >= kChunkRecords) {
        ++mChunk;
        mIndex = 0;
        if (mChunk >= mChunks.size())
            mChunks.push_back(new TRunRecord[kChunkRecords]);
    }
    mChunks[mChunk][mIndex++] = TRunRecord{int16_t(sx), int16_t(ex), int16_t(y), uint8_t(level), uint8_t(buffer)};
}

void TZvMiniVecDraw::HLineBatchFlush(int phaseX, int y) {
    (void)phaseX;
    int high = std::min(mHighPixel + 1, kCoverage);
    for (int b = 0; b < 4; ++b) {
        if (!mDirty[b])
            continue;
        mDirty[b] = false;
        uint8_t* d = mCoverage[b];
        uint8_t level = 255;
        int runStart = mLowPixel;
        for (int i = mLowPixel; i <= high; ++i) {
            uint8_t next = uint8_t(level + d[i]);
            d[i] = 0;
            if (next != level) {
                if (level != 255) {
                    int l = std::min<int>(level, 31);
                    const int base = mOriginX + mGlyphPixelX - 1600;
                    // Pixels in memory take the span straight: the offsets
                    // are quarter pixels, so a line's ends come back exact.
                    if (mPixels)
                        BlendSpan(mPixelRow, runStart + base, i + base, mRunTable[b][l]);
                    else
                        EmitLine(float(runStart) + mStartXOffset + float(base), float(i) + mEndXOffset + float(base),
                                 float(mPixelRow) + mYOffset, mRunTable[b][l]);
                    if (mRecording)
                        Record(runStart - 1600, i - 1600, mPixelRow - mOriginY - (y >> 2), l, b);
                }
                runStart = i;
                level = next;
            }
        }
    }
    mLowPixel = kCoverage - 1;
    mHighPixel = 0;
}

void TZvMiniVecDraw::Replay(const TCacheNode* node, int gx, int gy) {
    uint32_t chunk = node->chunk, index = node->index;
    const float baseX = float(mGlyphPixelX + mOriginX);
    const float baseY = float((gy >> 2) + mOriginY) + mYOffset;
    (void)gx;
    while (chunk < mChunks.size()) {
        if (index >= kChunkRecords) {
            ++chunk;
            index = 0;
            continue;
        }
        const TRunRecord& r = mChunks[chunk][index++];
        if (r.level == 255 && r.buffer == 255)
            break;
        TColor32 colour = mRunTable[r.buffer & 3][r.level & 31];
        if (r.buffer & 4) { // a plain glyph's run: the level is its coverage
            colour = mRunTable[r.buffer & 3][15];
            colour = TColor32(colour.Red(), colour.Green(), colour.Blue(),
                              uint8_t((r.level * colour.Alpha() + 127) / 255));
        }
        EmitLine(float(r.sx) + baseX + mStartXOffset, float(r.ex) + baseX + mEndXOffset, float(r.y) + baseY, colour);
    }
}

void TZvMiniVecDraw::HLine(int x0, int x1, int y) {
    const int row = mOriginY + (y >> 2);
    const int p = mOriginX + (x0 >> 2), q = mOriginX + (x1 >> 2);
    if ((mBatch.size() + 3) * 2 >= mBatchCapacity)
        Flush();
    const float fy = float(row) + mYOffset;
    auto line = [&](int from, int to, int samples) {
        EmitLine(float(from) + mStartXOffset, float(to) + mEndXOffset, fy, mCurrentTable[(samples - 1) & 3]);
    };
    if (p == q) {
        line(p, p + 1, (x1 & 3) - (x0 & 3) + 1);
    } else if (q == p + 1) {
        line(p, p + 1, 4 - (x0 & 3));
        line(q, q + 1, (x1 & 3) + 1);
    } else {
        int from = p + 1, to = q;
        if ((x0 & 3) == 0)
            from = p;
        else
            line(p, p + 1, 4 - (x0 & 3));
        if ((x1 & 3) == 3)
            to = q + 1;
        line(from, to, 4);
        if ((x1 & 3) != 3)
            line(q, q + 1, (x1 & 3) + 1);
    }
}

void TZvMiniVecDraw::Calibrate() {
    for (;;) {
        int blank = 0;
        mCalibrated = RunCalibration(&blank);
        if (mCalibrated)
            break;
        mStartXOffset = -0.75f;
        mEndXOffset = -0.75f;
        mYOffset = 0.25f;
        if (blank > 75 && mBatchCapacity != 64) {
            mBatchCapacity = 64;
            continue;
        }
        break;
    }
    if (TRenderer* renderer = TRenderer::PeekInstance())
        if (renderer->InDraw())
            renderer->FillRect(TURect(0, 0, 800, 4), TColor(0, 0, 0, 0), boost::shared_ptr<TTexture>());
}

namespace {

// Calibration trials: every start-x, end-x and y offset in quarter pixels
// from -1 to +0.75 (y from 0), each tried at several places of the target.
// A driver places a line end that falls on a pixel's boundary by rounding
// that depends on where the line is, so offsets on a boundary light the
// pixels meant in one place and the next pixel in another: every place has
// to agree, and of the offsets that work the one whose neighbours work too
// wins, which keeps its line ends off the boundaries.
const int kCalStarts = 8, kCalEnds = 8, kCalRows = 4;
const int kCalTrials = kCalStarts * kCalEnds * kCalRows;
const int kCalPlaces = 4;
const int kCalColumns = 128;

float CalStart(int i) { return float(i / (kCalEnds * kCalRows)) * 0.25f - 1.0f; }
float CalEnd(int i) { return float((i / kCalRows) % kCalEnds) * 0.25f - 1.0f; }
float CalRow(int i) { return float(i % kCalRows) * 0.25f; }

// Top-left pixel of trial i's cell at place k: 4 x 4 pixels, in 8 bands.
void CalCell(int i, int k, int* x, int* y) {
    *x = 4 * ((i % kCalColumns + 37 * k) % kCalColumns);
    *y = 4 * (2 * k + i / kCalColumns);
}

} // namespace

bool TZvMiniVecDraw::RunCalibration(int* blank) {
    *blank = 0;
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer)
        return false; // no drawing context (headless): the fixed offsets hold
    boost::shared_ptr<TTexture> texture = TTexture::Create(800, 512, true);
    if (!texture || !renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque))
        return false;
    renderer->FillRect(TURect(0, 0, 800, 4 * 2 * kCalPlaces), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
    bool in2d = renderer->Begin2d();
    SetColor(0, TColor(1, 1, 1, 1), 1.0f);
    mCurrentTable = mEdgeTable[0];
    Start(0, 0, boost::shared_ptr<TTexture>());
    for (int k = 0; k < kCalPlaces; ++k) {
        for (int i = 0; i < kCalTrials; ++i) {
            int x, y;
            CalCell(i, k, &x, &y);
            mStartXOffset = CalStart(i);
            mEndXOffset = CalEnd(i);
            mYOffset = CalRow(i);
            // Meant to light pixel (x + 1, y + 1) and pixel (x + 2, y + 2).
            HLine(4 * (x + 1), 4 * (x + 1) + 3, 4 * (y + 1));
            HLine(4 * (x + 2), 4 * (x + 2) + 3, 4 * (y + 2));
        }
    }
    Stop();
    if (in2d)
        renderer->End2d();
    renderer->EndRenderTarget();

    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    if (!texture->Lock(&pixels, &pitch) || !pixels)
        return false;
    const int w = int(texture->GetWidth()), h = int(texture->GetHeight());
    auto value = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return pixels[size_t(y) * pitch + size_t(x)].Word() & 0x00FFFFFFu;
    };
    bool works[kCalTrials];
    uint64_t sums[kCalTrials];
    int blanks = 0;
    for (int i = 0; i < kCalTrials; ++i) {
        works[i] = true;
        sums[i] = 0;
        bool allBlank = true;
        for (int k = 0; k < kCalPlaces; ++k) {
            int x, y;
            CalCell(i, k, &x, &y);
            uint32_t a = value(x + 1, y + 1), b = value(x + 2, y + 2);
            bool dark = !value(x, y + 1) && !value(x + 2, y + 1) && !value(x + 1, y) && !value(x + 1, y + 2) &&
                        !value(x + 3, y + 2) && !value(x + 2, y + 3);
            works[i] = works[i] && a && b && dark;
            allBlank = allBlank && !a && !b && dark;
            sums[i] += uint64_t(a) + b;
        }
        if (allBlank)
            ++blanks;
    }
    texture->Unlock();
    // The fallback's retry test counts blanks out of 128, as a single pass of
    // the trials would.
    *blank = blanks * 128 / kCalTrials;
    int best = -1, bestNeighbours = -1;
    uint64_t bestSum = 0;
    for (int i = 0; i < kCalTrials; ++i) {
        if (!works[i])
            continue;
        const int si = i / (kCalEnds * kCalRows), ei = (i / kCalRows) % kCalEnds, yi = i % kCalRows;
        auto at = [&](int s, int e, int y) {
            return s >= 0 && s < kCalStarts && e >= 0 && e < kCalEnds && y >= 0 && y < kCalRows &&
                   works[(s * kCalEnds + e) * kCalRows + y];
        };
        int neighbours = at(si - 1, ei, yi) + at(si + 1, ei, yi) + at(si, ei - 1, yi) + at(si, ei + 1, yi) +
                         at(si, ei, yi - 1) + at(si, ei, yi + 1);
        if (neighbours > bestNeighbours || (neighbours == bestNeighbours && sums[i] >= bestSum)) {
            best = i;
            bestNeighbours = neighbours;
            bestSum = sums[i];
        }
    }
    if (best < 0)
        return false;
    mStartXOffset = CalStart(best);
    mEndXOffset = CalEnd(best);
    mYOffset = CalRow(best);
    return true;
}
