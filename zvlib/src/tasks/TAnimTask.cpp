// TAnimTask: a task that fires after a delay on the platform timer or a clock.
#include "tasks/TAnimTask.h"

#include "core/Timer.h"
#include "tasks/TClock.h"

namespace {

// A stall this long (ms) fires once and restarts the cadence from the present
// instead of firing a burst of missed periods.
constexpr int32_t kStallLimit = 1001;

int32_t Since(uint32_t now, uint32_t then) {
    return int32_t(now - then);
}

}  // namespace

TAnimTask::TAnimTask(TClock* clock)
    : mRunOnDraw(false), mDueTime(0), mPeriod(0), mFromNow(false), mCatchUp(false), mClock(clock) {
    SetDueTime(GetTime());
}

TAnimTask::~TAnimTask() = default;

uint32_t TAnimTask::GetTime() const {
    return mClock ? mClock->GetTime() : ZvTimer();
}

void TAnimTask::SetDueTime(uint32_t time) {
    // A computed time that lands on the marker would read as paused; one
    // millisecond later is the nearest time that does not.
    mDueTime = time == kPaused ? 0 : time;
}

bool TAnimTask::Ready(ETaskContext context) {
    if (context == kDrawPass)
        return mRunOnDraw;
    if (IsPaused())
        return false;
    return Since(GetTime(), mDueTime) >= 0;
}

bool TAnimTask::DoTask() {
    if (IsPaused())
        return Animate();  // a draw-pass firing; the marker is not a time to advance
    uint32_t now = GetTime();
    if (Since(now, mDueTime) >= kStallLimit)
        SetDueTime(GetTime());
    for (;;) {
        if (mFromNow) {
            SetDueTime(now + mPeriod);
            return Animate();
        }
        SetDueTime(mDueTime + mPeriod);
        if (!Animate())
            return false;
        // Catching up with period 0 would never get ahead of now, and a task
        // that Animate() paused has no cadence left to catch up.
        if (!mCatchUp || mPeriod == 0 || IsPaused() || Since(now, mDueTime) <= 0)
            return true;
    }
}

void TAnimTask::SetDelay(unsigned delay, bool repeat, bool fromNow, bool catchUp) {
    mFromNow = fromNow;
    mCatchUp = catchUp;
    mPeriod = repeat ? delay : 0;
    if (!fromNow && !IsPaused())
        SetDueTime(mDueTime + delay);
    else
        SetDueTime(GetTime() + delay);
}

void TAnimTask::Pause() {
    mDueTime = kPaused;
    mRunOnDraw = false;
}

void TAnimTask::SetClock(TClock* clock) {
    if (IsPaused()) {
        mClock = clock;
        return;
    }
    uint32_t left = mDueTime - GetTime();
    mClock = clock;
    SetDueTime(GetTime() + left);
}

int32_t TAnimTask::TimeUntilDue() const {
    int32_t left = GetTimeUntilReady();
    // A paused clock stands still: the time left never runs out by itself.
    if (left > 0 && mClock && mClock->IsPaused())
        return kNotDue;
    return left;
}

int32_t TAnimTask::GetTimeUntilReady() const {
    if (IsPaused())
        return -1;
    int32_t left = Since(mDueTime, GetTime());
    return left > 0 ? left : 0;
}
