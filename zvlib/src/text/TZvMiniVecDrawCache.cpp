// TZvMiniVecDraw: the glyph cache: runs kept per program and transform, replayed when drawn again.
#include "text/TZvMiniVecDraw.h"

// Frees the nodes but keeps the record chunks, whose writing restarts at chunk 0, record 0. Nodes
// find their runs by position in the chunks, so they have to go together with that reset.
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

void TZvMiniVecDraw::Record(int sx, int ex, int y, int level, int buffer) {
    if (mIndex >= kChunkRecords) {
        ++mChunk;
        mIndex = 0;
        if (mChunk >= mChunks.size())
            mChunks.push_back(new TRunRecord[kChunkRecords]);
    }
    mChunks[mChunk][mIndex++] = TRunRecord{int16_t(sx), int16_t(ex), int16_t(y), uint8_t(level), uint8_t(buffer)};
}

void TZvMiniVecDraw::Replay(const TCacheNode* node, int gx, int gy) {
    uint32_t chunk = node->chunk, index = node->index;
    // Recorded x leaves out the origin and mGlyphPixelX, and recorded y leaves out gy >> 2, so
    // they are added back here.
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
        // Both fields must be 255 to end the glyph, since a coverage run may have level 255 by
        // itself.
        if (r.level == 255 && r.buffer == 255)
            break;
        TColor32 colour = mRunTable[r.buffer & 3][r.level & 31];
        if (r.buffer & 4) { // a plain glyph's run: the level is its coverage
            colour = mRunTable[r.buffer & 3][15];
            // Adding 127 rounds to nearest: level 130 on alpha 200 gives 26127 / 255 = 102.
            colour = TColor32(colour.Red(), colour.Green(), colour.Blue(),
                              uint8_t((r.level * colour.Alpha() + 127) / 255));
        }
        EmitLine(float(r.sx) + baseX + mStartXOffset, float(r.ex) + baseX + mEndXOffset, float(r.y) + baseY, colour);
    }
}
