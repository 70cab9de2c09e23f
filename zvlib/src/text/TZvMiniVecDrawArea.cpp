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

// Positions are fixed point, 1/256 of a pixel; heights 1/65536 of a pixel; a
// cell's area unit is their product, 2^-24 of a pixel, so a whole pixel is
// kFullCell. Integer cells add up exactly: every piece of a line leaves
// precisely its height times 256 in its row, and a row's running sum comes
// back to zero past the glyph.
constexpr int kFixed = 256;
constexpr int32_t kFullCell = 1 << 24;

// A piece within cell c from x0 to x1 of height dh: dh * (1 - m) in the cell
// and dh * m in the next, m its mean position in the cell.
inline void AddCellPiece(int32_t* cell, int c, int32_t x0, int32_t x1, int32_t dh) {
    const int32_t a = (dh * (x0 + x1 - (c << 9))) >> 1;
    cell[c] += dh * kFixed - a;
    cell[c + 1] += a;
}

// A piece of a line within one row, from xa to xb, of height h (signed).
inline void AddRowPiece(int32_t* cell, int32_t xa, int32_t xb, int32_t h) {
    if (xa > xb)
        std::swap(xa, xb);
    const int ia = xa >> 8, ib = xb >> 8;
    if (ia == ib) {
        AddCellPiece(cell, ia, xa, xb, h);
        return;
    }
    // The height reached at each cell boundary, from the piece's own slope;
    // the last cell takes what is left, so the piece's heights add up to h.
    const float slope = float(h) / float(xb - xa);
    int32_t reached = 0;
    int32_t x = xa;
    for (int c = ia; c < ib; ++c) {
        const int32_t edge = (c + 1) << 8;
        const int32_t at = int32_t(slope * float(edge - xa));
        AddCellPiece(cell, c, x, edge, at - reached);
        reached = at;
        x = edge;
    }
    AddCellPiece(cell, ib, x, xb, h - reached);
}

// Adds the signed area a line leaves in each cell of its rows, so that a
// row's running sum is its coverage. Coordinates are fixed point in the
// glyph's box, which holds the line: rows of stride cells, one spare to the
// right.
inline void AccumulateLine(int32_t* area, int stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (y0 == y1)
        return;
    int32_t dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    int r = y0 >> 8;
    int32_t* cell = area + size_t(r) * size_t(stride);
    int32_t next = (r + 1) << 8;
    if (y1 <= next) {
        // Most lines of small glyphs stay within one row.
        AddRowPiece(cell, x0, x1, (y1 - y0) * dir * kFixed);
        return;
    }
    // Where the line crosses each row boundary: short of the line's end, and
    // truncated towards its start, so always between its ends.
    const float dxdy = float(x1 - x0) / float(y1 - y0);
    int32_t ya = y0, xa = x0;
    for (;;) {
        if (next >= y1) {
            AddRowPiece(cell, xa, x1, (y1 - ya) * dir * kFixed);
            return;
        }
        const int32_t xb = x0 + int32_t(float(next - y0) * dxdy);
        AddRowPiece(cell, xa, xb, (next - ya) * dir * kFixed);
        ya = next;
        xa = xb;
        next += kFixed;
        cell += stride;
    }
}

// The coverage level 0..255 of a running sum: windings of two and more fold
// back even-odd.
inline int CoverageLevel(int32_t sum) {
    int32_t w = (sum < 0 ? -sum : sum) & (2 * kFullCell - 1);
    if (w > kFullCell)
        w = 2 * kFullCell - w;
    return ((w >> 8) * 255 + 32768) >> 16;
}

#if defined(__SSE2__)
// Reads a row's cells [from, to) out as coverage, four at a time: the
// running sum (carried in *sum) folded even-odd, written where it is not
// zero. Cell i is pixel line[baseX + i]; cells read are cleared. Returns the
// first cell not read.
int ReadCoverageRow(int32_t* cell, int from, int to, unsigned char* line, int baseX, int32_t* sum) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fold = _mm_set1_epi32(2 * kFullCell - 1), twice = _mm_set1_epi32(2 * kFullCell);
    const __m128i half = _mm_set1_epi32(32768);
    __m128i carry = _mm_set1_epi32(*sum);
    int i = from;
    for (; i + 4 <= to; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + i), zero);
        v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
        v = _mm_add_epi32(v, carry);
        carry = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sign = _mm_srai_epi32(v, 31);
        __m128i w = _mm_and_si128(_mm_sub_epi32(_mm_xor_si128(v, sign), sign), fold);
        const __m128i back = _mm_sub_epi32(twice, w);
        const __m128i over = _mm_cmpgt_epi32(w, back);
        w = _mm_or_si128(_mm_and_si128(over, back), _mm_andnot_si128(over, w));
        w = _mm_srli_epi32(w, 8);
        const __m128i l = _mm_srli_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(w, 8), w), half), 16);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(l, zero), zero);
        uint32_t got = uint32_t(_mm_cvtsi128_si32(bytes));
        if (!got)
            continue;
        uint32_t old;
        unsigned char* out = line + (baseX + i);
        std::memcpy(&old, out, 4);
        // Pixels of no coverage keep what is there.
        const __m128i empty = _mm_cmpeq_epi8(bytes, zero);
        const uint32_t keep = uint32_t(_mm_cvtsi128_si32(empty));
        got = (got & ~keep) | (old & keep);
        std::memcpy(out, &got, 4);
    }
    *sum = _mm_cvtsi128_si32(carry);
    return i;
}
// Blends the colour at each level of [from, to) into B, G, R, A pixels (their
// alpha kept), four pixels at a time, exactly as one pixel at a time would;
// levels read are cleared. Returns the first level not read.
int BlendLevels(unsigned char* levels, int from, int to, unsigned char* pixels, TColor32 colour) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1), round = _mm_set1_epi16(127), full = _mm_set1_epi16(255);
    const __m128i alpha = _mm_set1_epi16(int16_t(colour.Alpha()));
    // The colour per channel, and which lanes take the blend (not alpha's).
    const __m128i ink = _mm_setr_epi16(colour.Blue(), colour.Green(), colour.Red(), 0, colour.Blue(), colour.Green(),
                                       colour.Red(), 0);
    const __m128i blended = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    // x / 255 rounded down, exact for x below 65535.
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8);
    };
    auto blend = [&](__m128i px, __m128i a) {
        const __m128i keep =
            _mm_or_si128(_mm_and_si128(blended, _mm_sub_epi16(full, a)), _mm_andnot_si128(blended, full));
        return div255(_mm_add_epi16(_mm_mullo_epi16(px, keep), _mm_mullo_epi16(ink, _mm_and_si128(blended, a))));
    };
    int i = from;
    for (; i + 4 <= to; i += 4) {
        uint32_t four;
        std::memcpy(&four, levels + i, 4);
        if (!four)
            continue;
        std::memset(levels + i, 0, 4);
        // Each pixel's alpha, (level * colour alpha + 127) / 255, in all four of its lanes.
        const __m128i l = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        const __m128i a = div255(_mm_add_epi16(_mm_mullo_epi16(l, alpha), round));
        const __m128i pairs = _mm_unpacklo_epi16(a, a);
        const __m128i lo = _mm_unpacklo_epi32(pairs, pairs), hi = _mm_unpackhi_epi32(pairs, pairs);
        __m128i* out = reinterpret_cast<__m128i*>(pixels + size_t(i) * 4);
        const __m128i px = _mm_loadu_si128(out);
        const __m128i p01 = blend(_mm_unpacklo_epi8(px, zero), lo);
        const __m128i p23 = blend(_mm_unpackhi_epi8(px, zero), hi);
        _mm_storeu_si128(out, _mm_packus_epi16(p01, p23));
    }
    return i;
}
#else
int ReadCoverageRow(int32_t*, int from, int, unsigned char*, int, int32_t*) { return from; }
int BlendLevels(unsigned char*, int from, int, unsigned char*, TColor32) { return from; }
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
        mArea.assign(size_t(stride) * size_t(height + 1), 0);
    if (mLevels.size() < size_t(stride))
        mLevels.assign(size_t(stride), 0);
    // Each point once to fixed point in the box (never below its corner).
    const float fl = float(left), ft = float(top);
    int32_t* const area = mArea.data();
    auto fixed = [](float v) { return int32_t(v * float(kFixed) + 0.5f); };
    for (size_t ci = 0; ci < mContours.size(); ++ci) {
        const size_t from = mContours[ci];
        const size_t to = ci + 1 < mContours.size() ? mContours[ci + 1] : mPath.size();
        int32_t px = fixed(mPath[from].x - fl), py = fixed(mPath[from].y - ft);
        for (size_t i = from + 1; i < to; ++i) {
            const int32_t qx = fixed(mPath[i].x - fl), qy = fixed(mPath[i].y - ft);
            AccumulateLine(area, stride, px, py, qx, qy);
            px = qx;
            py = qy;
        }
    }

    // Rows out: the running sum of a row's cells is the signed area left of
    // each pixel; even-odd folds windings of two and more back.
    const int originX = mOriginX + (gx >> 2), originY = mOriginY + (gy >> 2);
    const int baseX = originX + left, baseY = originY + top;
    if (mPixels && !mRecording) {
        // Memory pixels take each pixel as it is read, as its one-pixel run
        // would put it there.
        const TColor32 full = mRunTable[mSlotBuffer[1]][15];
        const unsigned fa = full.Alpha(), fr = full.Red(), fg = full.Green(), fb = full.Blue();
        const int from = std::max(0, -baseX), to = std::min(width, mWidth - baseX);
        for (int r = 0; r < height; ++r) {
            int32_t* cell = mArea.data() + size_t(r) * size_t(stride);
            const int y = r + baseY;
            if (y < 0 || y >= mHeight || from >= to) {
                std::fill(cell, cell + stride, 0);
                continue;
            }
            int32_t sum = 0;
            for (int i = 0; i < from; ++i) {
                sum += cell[i];
                cell[i] = 0;
            }
            unsigned char* line = mPixels + size_t(y) * size_t(mPitch);
            if (mCoverageOnly && fa == 255) {
                int i = ReadCoverageRow(cell, from, to, line, baseX, &sum);
                for (; i < to; ++i) {
                    sum += cell[i];
                    cell[i] = 0;
                    if (const int l = CoverageLevel(sum))
                        line[size_t(baseX + i)] = uint8_t(l);
                }
                std::fill(cell + to, cell + stride, 0);
                continue;
            }
            // The row's levels first (four at a time), then each lit pixel.
            unsigned char* levels = mLevels.data();
            int i = ReadCoverageRow(cell, from, to, levels, 0, &sum);
            for (; i < to; ++i) {
                sum += cell[i];
                cell[i] = 0;
                levels[i] = uint8_t(CoverageLevel(sum));
            }
            i = from;
            if (!mCoverageOnly && !mReplacePixels)
                i = BlendLevels(levels, from, to, line + size_t(baseX) * 4, full);
            for (; i < to; ++i) {
                const unsigned l = levels[i];
                if (!l)
                    continue;
                levels[i] = 0;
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
            std::fill(cell + to, cell + stride, 0);
        }
    } else {
        for (int r = 0; r < height; ++r) {
            int32_t* cell = mArea.data() + size_t(r) * size_t(stride);
            int32_t sum = 0;
            int runStart = 0, runLevel = 0;
            for (int i = 0; i < stride; ++i) {
                sum += cell[i];
                cell[i] = 0;
                const int l = i < width ? CoverageLevel(sum) : 0;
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
              mArea.begin() + std::ptrdiff_t(size_t(height + 1) * size_t(stride)), 0);
    if (mRecording)
        Record(0, 0, 0, 255, 255);
    return true;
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
