// TClock: a pausable millisecond clock over the platform timer.
#pragma once
#include <cstdint>

// Paused from construction until the first Start(); while paused it reads the
// same value, and Start() continues from it.
class TClock {
public:
    TClock();
    virtual ~TClock();

    uint32_t GetTime() const;
    void Start();
    // True when the clock was already paused (then nothing changes).
    bool Pause();
    // Back to paused at reading 0; returns the platform timer's value.
    uint32_t Reset();

    bool IsPaused() const { return mPaused; }

private:
    bool mPaused;
    bool mStarted;
    uint32_t mStartTime;    // platform timer at the (re)start
    uint32_t mBase;
    uint32_t mFrozenTime;   // the reading while paused
    uint32_t mPausedTotal;  // platform milliseconds spent paused since the start
};
