// TFrameCpuProbe: measures what drawing an invalidated screen costs, frame by frame, when STAGECRAFT_FRAMECPU asks.
#pragma once
#include <cstdint>
#include <vector>

// STAGECRAFT_FRAMECPU=N (optionally N:W) makes every frame invalidate the
// screen again, so the screen is redrawn whole on each frame the pacing
// allows; after W frames of warming up (default 120) it times N frames and
// writes one line, "frame-cpu: ...", with the medians of the process's CPU
// time per frame (every thread, the GL driver's included, from one frame's
// start to the next), the drawing thread's CPU time inside the frame, and
// the wall time per frame. The program goes on as before afterwards.
// Without the variable it does nothing.
class TFrameCpuProbe {
public:
    // Reads the variable once.
    TFrameCpuProbe();

    bool Active() const { return mFrames > 0 && !mDone; }
    // Around the drawing of one frame; FrameEnd says whether the screen must
    // be invalidated again.
    void FrameBegin();
    bool FrameEnd();

    // The medians of a finished run, in milliseconds, for tests.
    struct TFigures {
        double process = 0, thread = 0, wall = 0;
    };
    static TFigures Medians(std::vector<double> process, std::vector<double> thread, std::vector<double> wall);

private:
    void Report();

    int mFrames = 0;
    int mWarmUp = 120;
    int mSeen = 0;
    bool mDone = false;
    bool mBegun = false;
    double mProcessAtBegin = 0, mThreadAtBegin = 0, mWallAtBegin = 0;
    std::vector<double> mProcess, mThread, mWall;
};
