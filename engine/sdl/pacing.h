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
