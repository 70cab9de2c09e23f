// TZvMiniVecDraw: the vector span rasteriser: glyph programs to anti-aliased horizontal runs, with a glyph cache (its aspects in TZvMiniVecDraw*.cpp).
#pragma once
#include "core/Color.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class TTexture;

// A plain glyph (one fill, one layer, no stroke) accumulates the signed area
// its edges cover in each pixel cell, in fixed point, and reads coverage out
// row by row; any other outline becomes edges, scanned on a 4 x 4 grid of
// samples per pixel into difference-coded coverage rows. Each run of equal
// coverage goes out as one horizontal line: through the renderer, into a
// locked texture, or into a caller's memory pixels. A rasterised glyph is kept
// as compact runs keyed by program address and transform, and replayed when
// drawn again.
class TZvMiniVecDraw {
public:
    TZvMiniVecDraw();
    virtual ~TZvMiniVecDraw();
    TZvMiniVecDraw(const TZvMiniVecDraw&) = delete;
    TZvMiniVecDraw& operator=(const TZvMiniVecDraw&) = delete;

    // Measures where the display puts the pixels of a line; needs a context.
    void Calibrate();
    // Origin for the following Draw calls and the target (null: the screen).
    bool Start(float x, float y, boost::shared_ptr<TTexture> target);
    // As Start, drawing into memory pixels (B, G, R, A per pixel) the caller
    // owns; nothing is locked and no window is invalidated.
    bool StartPixels(float x, float y, unsigned char* pixels, int width, int height, int pitch);
    // As StartPixels, writing each pixel's coverage (the alpha the glyph's
    // colour would get) into 8-bit memory instead of blending colour.
    bool StartCoverage(float x, float y, unsigned char* coverage, int width, int height, int pitch);
    // Rasterises (or replays) a program at quarter-pixel offset (x, y) from the
    // origin. Uncached programs (temporary boxes) are rasterised every time
    // and never enter the cache.
    void Draw(unsigned char const* program, int x, int y, bool cached = true);
    void Stop();
    void SetColor(int slot, TColor const& colour, float alpha);
    void Flush();
    void FlushToPixelBuffer();
    bool GetPixelAccess(boost::shared_ptr<TTexture> target);
    void SetEdge(float x0, float y0, float x1, float y1, int* fills, int layer);
    void SetEdgeOutline(float x0, float y0, float x1, float y1, int outline);
    void HLineBatchFlush(int phaseX, int y);
    void HLine(int x0, int x1, int y);

    // Forgets every cached glyph (kept runs and nodes).
    void ClearCache();
    // Counters for tests and measurements.
    uint32_t GetDecodeCount() const { return mDecodeCount; }
    uint32_t GetCachedGlyphCount() const { return mNodeCount; }
    uint32_t GetEvictionCount() const { return mEvictions; }
    size_t GetRowTableSize() const { return mRows.size(); }
    void GetLineOffsets(float* startX, float* endX, float* y) const;
    // True once a calibration found offsets that light exactly the pixels meant.
    bool IsCalibrated() const { return mCalibrated; }
    unsigned GetBatchCapacity() const { return mBatchCapacity; }

    // Transform of the glyphs drawn next, set directly by the text renderer.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mCos = 1.0f;
    float mSin = 0.0f;
    float mOutline[2] = {0.0f, 0.0f};
    bool mItalic = false;
    // Into a texture: glyph pixels replace the target's instead of blending.
    bool mReplacePixels = false;

    // Bounds of the transforms accepted (anything beyond draws nothing).
    static constexpr float kMaxScale = 128.0f;
    static constexpr float kMaxOutline = 64.0f;
    // The glyph cache is emptied when it reaches either bound.
    static constexpr uint32_t kMaxCachedGlyphs = 8192;
    static constexpr uint32_t kMaxRunChunks = 64;

private:
    struct TEdge {
        float tx, ty, bx, by;
        int32_t nextRow;
        int32_t nextActive;
        float x, step;
        uint8_t fill, layer;
    };
    // An edge of the row being scanned, copied from the pool when it starts.
    struct TActiveEdge {
        float x, step, ty, by;
        uint8_t fill, layer;
    };
    struct TRunRecord {
        int16_t sx, ex, y;
        uint8_t level, buffer;
    };
    struct TCacheNode {
        unsigned char const* program;
        uint8_t px, py;
        float sx, sy, o0, o1;
        bool italic;
        float c, s;
        uint32_t chunk, index;
        TCacheNode* next;
    };
    struct TPoint {
        float x, y;
    };
    struct TLine {
        float x0, x1, y;
        TColor32 colour;
    };

    bool TransformAccepted() const;
    size_t RowTableNeeded() const;
    void Decode(unsigned char const* program, int gx, int gy);
    bool DrawPlain(unsigned char const* program, int gx, int gy);
    void EmitCoverageRun(int row, int x0, int x1, int coverage, int originX, int originY);
    void ResetDecodeState(int gx, int gy);
    void Scan(int gx, int gy);
    inline void Commit(int s, int e);
    void EmitLine(float x0, float x1, float y, TColor32 colour);
    void BlendLine(const TLine& line);
    void BlendSpan(int row, int x0, int x1, TColor32 colour);
    void Record(int sx, int ex, int y, int level, int buffer);
    void Replay(const TCacheNode* node, int gx, int gy);
    void FlushToRenderer();
    bool RunCalibration(int* blank);

    // Edge-row range of the glyph being built.
    int mLowRow = 99999;
    int mHighRow = -99999;
    int mRowOffset = 0;

    // Line batch (two vertices per line).
    unsigned mBatchCapacity = 256;
    std::vector<TLine> mBatch;
    std::vector<struct TTransformedLitVert> mVertices;

    // Per-slot edge colour tables (1 to 4 samples of one sub-scanline).
    TColor32 mEdgeTable[256][4];
    const TColor32* mCurrentTable;

    // Edge pool and row table.
    std::vector<TEdge> mEdges;
    size_t mEdgeCapacity = 512;
    bool mRestart = false;
    std::vector<int32_t> mRows;
    std::vector<TActiveEdge> mActiveEdges;

    // Origin.
    int mOriginX = 0, mOriginY = 0;
    int mPhaseX = 0, mPhaseY = 0;
    int mGlyphPixelX = 0;

    // Coverage: 3200 pixels around the glyph origin, two spare cells for the
    // closing deltas of a span that reaches the last pixel.
    static constexpr int kCoverage = 3200;
    uint8_t mCoverage[4][kCoverage + 2];
    bool mDirty[4] = {false, false, false, false};
    int mLowPixel = kCoverage - 1, mHighPixel = 0;
    int mCurrentBuffer = 2;
    int mPixelRow = 0;

    uint8_t mSlotBuffer[256];
    TColor32 mRunTable[4][32];

    // Glyph cache.
    static constexpr uint32_t kBuckets = 2039;
    static constexpr uint32_t kChunkRecords = 8192;
    TCacheNode* mBuckets[kBuckets];
    std::vector<TRunRecord*> mChunks;
    uint32_t mChunk = 0, mIndex = 0;
    bool mRecording = false;
    uint32_t mNodeCount = 0;
    uint32_t mDecodeCount = 0;
    uint32_t mEvictions = 0;

    // Decoder state.
    int mLayer = 2;
    int mColourCount = 0;
    int mFillBase = 0;
    int mFills[2] = {0, 0};

    // Plain glyphs: flattened points (contours start at the given indices)
    // and the signed-area cells of the glyph's pixel box (fixed point).
    static constexpr int kMaxAreaCells = 1 << 18;
    std::vector<TPoint> mPath;
    std::vector<uint32_t> mContours;
    std::vector<int32_t> mArea;
    std::vector<uint8_t> mLevels;  // one row's coverage levels, kept zero

    // Line offsets found by calibration.
    float mStartXOffset = 0.25f, mEndXOffset = 0.25f, mYOffset = 0.25f;
    bool mCalibrated = false;

    // Target.
    boost::shared_ptr<TTexture> mTarget;
    bool mMemoryTarget = false;
    bool mCoverageOnly = false;
    bool mLocked = false;
    unsigned char* mPixels = nullptr;
    int mWidth = 0, mHeight = 0, mPitch = 0;
};
