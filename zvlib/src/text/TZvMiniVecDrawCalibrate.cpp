// TZvMiniVecDraw: the calibration of where the display puts the pixels of a line.
#include "text/TZvMiniVecDraw.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"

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
