// TClock: reading, pausing, resuming and resetting on a driven timer.
#include "core/Timer.h"
#include "tasks/TClock.h"

#include <gtest/gtest.h>

namespace {

// Tests TClock on a timer that moves only when a test changes sNow; the fixture installs
// DrivenTimer for each test and removes it afterwards. A clock adds up only the time between Start
// and Pause, holds its reading while paused, and goes back to a paused zero on Reset.
uint32_t sNow = 0;
uint32_t DrivenTimer() {
    return sNow;
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        sNow = 50000;
        ZvSetTimerSource(&DrivenTimer);
    }
    void TearDown() override { ZvSetTimerSource(nullptr); }
};

TEST_F(ClockTest, NewClockReadsZeroUntilStarted) {
    TClock clock;
    EXPECT_TRUE(clock.IsPaused());
    sNow += 700;
    EXPECT_EQ(clock.GetTime(), 0u);
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 0u);
    sNow += 250;
    EXPECT_EQ(clock.GetTime(), 250u);
}

TEST_F(ClockTest, PausedClockHoldsItsReadingAndResumesFromIt) {
    TClock clock;
    clock.Start();
    sNow += 300;
    // Pause returns whether the clock was paused already, so the first call gives false and the
    // second true.
    EXPECT_FALSE(clock.Pause());
    EXPECT_TRUE(clock.Pause());  // already paused: no change
    for (uint32_t wait : {1u, 999u, 60000u, 3600000u}) {
        sNow += wait;
        EXPECT_EQ(clock.GetTime(), 300u) << "after waiting " << wait;
    }
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 300u);
    sNow += 40;
    EXPECT_EQ(clock.GetTime(), 340u);
    // A second pause and start keep adding up only the running time.
    clock.Pause();
    sNow += 10000;
    clock.Start();
    sNow += 60;
    // 300, 40 and 60 ms of running time; the long waits between them are left out.
    EXPECT_EQ(clock.GetTime(), 400u);
}

TEST_F(ClockTest, StartWhileRunningChangesNothing) {
    TClock clock;
    clock.Start();
    sNow += 120;
    // Must not take a new starting point, or the 120 ms so far would be lost.
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 120u);
}

TEST_F(ClockTest, ResetReturnsTimerAndCountsAgainFromZero) {
    TClock clock;
    clock.Start();
    sNow += 900;
    // The result is the timer's reading, 50900, not the clock's 900.
    EXPECT_EQ(clock.Reset(), sNow);
    EXPECT_TRUE(clock.IsPaused());
    sNow += 500;
    EXPECT_EQ(clock.GetTime(), 0u);
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 0u);
    sNow += 75;
    EXPECT_EQ(clock.GetTime(), 75u);
}

TEST_F(ClockTest, ReadingSurvivesTimerWrap) {
    sNow = 0xFFFFFF00u;
    TClock clock;
    clock.Start();
    // The timer ends at 0x100, below its start; the unsigned difference is still 0x200.
    sNow += 0x200;  // wraps past zero
    EXPECT_EQ(clock.GetTime(), 0x200u);
}

}  // namespace
