// The frame end paces frames against a fixed schedule of absolute deadlines:
// evenly spaced at the frame rate, and after a long stall a new schedule
// rather than a burst of frames to catch up.
#include <chrono>
#include <thread>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

using Clock = std::chrono::steady_clock;

class PacingTest : public DeviceTest {
protected:
    bool paced() const override { return true; }

    // Milliseconds between successive frame ends, for `frames` frames.
    std::vector<double> intervals(int frames) {
        std::vector<double> out;
        auto last = Clock::now();
        for (int k = 0; k < frames; ++k) {
            dev().fill_rect(0, 0, 480, 320, 0x808080);
            dev().end_frame();
            const auto now = Clock::now();
            out.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        return out;
    }
};

TEST_F(PacingTest, FramesFollowTheRateAndAStallStartsANewSchedule) {
    dev().set_frame_rate(60);
    intervals(3);  // the schedule starts at the first frame end
    const auto start = Clock::now();
    const std::vector<double> steady = intervals(30);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_NEAR(total / 30, 1000.0 / 60, 0.5);
    for (double d : steady) EXPECT_GT(d, 12.0) << "a frame came early";
    EXPECT_NEAR(dev().frame_time_ms(), 1000.0 / 60, 4.0);

    // A stall of 400 ms (a slow load): the late frame goes out at once, and
    // the frames after it keep their spacing instead of rushing through the
    // 24 missed deadlines.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<double> after = intervals(6);
    EXPECT_LT(after[0], 8.0);
    for (size_t k = 1; k < after.size(); ++k) EXPECT_GT(after[k], 12.0) << "frame " << k << " rushed";

    // Another rate takes effect at once.
    dev().set_frame_rate(30);
    intervals(2);
    const auto slow = Clock::now();
    intervals(10);
    const double slow_ms = std::chrono::duration<double, std::milli>(Clock::now() - slow).count();
    EXPECT_NEAR(slow_ms / 10, 1000.0 / 30, 1.0);
}

}  // namespace
}  // namespace sdltest
