// TAnimTask: delays, cadences, catch-up, stalls, pausing and moving between time bases.
#include "core/Timer.h"
#include "tasks/TAnimTask.h"
#include "tasks/TClock.h"
#include "tasks/TTaskList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Tests TAnimTask on a timer that moves only when a test changes sNow. The fixture installs
// DrivenTimer before each test and removes it afterwards. TCounter counts its firings and can run
// a test's own action inside one, and Pass asks Ready and then calls DoTask, as a task list would.
// The tests advance sNow between passes and check the firings, the time left or the pause state,
// on the platform timer or on a TClock.
uint32_t sNow = 0;
uint32_t DrivenTimer() {
    return sNow;
}

struct TCounter : TAnimTask {
    explicit TCounter(TClock* clock = nullptr, int* deaths = nullptr)
        : TAnimTask(clock), mDeaths(deaths) {}
    // Counts deletions in a variable of the test, which can then check that a list deleted the
    // task without touching freed memory.
    ~TCounter() override {
        if (mDeaths)
            ++*mDeaths;
    }
    bool Animate() override {
        // Raised before the action runs, so the action sees the number of the current firing,
        // starting at 1.
        ++mFired;
        return mOnFire ? mOnFire() : true;
    }
    int mFired = 0;
    int* mDeaths;
    std::function<bool()> mOnFire;
};

class AnimTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        sNow = 10000;
        ZvSetTimerSource(&DrivenTimer);
    }
    void TearDown() override { ZvSetTimerSource(nullptr); }

    // Runs the task as a list's logic pass would; returns the firings.
    static int Pass(TCounter& task) {
        // One DoTask call can fire several times when it catches up, so the result is the
        // difference in the count, not just 0 or 1.
        int before = task.mFired;
        if (task.Ready(TTask::kLogicPass)) {
            // Expects the task to go on; a task that ends itself is run through a TTaskList
            // instead, which deletes it.
            EXPECT_TRUE(task.DoTask());
        }
        return task.mFired - before;
    }
};

TEST_F(AnimTaskTest, CadencesFireAsScheduled) {
    struct TStep {
        uint32_t advance;  // ms before the pass
        int fired;         // firings in that pass
    };
    struct TCase {
        const char* what;
        unsigned delay;
        bool repeat, fromNow, catchUp;
        std::vector<TStep> steps;
    };
    // Times traced from the start: the steady cadence is due at 100, 200, 300 and 400, so the late
    // pass at 250 fires for 200 and the pass at 300 fires again. With catch-up, the pass at 450
    // fires for 200, 300 and 400. After the 1000 ms hiccup the pass at 1200 fires ten times, for
    // 200 to 1100, and the firing due at 1200 comes in the next pass though no time has gone by.
    // One millisecond more, at 1201, gives a single firing and a new cadence from there, next due
    // at 1301.
    const TCase cases[] = {
        {"from now: each firing counts the period from itself", 100, true, true, false,
         {{99, 0}, {1, 1}, {150, 1}, {99, 0}, {1, 1}}},
        {"steady cadence without catch-up keeps its times", 100, true, false, false,
         {{100, 1}, {150, 1}, {50, 1}, {99, 0}, {1, 1}}},
        {"catch-up after a 250 ms hiccup fires three times", 100, true, false, true,
         {{100, 1}, {350, 3}, {49, 0}, {1, 1}}},
        {"a 1000 ms hiccup is still caught up", 100, true, false, true,
         {{100, 1}, {1100, 10}, {0, 1}, {99, 0}, {1, 1}}},
        {"a 1001 ms hiccup fires once and restarts the cadence", 100, true, false, true,
         {{100, 1}, {1101, 1}, {99, 0}, {1, 1}}},
        {"a 5-second stall fires once and continues 100 ms later", 100, true, false, true,
         {{100, 1}, {5000, 1}, {99, 0}, {1, 1}, {100, 1}}},
        {"catch-up with a one-shot delay fires once per pass", 100, false, false, true,
         {{100, 1}, {500, 1}, {0, 1}, {3000, 1}}},
        {"catch-up with a zero period fires once per pass", 0, true, false, true,
         {{0, 1}, {250, 1}, {0, 1}}},
        {"a one-shot delay stays due until the task ends", 50, false, false, false,
         {{49, 0}, {1, 1}, {0, 1}, {10, 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The timer goes back before the task is made, so each case counts its times from 10000
        // whatever the case before added.
        sNow = 10000;
        TCounter task;
        task.SetDelay(c.delay, c.repeat, c.fromNow, c.catchUp);
        int index = 0;
        for (const TStep& step : c.steps) {
            sNow += step.advance;
            EXPECT_EQ(Pass(task), step.fired) << "step " << index << " at +" << sNow - 10000;
            ++index;
        }
    }
}

TEST_F(AnimTaskTest, NewTaskIsDueAtOnce) {
    TCounter task;
    EXPECT_TRUE(task.Ready(TTask::kLogicPass));
    EXPECT_EQ(task.GetTimeUntilReady(), 0);
    EXPECT_EQ(Pass(task), 1);
}

TEST_F(AnimTaskTest, TimeUntilReadyCountsDownAndIsNeverMinusOneWhileRunning) {
    TCounter task;
    task.SetDelay(40, false, true, false);
    EXPECT_EQ(task.GetTimeUntilReady(), 40);
    sNow += 15;
    EXPECT_EQ(task.GetTimeUntilReady(), 25);
    sNow += 100;  // overdue
    // 115 ms have passed against a delay of 40. The answer stays at 0 rather than going negative,
    // because -1 is what a paused task gives.
    EXPECT_EQ(task.GetTimeUntilReady(), 0);
}

TEST_F(AnimTaskTest, PausedTaskNeverFiresInTheLogicPassUntilSetDelay) {
    TCounter task;
    // Set before the pause on purpose, so that the draw pass check below shows the pause clearing
    // it.
    task.RunOnDraw(true);
    task.Pause();
    EXPECT_TRUE(task.IsPaused());
    EXPECT_EQ(task.GetTimeUntilReady(), -1);
    EXPECT_FALSE(task.Ready(TTask::kDrawPass));  // pausing clears run on draw
    // The waits add up and take the timer almost once round its 32-bit range, from 10000 to 10999.
    // A pause marker compared like an ordinary due time would come due at one of these steps,
    // whatever its value.
    for (uint32_t wait : {0u, 1000u, 0x7FFFFFFFu, 0x80000000u}) {
        sNow += wait;
        EXPECT_FALSE(task.Ready(TTask::kLogicPass)) << wait;
    }
    // A steady-cadence SetDelay resumes from now, not from the marker.
    task.SetDelay(30, true, false, false);
    EXPECT_FALSE(task.IsPaused());
    EXPECT_EQ(task.GetTimeUntilReady(), 30);
    sNow += 30;
    EXPECT_EQ(Pass(task), 1);
}

TEST_F(AnimTaskTest, DrawPassFollowsRunOnDrawOnly) {
    TCounter task;
    task.SetDelay(500, true, true, false);
    EXPECT_FALSE(task.Ready(TTask::kDrawPass));
    task.RunOnDraw(true);
    // Running on draw does not wait for the delay: the draw pass is ready at once, while the logic
    // pass still has its 500 ms to go.
    EXPECT_TRUE(task.Ready(TTask::kDrawPass));
    EXPECT_FALSE(task.Ready(TTask::kLogicPass));
}

TEST_F(AnimTaskTest, DrawPassFiringLeavesAPausedTaskPaused) {
    TCounter task;
    task.Pause();
    // This has to follow Pause, which would clear the setting.
    task.RunOnDraw(true);
    sNow += 5000;
    ASSERT_TRUE(task.Ready(TTask::kDrawPass));
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.mFired, 1);
    // The firing must not schedule a next due time over the pause, or the logic pass would start
    // running the task.
    EXPECT_TRUE(task.IsPaused());
}

TEST_F(AnimTaskTest, PauseFromAnimateStopsCatchingUp) {
    TCounter task;
    task.SetDelay(100, true, false, true);
    task.mOnFire = [&] {
        // The pause comes from inside the catch-up, with due times from 300 on still outstanding.
        // DoTask has to look at the task's state again after each Animate, or it would go on
        // firing.
        if (task.mFired == 2)
            task.Pause();
        return true;
    };
    sNow += 600;  // five periods behind
    EXPECT_EQ(Pass(task), 2);
    EXPECT_TRUE(task.IsPaused());
    sNow += 1000;
    EXPECT_EQ(Pass(task), 0);
}

TEST_F(AnimTaskTest, NewFromNowDelaySetByAnimateEndsTheCatchUp) {
    TCounter task;
    task.SetDelay(100, true, false, true);
    task.mOnFire = [&] {
        // Replaces the schedule during the first firing. DoTask must neither fire for the old due
        // times nor write its own next time over the new one, so the full 70 ms are left
        // afterwards.
        if (task.mFired == 1)
            task.SetDelay(70, true, true, true);
        return true;
    };
    sNow += 600;
    EXPECT_EQ(Pass(task), 1);
    EXPECT_EQ(task.GetTimeUntilReady(), 70);
}

TEST_F(AnimTaskTest, TaskEndsInItsListWhenAnimateReturnsFalse) {
    int deaths = 0;
    TTaskList list;
    // Made with new because the list owns it and deletes it when it ends.
    TCounter* task = new TCounter(nullptr, &deaths);
    task->SetDelay(20, true, true, false);
    task->mOnFire = [task] { return task->mFired < 3; };
    list.AdoptTask(task);
    for (int i = 0; i < 10; ++i) {
        sNow += 20;
        list.DoAll(TTask::kLogicPass);
    }
    // The third firing returns false and ends the task; the seven passes after it must neither run
    // nor delete it again.
    EXPECT_EQ(deaths, 1);
}

TEST_F(AnimTaskTest, TaskOnAClockStopsWhileTheClockIsPaused) {
    TClock clock;
    clock.Start();
    TCounter task(&clock);
    task.SetDelay(100, true, true, false);
    // 60 of the 100 ms are used up before the clock pauses. The 10000 ms that follow do not count,
    // so 40 remain: nothing fires after 39 of them, and the last one brings the firing.
    sNow += 60;
    clock.Pause();
    sNow += 10000;
    EXPECT_EQ(Pass(task), 0);
    clock.Start();
    sNow += 39;
    EXPECT_EQ(Pass(task), 0);
    sNow += 1;
    EXPECT_EQ(Pass(task), 1);
}

TEST_F(AnimTaskTest, MovingATaskToAPausedClockKeepsItsRemainingTime) {
    TClock clock;
    clock.Start();
    sNow += 500;
    clock.Pause();  // reads 500 from now on
    TCounter task;
    task.SetDelay(40, false, true, false);
    // The due time is carried over as time left: 40 ms ahead on the platform timer becomes 540 on
    // a clock that reads 500.
    task.SetClock(&clock);
    EXPECT_EQ(task.GetClock(), &clock);
    EXPECT_EQ(task.GetTime(), 500u);
    EXPECT_EQ(task.GetTimeUntilReady(), 40);
    sNow += 60000;
    EXPECT_EQ(Pass(task), 0);
    clock.Start();
    sNow += 39;
    EXPECT_EQ(Pass(task), 0);
    sNow += 1;
    EXPECT_EQ(Pass(task), 1);
    // And back to the platform timer with what is left.
    task.SetDelay(25, false, true, false);
    task.SetClock(nullptr);
    EXPECT_EQ(task.GetTimeUntilReady(), 25);
}

TEST_F(AnimTaskTest, MovingAPausedTaskKeepsItPaused) {
    TClock clock;
    TCounter task;
    task.Pause();
    task.SetClock(&clock);
    EXPECT_TRUE(task.IsPaused());
    EXPECT_EQ(task.GetClock(), &clock);
}

TEST_F(AnimTaskTest, DueTimesCompareAcrossTheTimerWrap) {
    sNow = 0xFFFFFF9Cu;  // 100 ms before the wrap
    TCounter task;
    // The due time wraps round to 100. A plain "now >= due" would hold at once, since 0xFFFFFF9C
    // is greater than 100, so the comparison has to go by the difference.
    task.SetDelay(200, false, true, false);
    sNow += 199;
    EXPECT_EQ(Pass(task), 0);
    sNow += 1;
    EXPECT_EQ(Pass(task), 1);
}

TEST_F(AnimTaskTest, DueTimeOnThePauseMarkerIsNotTakenForPaused) {
    sNow = 0xFFFFFFFFu - 100;
    TCounter task;
    // The due time would fall exactly on 0xFFFFFFFF, the value that marks a pause. The task must
    // not read as paused, and it fires one millisecond later, when the timer has wrapped to 0.
    task.SetDelay(100, false, true, false);
    EXPECT_FALSE(task.IsPaused());
    sNow += 100;
    EXPECT_EQ(Pass(task), 0);
    sNow += 1;
    EXPECT_EQ(Pass(task), 1);
}

}  // namespace

TEST_F(AnimTaskTest, TimeUntilDueAgreesWithReadyAndStandsStillOnAPausedClock) {
    struct TCase {
        const char* what;
        bool onClock;
        uint32_t advance;  // ms after SetDelay(500)
        bool pause;        // then the clock (on a clock) or the task is paused, and 1000 ms pass
        int32_t due;       // TimeUntilDue then
    };
    // A paused clock short of the due time can't reach it by waiting, so the answer is kNotDue.
    // One paused at 600, past the due time of 500, still answers 0, and the task is ready.
    const TCase cases[] = {
        {"platform timer, due later", false, 200, false, 300},
        {"platform timer, due now", false, 500, false, 0},
        {"platform timer, overdue", false, 900, false, 0},
        {"paused task", false, 100, true, TTask::kNotDue},
        {"running clock", true, 100, false, 400},
        {"clock paused short of due", true, 100, true, TTask::kNotDue},
        {"clock paused past due", true, 600, true, 0},
    };
    for (const TCase& c : cases) {
        TClock clock;
        clock.Start();
        TCounter task(c.onClock ? &clock : nullptr);
        task.SetDelay(500, false, true, false);
        // The timer is not set back between cases; each delay counts from its own SetDelay.
        sNow += c.advance;
        if (c.pause) {
            if (c.onClock)
                clock.Pause();
            else
                task.Pause();
            sNow += 1000;
        }
        EXPECT_EQ(task.TimeUntilDue(), c.due) << c.what;
        EXPECT_EQ(task.Ready(TTask::kLogicPass), c.due == 0) << c.what;
    }
}

TEST_F(AnimTaskTest, ListAnswersItsSoonestTask) {
    TTaskList list;
    EXPECT_EQ(list.TimeUntilDue(), TTask::kNotDue);
    TCounter* later = new TCounter;
    later->SetDelay(700, false, true, false);
    TCounter* sooner = new TCounter;
    sooner->SetDelay(250, false, true, false);
    TCounter* paused = new TCounter;
    paused->Pause();
    list.AdoptTask(later);
    list.AdoptTask(paused);
    // The paused task is in the list too but does not count towards the soonest time.
    EXPECT_EQ(list.TimeUntilDue(), 700);
    list.AdoptTask(sooner);
    EXPECT_EQ(list.TimeUntilDue(), 250);
    // An orphaned task is no longer asked.
    EXPECT_TRUE(list.OrphanTask(sooner));
    EXPECT_EQ(list.TimeUntilDue(), 700);
    // Orphaning gave the task back to the test; the other two are deleted with the list.
    delete sooner;
}
