#include "engine/sdl/pacing.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The kernel sleep ends about a millisecond early and the rest is spent
// yielding, so the deadline is met to a few microseconds without a busy loop
// before that last millisecond.
void sleep_until_ns(std::int64_t deadline) {
    constexpr std::int64_t kSpinNs = 1000000;
    std::int64_t wake = deadline - kSpinNs;
    if (wake > monotonic_ns()) {
        timespec ts{static_cast<time_t>(wake / 1000000000LL), static_cast<long>(wake % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    while (monotonic_ns() < deadline) sched_yield();
}
