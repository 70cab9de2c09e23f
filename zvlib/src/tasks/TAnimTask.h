// TAnimTask: a task that fires after a delay on the platform timer or a clock.
#pragma once
#include "tasks/TTask.h"

#include <cstdint>

class TClock;

// Fires when its due time comes on its time base (the clock when one is set,
// else the platform timer) and repeats while Animate() returns true. Times
// compare by their signed 32-bit difference, so the timer may wrap.
class TAnimTask : public TTask {
public:
    static constexpr uint32_t kPaused = 0xFFFFFFFF;

    // Due at once. The clock is not owned and may be null.
    explicit TAnimTask(TClock* clock);
    ~TAnimTask() override;

    bool Ready(ETaskContext context) override;
    bool DoTask() override;
    // Never due while paused, nor while its clock is paused short of the due time.
    int32_t TimeUntilDue() const override;

    // The work of one firing: true to keep going, false to end the task.
    virtual bool Animate() = 0;

    // Schedules the next firing delay milliseconds on: from the present due
    // time for a steady cadence (fromNow clear), else from now. Repeats every
    // delay milliseconds when repeat is set. Also resumes a paused task.
    void SetDelay(unsigned delay, bool repeat, bool fromNow, bool catchUp);
    // Never ready in the logic pass until SetDelay; also clears run on draw.
    void Pause();
    void RunOnDraw(bool runOnDraw) { mRunOnDraw = runOnDraw; }

    // The current reading of the time base.
    uint32_t GetTime() const;
    // Moves the task to another time base (null: the platform timer), keeping
    // the time it has left; a paused task stays paused.
    void SetClock(TClock* clock);
    TClock* GetClock() const { return mClock; }

    bool IsPaused() const { return mDueTime == kPaused; }
    // -1 when paused, else the milliseconds until due (0 once due).
    int32_t GetTimeUntilReady() const;

private:
    void SetDueTime(uint32_t time);

    bool mRunOnDraw;
    uint32_t mDueTime;  // on the task's time base; kPaused while paused
    uint32_t mPeriod;   // 0 for a one-shot delay
    bool mFromNow;
    bool mCatchUp;
    TClock* mClock;
};
