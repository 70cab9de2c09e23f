// The millisecond timer: real monotonic readings and the test time source.
#include "core/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

uint32_t sDriven = 0;
uint32_t DrivenTimer() {
    return sDriven;
}

TEST(Timer, RealClockAdvancesAndNeverGoesBack) {
    ZvTimerStart();
    uint32_t first = ZvTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    uint32_t second = ZvTimer();
    EXPECT_GE(second - first, 30u);
    EXPECT_LT(second - first, 5000u);
    // A late start call must not rewind a timer that is already running.
    ZvTimerStart();
    EXPECT_GE(ZvTimer(), second);
}

TEST(Timer, DrivenSourceReplacesTheClockUntilCleared) {
    uint32_t real = ZvTimer();
    sDriven = 123456789;
    ZvSetTimerSource(&DrivenTimer);
    EXPECT_EQ(ZvTimer(), 123456789u);
    sDriven = 5;
    EXPECT_EQ(ZvTimer(), 5u);
    ZvSetTimerSource(nullptr);
    EXPECT_GE(ZvTimer(), real);
    EXPECT_LT(ZvTimer() - real, 5000u);
}

}  // namespace
