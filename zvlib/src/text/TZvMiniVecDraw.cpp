// TZvMiniVecDraw: the vector span rasteriser: its state, the transform checks and the choice of area or scan.
#include "text/TZvMiniVecDraw.h"

#include "render/TTransformedLitVert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TZvMiniVecDraw::TZvMiniVecDraw() {
    mBatch.reserve(mBatchCapacity / 2);
    std::memset(mEdgeTable, 0, sizeof(mEdgeTable));
    std::memset(mRunTable, 0, sizeof(mRunTable));
    std::memset(mCoverage, 0, sizeof(mCoverage));
    std::memset(mBuckets, 0, sizeof(mBuckets));
    // Slots 255, 254 and 1 each get a run table row of their own; the other slots share row 2,
    // where the last SetColor wins.
    for (int i = 0; i < 256; ++i)
        mSlotBuffer[i] = 2;
    mSlotBuffer[255] = 0;
    mSlotBuffer[254] = 1;
    mSlotBuffer[1] = 3;
    mCurrentTable = mEdgeTable[0];
    mEdges.reserve(mEdgeCapacity);
    mRows.assign(4096, -1);
    // Recording starts at chunk 0, index 0, so the first chunk must exist before any Draw.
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

void TZvMiniVecDraw::SetColor(int slot, TColor const& colour, float alpha) {
    if (slot < 0 || slot > 255)
        return;
    TColor32 c(colour);
    float fa = std::floor(c.Alpha() * alpha);
    // Range and NaN are settled before the cast, since converting such a float to an integer type
    // is undefined.
    int a = fa > 255 ? 255 : fa < 0 || fa != fa ? 0 : int(fa);
    static const int kEdge[4] = {17, 40, 73, 128};
    // With a = 255 the four entries get alpha 16, 39, 72 and 127.
    for (int i = 0; i < 4; ++i)
        mEdgeTable[slot][i] = TColor32(c.Red(), c.Green(), c.Blue(), uint8_t((a * kEdge[i]) >> 8));
    TColor32* run = mRunTable[mSlotBuffer[slot]];
    for (int l = 0; l < 32; ++l) {
        // Entry 15 comes out as exactly a (256 * a >> 8); DrawPlain and EmitCoverageRun read it as
        // the full colour. With a = 255, entry 0 is 15 and entries from 16 on are 254.
        int level = l < 16 ? ((l * 16 + 16) * a) >> 8 : (255 * a) >> 8;
        run[l] = TColor32(c.Red(), c.Green(), c.Blue(), uint8_t(level));
    }
}

bool TZvMiniVecDraw::TransformAccepted() const {
    const float v[] = {mScaleX, mScaleY, mCos, mSin, mOutline[0], mOutline[1]};
    // NaN has to be caught here, because it compares false and would pass the > tests below.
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
    // Vertical reach of the rotated box to one side of the origin. Scales 4 and 1 turned by 90
    // degrees give about 1373, so reach is 3072 and exceeds the 2048 from the y scale.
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
    // An empty range, low above high, so that the first edge can set both ends.
    mLowRow = 99999;
    mHighRow = -99999;
    // Puts row 0 in the middle of the table, so the table must have its final size before this
    // runs.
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
    // The shift rounds down and & 3 keeps the rest, also left of the origin: gx = -3 is pixel -1,
    // phase 1.
    mGlyphPixelX = gx >> 2;

    mRecording = false;
    if (cached) {
        const uint8_t px = uint8_t(gx & 3), py = uint8_t(gy & 3);
        uint32_t bucket = uint32_t(uintptr_t(program) % kBuckets);
        for (TCacheNode* n = mBuckets[bucket]; n; n = n->next) {
            // The key holds the program's address, not its bytes, so a program must stay unchanged
            // while cached. Colour is no part of it, as records keep a level and buffer instead.
            if (n->program == program && n->px == px && n->py == py && n->sx == mScaleX && n->sy == mScaleY &&
                n->o0 == mOutline[0] && n->o1 == mOutline[1] && n->italic == mItalic && n->c == mCos &&
                n->s == mSin) {
                Replay(n, gx, gy);
                return;
            }
        }
        // Emptying comes before the new node is linked, or the node would be forgotten with the
        // rest.
        if (mNodeCount >= kMaxCachedGlyphs || mChunk + 1 >= kMaxRunChunks) {
            ClearCache();
            ++mEvictions;
        }
        // Initialised by position, so the order must match TCacheNode. mChunk and mIndex mark
        // where this glyph's records begin.
        TCacheNode* n = new TCacheNode{program, px,    py,   mScaleX, mScaleY, mOutline[0], mOutline[1],
                                       mItalic, mCos,  mSin, mChunk,  mIndex,  mBuckets[bucket]};
        mBuckets[bucket] = n;
        ++mNodeCount;
        mRecording = true;
    }

    // DrawPlain returns false before it emits or records anything, so Decode can start afresh
    // under the same node.
    if (DrawPlain(program, gx, gy)) {
        mRecording = false;
        return;
    }
    size_t needed = RowTableNeeded();
    if (mRows.size() < needed) {
        size_t cap = mRows.size();
        // Scale 4 without rotation or outline needs 5 * 1024 = 5120 rows, so 4096 doubles to 8192.
        while (cap < needed)
            cap *= 2;
        mRows.assign(cap, -1);
    }
    Decode(program, gx, gy);
    mRecording = false;
}
