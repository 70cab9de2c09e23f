// The engine's millisecond timer: a monotonic clock that tests can replace.
#pragma once
#include <cstdint>

// Milliseconds since the timer started (the first call of ZvTimer or
// ZvTimerStart). Read from CLOCK_MONOTONIC, so it never runs backwards; being
// 32 bits it wraps after about 49 days, which is why times are compared by
// their signed difference.
uint32_t ZvTimer();

// Starts the timer at zero now. Called once by the host layer at start-up; once
// the timer is running this does nothing, so a reading never goes back.
void ZvTimerStart();

// Replaces the time source (for tests that drive time by hand); null restores
// the real clock.
void ZvSetTimerSource(uint32_t (*source)());
