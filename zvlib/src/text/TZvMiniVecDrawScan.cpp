// TZvMiniVecDraw: every other outline as edges scanned on a 4 x 4 sample grid into coverage runs.
#include "text/TZvMiniVecDraw.h"

#include "text/ZvRasterMath.h"

#include <algorithm>
#include <cmath>

using zvraster::Coord16;
using zvraster::FloorRow;
using zvraster::RoundHalfAway;

// Turns the program into mEdges first and draws afterwards, because Scan needs the full edge list.
// If SetEdge runs out of room it sets mRestart, and the program is run again from its first byte
// with the larger capacity.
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
                // Fill numbers count from the colours already defined: with mFillBase 2, fill 1
                // means slot 3, the one the next colour opcode defines. Fill 0 stays 0, no fill.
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
                // The curve as a * t * t + b * t + start, drawn as three chords. From 0 with
                // control 3 and end 3, a is -3 and b is 6, so x goes 1.67, 2.67, 3. The end point
                // is taken directly, so the next edge starts exactly there.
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
                // Scan uses slots 254 and 255 for the outline layers, so glyph colours stop at
                // 253; further ones overwrite that slot.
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
    // Scan flushes after the last sample row of a pixel row, so a glyph ending earlier still has
    // coverage waiting. This flush may record runs, so the end mark for Replay has to come after
    // it.
    HLineBatchFlush(gx & 3, gy);
    if (mRecording)
        Record(0, 0, 0, 255, 255);
    mEdges.clear();
}

void TZvMiniVecDraw::SetEdge(float x0, float y0, float x1, float y1, int* fills, int layer) {
    if (mEdges.size() >= mEdgeCapacity) {
        while (mEdgeCapacity <= mEdges.size())
            mEdgeCapacity *= 2;
        // The row heads hold indexes into mEdges, so they are emptied along with it. Until the
        // pass is restarted, later edges are ignored.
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
    // Edges are stored top to bottom, and swapped keeps the direction they were drawn in. For
    // layers 0 and 1 that direction is what fill holds, and Scan turns it into +1 or -1.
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
    // An edge within one row crosses no sample line. Dropping it also keeps the slope in Scan from
    // dividing by zero.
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

// Builds a six-sided piece round the segment, pointed at both ends. With scale 1 and outline 0.5,
// w is 2 samples and the line (0,0) to (10,0) gives (0,-2), (-2,0), (0,2), (10,2), (12,0),
// (10,-2). Pieces of neighbouring segments may overlap, which the winding count in Scan allows.
void TZvMiniVecDraw::SetEdgeOutline(float x0, float y0, float x1, float y1, int outline) {
    float w = 4 * mOutline[outline & 1];
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0 || mScaleX == 0 || mScaleY == 0)
        return;
    float ux = dx / len, uy = dy / len;
    // Divided by the scale because SetEdge multiplies by it again, so the stroke's width does not
    // grow with the glyph.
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

// Sweeps the sample rows downwards, with S to E as the span not yet committed. The colour found at
// an edge belongs to the stretch on its left: for edges at 3 and 11, the first sets S = E = 3, the
// second moves E to 11, and the end of the row commits 3 to 11.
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
            // The row's list runs newest first and each edge goes before its equals, so new edges
            // with the same x end up in the order SetEdge got them.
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
            // An edge counts on rows with ty < Y <= by. Where one edge ends and the next begins
            // exactly on a row, the upper one counts there and the lower does not, so the crossing
            // is not taken twice.
            if (e.ty >= Y)
                continue;
            const unsigned top = filled & layerMask;
            // The highest filled layer wins, so glyph layers cover the outlines below them: filled
            // 0101 in binary picks F[2].
            const int c = top ? F[31 - __builtin_clz(top)] : 0;
            const int xi = RoundHalfAway(e.x);
            if (c == 0) {
                if (S != E)
                    Commit(S, E);
                S = xi;
            } else if (mEdgeTable[c] != mCurrentTable) {
                if (S != E)
                    Commit(S, E);
                // The new colour starts at the previous edge, where the old one ended, since c
                // covers the stretch up to this edge.
                S = E;
                mCurrentTable = mEdgeTable[c];
                mCurrentBuffer = mSlotBuffer[c];
            }
            const int L = e.layer;
            if (L <= 1) {
                // Non-zero winding keeps overlapping stroke pieces filled: +1 and +1 give 2, and
                // one -1 still leaves 1.
                W[L] += e.fill ? 1 : -1;
                F[L] = W[L] != 0 ? 255 - L : 0;
            } else {
                // Glyph layers toggle instead: inside fill 5, another edge of fill 5 ends it,
                // while an edge of fill 6 switches straight to 6.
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

// Adds differences at the two ends instead of filling each pixel, so a long span costs no more
// than a short one. s = 2, e = 9 puts +2, +2, -3, -1 in four neighbouring pixels; their running
// sum is 2, 4, 1, 0 samples, 7 in all.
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
    // With b at kSamples, q is kCoverage, so a coverage row needs two entries beyond its last
    // pixel.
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

// Sums the differences from left to right and draws each stretch of equal level as one run. level
// starts at 255, which is -1 in a byte, so it holds the covered samples less one: 255 is empty and
// a full pixel of 16 samples gives 15.
void TZvMiniVecDraw::HLineBatchFlush(int phaseX, int y) {
    (void)phaseX;
    // Goes one past the last touched pixel, where the final difference of a span may lie; without
    // it the last run might not close.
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

// Both ends are quarter-pixel samples and x1 is included, so x0 should not exceed it. 2 to 9
// becomes pixel 0 with 2 samples, pixel 1 with 4 and pixel 2 with 2.
void TZvMiniVecDraw::HLine(int x0, int x1, int y) {
    const int row = mOriginY + (y >> 2);
    const int p = mOriginX + (x0 >> 2), q = mOriginX + (x1 >> 2);
    // Makes room for the three lines a call can emit, at two vertices each.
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
