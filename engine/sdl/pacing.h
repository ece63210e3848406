// Frame pacing against absolute deadlines on the monotonic clock. The device
// paces the game's frames with it, and the bare benchmark loop (bench/) paces
// its own the same way, so the two compare like for like.
#pragma once

#include <cstdint>

// The monotonic clock in nanoseconds.
std::int64_t monotonic_ns();

// Returns at the absolute time `deadline` (monotonic_ns), or at once when it
// has passed.
void sleep_until_ns(std::int64_t deadline);

// The deadlines of the frames: frame k of a schedule is due at its origin
// plus k frame periods, so a late frame never pushes the later ones back and
// the rate holds on average whatever the delays. A frame asked for more than
// kStallNs after its deadline (a slow load, a sleep, an inactive window)
// starts a new schedule at that moment instead of a burst of frames to catch
// up. It only computes; the caller sleeps.
class FrameSchedule {
public:
    static constexpr std::int64_t kStallNs = 250000000;

    // Frames a second, 1 to 1000; others are ignored. A new rate starts a
    // new schedule.
    void set_rate(int fps);
    // The next frame starts a new schedule.
    void restart() { origin_ = -1; }
    // The deadline of the next frame, asked at `now` (monotonic_ns).
    std::int64_t next(std::int64_t now);
    // The deadline `next` gave last.
    std::int64_t deadline() const { return deadline_; }

private:
    std::int64_t due(std::int64_t frame) const { return origin_ + frame * 1000000000LL / rate_; }

    int rate_ = 60;
    std::int64_t origin_ = -1;  // no schedule yet
    std::int64_t frame_ = 0;    // the next frame's number in the schedule
    std::int64_t deadline_ = 0;
};
