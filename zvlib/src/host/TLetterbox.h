// TLetterbox: where the logical screen sits in the window, and window points mapped back.
#pragma once
#include <cstdint>

// The logical screen scaled with its aspect kept and centred, with black bars
// on the two sides that do not fit. The renderer presents the frame into this
// rectangle; the host layer maps mouse positions back through it.
struct TLetterbox {
    int32_t x = 0;  // the view-port in window pixels
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t logicalWidth = 0;
    int32_t logicalHeight = 0;

    // The view-port for a window of windowWidth by windowHeight. A window or a
    // logical screen of no size gives the identity mapping over the window.
    static TLetterbox Fit(int32_t windowWidth, int32_t windowHeight, int32_t logicalWidth, int32_t logicalHeight);

    // A window point in logical coordinates (rounded down; points on the bars
    // fall outside 0..logical size).
    void ToLogical(int32_t wx, int32_t wy, int32_t* lx, int32_t* ly) const;
    // A logical point in window coordinates: the middle of the window pixels
    // that map back to it (ToLogical gives the point again whenever the
    // view-port is at least as large as the logical screen).
    void ToWindow(int32_t lx, int32_t ly, int32_t* wx, int32_t* wy) const;
    // Whether a window point lies inside the view-port.
    bool Contains(int32_t wx, int32_t wy) const;
};
