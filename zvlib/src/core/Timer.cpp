// The engine's millisecond timer over CLOCK_MONOTONIC, with a replaceable source.
#include "core/Timer.h"

#include <atomic>
#include <ctime>

namespace {

constexpr int64_t kNotStarted = -1;

// Atomics only so that a reading from another thread (the sound callback) is
// never torn; the timer is otherwise main-thread state.
std::atomic<int64_t> sOriginNs{kNotStarted};
std::atomic<uint32_t (*)()> sSource{nullptr};

int64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t OriginNs(int64_t now) {
    int64_t origin = sOriginNs.load(std::memory_order_acquire);
    if (origin != kNotStarted)
        return origin;
    if (sOriginNs.compare_exchange_strong(origin, now, std::memory_order_acq_rel))
        return now;
    return origin;  // another thread started it first
}

}  // namespace

uint32_t ZvTimer() {
    if (uint32_t (*source)() = sSource.load(std::memory_order_acquire))
        return source();
    int64_t now = MonotonicNs();
    return uint32_t(uint64_t(now - OriginNs(now)) / 1000000);
}

void ZvTimerStart() {
    OriginNs(MonotonicNs());
}

void ZvSetTimerSource(uint32_t (*source)()) {
    sSource.store(source, std::memory_order_release);
}
