// The frame end paces frames against a fixed schedule of absolute deadlines:
// evenly spaced at the frame rate, and after a long stall a new schedule
// rather than a burst of frames to catch up.
#include <chrono>
#include <thread>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPeriod = 1000.0 / 60;

class PacingTest : public DeviceTest {
protected:
    bool paced() const override { return true; }

    // When each of `frames` frame ends returned, in ms from this call.
    std::vector<double> frame_ends(int frames) {
        std::vector<double> out;
        const auto start = Clock::now();
        for (int k = 0; k < frames; ++k) {
            dev().fill_rect(0, 0, 480, 320, 0x808080);
            dev().end_frame();
            out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return out;
    }
};

// Deadlines are absolute, so a frame may come late under load but never
// early, and the average holds the rate whatever the delays were.
TEST_F(PacingTest, FramesFollowTheRateAndAStallStartsANewSchedule) {
    dev().set_frame_rate(60);
    frame_ends(3);  // the schedule starts at the first frame end
    const std::vector<double> steady = frame_ends(31);
    for (size_t k = 1; k < steady.size(); ++k)
        EXPECT_GE(steady[k] - steady[0], k * kPeriod - 0.5) << "frame " << k << " came early";
    EXPECT_NEAR((steady[30] - steady[0]) / 30, kPeriod, 0.5);
    EXPECT_NEAR(dev().frame_time_ms(), kPeriod, 4.0);

    // A stall of 400 ms (a slow load): the late frame goes out at once, and
    // the frames after it keep their spacing instead of rushing through the
    // 24 missed deadlines.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<double> after = frame_ends(6);
    EXPECT_LT(after[0], 8.0);
    for (size_t k = 1; k < after.size(); ++k)
        EXPECT_GE(after[k] - after[0], k * kPeriod - 0.5) << "frame " << k << " rushed";

    // Another rate takes effect at once.
    dev().set_frame_rate(30);
    const std::vector<double> slow = frame_ends(12);
    EXPECT_NEAR((slow[11] - slow[1]) / 10, 1000.0 / 30, 1.0);
}

}  // namespace
}  // namespace sdltest
