// TDisplayHost: what the display back end needs of the window it draws into.
#pragma once
#include <cstdint>

// Implemented by the spine over the host's window and context; the back end
// holds only this. Main thread only.
class TDisplayHost {
public:
    virtual ~TDisplayHost() {}
    // Makes the window's context current; false without one.
    virtual bool MakeCurrent() = 0;
    // The window's size in pixels; false without a window.
    virtual bool WindowSize(int* width, int* height) = 0;
    // Ends one frame: with present the presented frame is swapped to the
    // screen; either way the frame is counted for the frame-rate log.
    virtual void EndFrame(bool present) = 0;
    virtual bool IsFullscreen() const = 0;
    // The software cursor is to be drawn now: the program is in front, the
    // cursor is shown and the pointer is over the view-port.
    virtual bool IsCursorVisible() = 0;
    // The pointer in logical coordinates.
    virtual void PointerLogical(int32_t* x, int32_t* y) = 0;
};
