#include "engine/sdl/pacing.h"

#include <time.h>

#include <cerrno>

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// One kernel sleep to the deadline itself: it wakes a few tens of
// microseconds late at most, far below what a shown frame can resolve, and
// costs no CPU while waiting (a spin or yield loop before the deadline cost
// about a quarter of the game's CPU for no visible gain).
void sleep_until_ns(std::int64_t deadline) {
    if (deadline <= monotonic_ns()) return;
    const timespec ts{static_cast<time_t>(deadline / 1000000000LL),
                      static_cast<long>(deadline % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void FrameSchedule::set_rate(int fps) {
    if (fps <= 0 || fps > 1000) return;
    rate_ = fps;
    restart();
}

std::int64_t FrameSchedule::next(std::int64_t now) {
    if (origin_ < 0 || now - due(frame_) > kStallNs) {
        origin_ = now;
        frame_ = 0;
    }
    deadline_ = due(frame_++);
    return deadline_;
}
