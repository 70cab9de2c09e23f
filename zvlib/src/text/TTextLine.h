// TTextLine: one laid-out line of a text graphic and its runs.
#pragma once
#include "text/TTextRun.h"

#include <vector>

struct TTextLine {
    int mHeight = 0;   // pixels
    int mBaseline = 0; // quarter pixels below the line top
    int mX = 0;        // pixel anchor from the alignment
    float mOffset = 0; // pixels from mX to the first run
    std::vector<TTextRun> mRuns;
};
