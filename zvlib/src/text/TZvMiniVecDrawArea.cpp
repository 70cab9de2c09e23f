// TZvMiniVecDraw: plain glyphs by signed area per pixel cell, read out row by row.
#include "text/TZvMiniVecDraw.h"

#include "text/ZvRasterMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using zvraster::Coord16;
using zvraster::FloorRow;

namespace {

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

}  // namespace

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
