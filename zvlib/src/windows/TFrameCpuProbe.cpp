// TFrameCpuProbe: CPU and wall time per redrawn frame, from the process and thread clocks.
#include "windows/TFrameCpuProbe.h"

#include "core/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>

namespace {

// Times drawn frames in milliseconds and logs the medians once the requested number is gathered.
// The constructor reads the settings, and the caller then puts FrameBegin and FrameEnd around each
// frame. Thread time is measured inside that pair, process and wall time from one FrameBegin to
// the next, so these two arrive only when the following frame starts.
double sClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double sMedian(std::vector<double> v) {
    if (v.empty())
        return 0;
    size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(mid), v.end());
    double upper = v[mid];
    if (v.size() % 2)
        return upper;
    // After nth_element nothing before mid is larger than v[mid], so the lower middle value is the
    // largest of that part. For 4, 1, 3, 2 the two are 2 and 3, and the median is 2.5.
    double lower = *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(mid));
    return (lower + upper) / 2;
}

}  // namespace

TFrameCpuProbe::TFrameCpuProbe() {
    const char* value = getenv("STAGECRAFT_FRAMECPU");
    if (!value || !*value)
        return;
    char* end = nullptr;
    long frames = strtol(value, &end, 10);
    // Text that is not a number parses as 0 and leaves the probe off. "60:10" times 60 frames
    // after 10 of warming up; a W out of range keeps the default.
    if (frames <= 0 || frames > 100000)
        return;
    mFrames = int(frames);
    if (*end == ':') {
        long warm = strtol(end + 1, nullptr, 10);
        if (warm >= 0 && warm <= 100000)
            mWarmUp = int(warm);
    }
    mProcess.reserve(size_t(mFrames));
    mThread.reserve(size_t(mFrames));
    mWall.reserve(size_t(mFrames));
}

void TFrameCpuProbe::FrameBegin() {
    if (!Active())
        return;
    double process = sClockMs(CLOCK_PROCESS_CPUTIME_ID), wall = sClockMs(CLOCK_MONOTONIC);
    // A frame's process time runs to the next frame's start: the driver's
    // threads may still be finishing it after the drawing thread is done.
    if (mBegun && mSeen > mWarmUp) {
        mProcess.push_back(process - mProcessAtBegin);
        mWall.push_back(wall - mWallAtBegin);
        if (int(mProcess.size()) == mFrames) {
            // The report ends the run before a new frame is opened, so the next FrameEnd returns
            // false and the forced redraws stop.
            Report();
            return;
        }
    }
    mBegun = true;
    mProcessAtBegin = process;
    mWallAtBegin = wall;
    // Read last, so the probe's own work above stays out of the thread time.
    mThreadAtBegin = sClockMs(CLOCK_THREAD_CPUTIME_ID);
}

bool TFrameCpuProbe::FrameEnd() {
    if (!Active() || !mBegun)
        return false;
    // With a warm-up of 2 the third frame is the first one timed. FrameBegin tests the same count,
    // so the three lists cover the same frames.
    if (++mSeen > mWarmUp)
        mThread.push_back(sClockMs(CLOCK_THREAD_CPUTIME_ID) - mThreadAtBegin);
    return true;
}

TFrameCpuProbe::TFigures TFrameCpuProbe::Medians(std::vector<double> process, std::vector<double> thread,
                                                 std::vector<double> wall) {
    TFigures f;
    f.process = sMedian(std::move(process));
    f.thread = sMedian(std::move(thread));
    f.wall = sMedian(std::move(wall));
    return f;
}

void TFrameCpuProbe::Report() {
    mDone = true;
    TFigures f = Medians(mProcess, mThread, mWall);
    WriteDbg("frame-cpu: %d frames, process %.2f ms, draw thread %.2f ms, wall %.2f ms (medians per frame)",
             int(mProcess.size()), f.process, f.thread, f.wall);
}
