// FrameTicker: keeps frame events coming at the frame rate while a scripted run of the engine lasts.
#pragma once

class TTask;

namespace zvtest {

// The engine's event pump sleeps until something is due; a harness that
// counts frame events or pumps "for so many milliseconds" has nothing due of
// its own. While a ticker lives, a platform task is due every frame, as in a
// program that animates. Made after the platform, gone before it.
class FrameTicker {
public:
    FrameTicker();
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

private:
    TTask* mTask;
};

}  // namespace zvtest
