// The schedule of frame deadlines, given made-up times: evenly spaced at the
// rate without drift, kept through late frames, and started anew at a stall,
// a new rate or a restart.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sdl/pacing.h"

namespace {

constexpr std::int64_t kSecond = 1000000000LL;
constexpr std::int64_t kStart = 5 * kSecond;

// Frame k is due k periods after the first, to the nanosecond: after `fps`
// frames exactly one second has passed, so no rounding of the period adds up.
TEST(FrameSchedule, DeadlinesAreEvenlySpacedWithoutDrift) {
    for (int fps : {1, 7, 30, 60, 144, 1000}) {
        FrameSchedule schedule;
        schedule.set_rate(fps);
        EXPECT_EQ(schedule.next(kStart), kStart) << fps << " fps: the first frame is due at once";
        for (std::int64_t k = 1; k <= 3 * fps; ++k) {
            const std::int64_t due = kStart + k * kSecond / fps;
            ASSERT_EQ(schedule.next(due - 1000), due) << fps << " fps, frame " << k;
            ASSERT_EQ(schedule.deadline(), due);
        }
        EXPECT_EQ(schedule.next(kStart), kStart + 3 * kSecond + kSecond / fps) << fps << " fps, asked early";
    }
}

// However late a frame is asked for, up to the stall limit, the next
// deadline stays on the schedule; past it by a nanosecond, a new schedule
// starts at that moment.
TEST(FrameSchedule, LateFramesKeepTheScheduleAndAStallStartsANewOne) {
    const std::int64_t period = kSecond / 60;
    struct Case {
        std::int64_t late;
        bool new_schedule;
    };
    for (const Case c : {Case{0, false}, Case{period, false}, Case{FrameSchedule::kStallNs, false},
                         Case{FrameSchedule::kStallNs + 1, true}, Case{10 * kSecond, true}}) {
        FrameSchedule schedule;
        schedule.next(kStart);
        const std::int64_t due = kStart + period;
        const std::int64_t asked = due + c.late;
        EXPECT_EQ(schedule.next(asked), c.new_schedule ? asked : due) << "late by " << c.late;
        const std::int64_t origin = c.new_schedule ? asked : kStart;
        const std::int64_t frame = c.new_schedule ? 1 : 2;
        EXPECT_EQ(schedule.next(asked), origin + frame * kSecond / 60) << "late by " << c.late;
    }
}

// A new rate, and a restart, start a new schedule at the next frame; a rate
// outside 1 to 1000 is ignored and leaves the schedule running.
TEST(FrameSchedule, ANewRateOrARestartStartsANewSchedule) {
    FrameSchedule schedule;
    for (int k = 0; k < 3; ++k) schedule.next(kStart + k * kSecond / 60);

    for (int ignored : {0, -30, 1001}) schedule.set_rate(ignored);
    EXPECT_EQ(schedule.next(kStart + 2 * kSecond / 60), kStart + 3 * kSecond / 60);

    const std::int64_t at = kStart + kSecond / 10;
    schedule.set_rate(30);
    EXPECT_EQ(schedule.next(at), at);
    EXPECT_EQ(schedule.next(at), at + kSecond / 30);

    const std::int64_t later = at + kSecond / 20;
    schedule.restart();
    EXPECT_EQ(schedule.next(later), later);
    EXPECT_EQ(schedule.next(later), later + kSecond / 30) << "a restart keeps the rate";
}

}  // namespace
