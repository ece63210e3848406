// The frame end paces frames against a fixed schedule of absolute deadlines:
// evenly spaced at the frame rate, and after a long stall a new schedule
// rather than a burst of frames to catch up.
//
// These run on shared, loaded machines, where any wake-up may come late. So
// the tests hold the pacing to what it decides exactly (each frame's
// deadline, and that no frame is let out before it) and give only the
// wall-clock lateness a scheduler may add a generous bound.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/sdl/pacing.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

// How late a loaded scheduler may wake a frame: any one frame, and the
// middle one of a run. Frames woke at most 4 ms late with every core busy.
// The bounds only tell a scheduler's delay from a pacing fault: a doubled
// period, whose lateness grows by a period with every frame, or frames held
// a whole period past their deadlines.
constexpr std::int64_t kSchedulerSlackNs = 100000000;

struct Frame {
    std::int64_t asked;     // before the frame end was called
    std::int64_t deadline;  // the deadline the pacing computed for it
    std::int64_t released;  // when the pacing let it be shown
    std::int64_t returned;  // after the frame end returned
    double frame_time_ms;   // the frame time the device reported
};

class PacingTest : public DeviceTest {
protected:
    bool paced() const override { return true; }

    std::vector<Frame> frames(int count) {
        std::vector<Frame> out;
        for (int k = 0; k < count; ++k) {
            Frame f{};
            dev().fill_rect(0, 0, 480, 320, 0x808080);
            f.asked = monotonic_ns();
            dev().end_frame();
            f.returned = monotonic_ns();
            f.deadline = dev().frame_deadline_ns();
            f.released = dev().frame_released_ns();
            f.frame_time_ms = dev().frame_time_ms();
            out.push_back(f);
        }
        return out;
    }

    // The frames lie on one schedule at `fps` from the first of them: each
    // deadline k periods on (to the nanosecond the integer period rounds
    // to), none let out before its deadline, none later than a scheduler
    // delay, and the reported frame time is the time between two frame ends.
    static void expect_paced(const std::vector<Frame>& frames, int fps) {
        ASSERT_FALSE(frames.empty());
        std::vector<std::int64_t> lateness;
        for (const Frame& f : frames) lateness.push_back(f.released - f.deadline);
        std::nth_element(lateness.begin(), lateness.begin() + lateness.size() / 2, lateness.end());
        EXPECT_LT(lateness[lateness.size() / 2], 1000000000LL / fps / 2) << "frames held back";
        for (size_t k = 0; k < frames.size(); ++k) {
            const Frame& f = frames[k];
            const std::int64_t on_schedule = frames[0].deadline + std::int64_t(k) * 1000000000LL / fps;
            EXPECT_LE(std::abs(f.deadline - on_schedule), 1) << "frame " << k << " off the schedule";
            EXPECT_GE(f.released, f.deadline) << "frame " << k << " let out early";
            EXPECT_LT(f.released - f.deadline, kSchedulerSlackNs) << "frame " << k << " held back";
            if (k == 0) continue;
            const double ns = f.frame_time_ms * 1e6;
            EXPECT_GE(ns, double(f.released - frames[k - 1].returned) - 1) << "frame " << k;
            EXPECT_LE(ns, double(f.returned - frames[k - 1].released) + 1) << "frame " << k;
        }
    }

    // The first of `frames` started a new schedule during its frame end and
    // went out at once.
    static void expect_new_schedule(const std::vector<Frame>& frames) {
        ASSERT_FALSE(frames.empty());
        EXPECT_GE(frames[0].deadline, frames[0].asked);
        EXPECT_LE(frames[0].deadline, frames[0].released);
        EXPECT_LT(frames[0].released - frames[0].asked, kSchedulerSlackNs) << "the first frame waited";
    }
};

// The sleep itself never returns before its deadline, whether the deadline
// has passed, is now, or lies a nanosecond to a few milliseconds ahead.
TEST(SleepUntil, NeverReturnsBeforeTheDeadline) {
    for (int round = 0; round < 20; ++round)
        for (std::int64_t ahead : {-1000000LL, 0LL, 1LL, 1000LL, 50000LL, 999999LL, 2000000LL}) {
            const std::int64_t deadline = monotonic_ns() + ahead;
            sleep_until_ns(deadline);
            EXPECT_GE(monotonic_ns(), deadline) << "asked for " << ahead << " ns ahead";
        }
}

TEST_F(PacingTest, FramesFollowTheRateAndAStallStartsANewSchedule) {
    dev().set_frame_rate(60);
    const std::vector<Frame> steady = frames(31);
    expect_new_schedule(steady);
    expect_paced(steady, 60);

    // A stall of 400 ms (a slow load): the late frame goes out at once on a
    // new schedule, and the frames after it keep their spacing instead of
    // rushing through the 24 missed deadlines.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<Frame> after = frames(6);
    expect_new_schedule(after);
    expect_paced(after, 60);

    // Another rate takes effect at once.
    dev().set_frame_rate(30);
    const std::vector<Frame> slow = frames(12);
    expect_new_schedule(slow);
    expect_paced(slow, 30);
}

}  // namespace
}  // namespace sdltest
