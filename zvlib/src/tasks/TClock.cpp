// TClock: a pausable millisecond clock over the platform timer.
#include "tasks/TClock.h"

#include "core/Timer.h"

TClock::TClock()
    : mPaused(true), mStarted(false), mStartTime(0), mBase(0), mFrozenTime(0), mPausedTotal(0) {}

TClock::~TClock() = default;

uint32_t TClock::GetTime() const {
    if (mPaused)
        return mFrozenTime;
    return ZvTimer() - mStartTime + mBase - mPausedTotal;
}

void TClock::Start() {
    if (!mPaused)
        return;
    if (!mStarted) {
        mStarted = true;
        mStartTime = ZvTimer();
        mBase = 0;
        mFrozenTime = 0;
        mPausedTotal = 0;
    } else {
        // Chosen so that GetTime() reads the frozen time at this instant.
        mPausedTotal = ZvTimer() - mStartTime + mBase - mFrozenTime;
    }
    mPaused = false;
}

bool TClock::Pause() {
    if (mPaused)
        return true;
    mFrozenTime = GetTime();
    mPaused = true;
    return false;
}

uint32_t TClock::Reset() {
    mStartTime = ZvTimer();
    mBase = 0;
    mFrozenTime = 0;
    mPausedTotal = 0;
    mPaused = true;
    return mStartTime;
}
