// Window events at the frame end: closing the window, Esc and Alt+F4 end the
// program with exit code 0; other keys do not; an inactive window holds the
// game until it is active again, and can still be closed meanwhile.
#include <chrono>
#include <thread>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

class EventsTest : public DeviceTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DeviceTest::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

SDL_Event key(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// Pushes `e` and ends a frame.
void end_frame_after(SdlDevice& dev, SDL_Event e) {
    SDL_PushEvent(&e);
    dev.end_frame();
}

TEST_F(EventsTest, CloseEscAndAltF4EndTheProgram) {
    const struct {
        const char* name;
        SDL_Event event;
    } cases[] = {
        {"quit", quit()},
        {"window close", window_event(SDL_WINDOWEVENT_CLOSE)},
        {"Esc", key(SDLK_ESCAPE, KMOD_NONE)},
        {"Alt+F4", key(SDLK_F4, KMOD_LALT)},
        {"right Alt+F4", key(SDLK_F4, KMOD_RALT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(end_frame_after(dev(), c.event), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(EventsTest, OtherKeysLeaveTheGameRunning) {
    for (SDL_Event e : {key(SDLK_F4, KMOD_NONE), key(SDLK_F4, KMOD_LCTRL), key(SDLK_a, KMOD_LALT),
                        key(SDLK_RETURN, KMOD_NONE), window_event(SDL_WINDOWEVENT_FOCUS_GAINED)})
        end_frame_after(dev(), e);
    SUCCEED();
}

TEST_F(EventsTest, InactiveWindowHoldsTheGameUntilActiveAgain) {
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event e = window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
        SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    end_frame_after(dev(), window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    later.join();
    EXPECT_GT(held, 0.25);
    EXPECT_LT(held, 2.0);

    // Minimised and restored within one frame: no hold.
    SDL_Event minimised = window_event(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimised);
    const auto again = std::chrono::steady_clock::now();
    end_frame_after(dev(), window_event(SDL_WINDOWEVENT_RESTORED));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count(), 0.2);
}

void close_while_inactive(SdlDevice& dev) {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event e = quit();
        SDL_PushEvent(&e);
    }).detach();
    end_frame_after(dev, window_event(SDL_WINDOWEVENT_MINIMIZED));
    std::exit(3);  // the hold ended without the quit being honoured
}

TEST_F(EventsTest, InactiveWindowCanStillBeClosed) {
    EXPECT_EXIT(close_while_inactive(dev()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sdltest
