// Window events at the frame end: closing the window, Esc and Alt+F4 end the
// program with exit code 0; other keys do not; an inactive window holds the
// game until it is active again, and can still be closed meanwhile. Mouse
// buttons follow their events, so a click within one frame is not lost.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    return e;
}

// Each case: the button events that arrive during each frame (d/u the left
// button down/up, D/U the right one), and the buttons the game then reads in
// the next frame, as "l" and "r" for down, "." for up.
TEST_F(EventsTest, ButtonsReadAsTheirEventsLeftThemAndAClickInOneFrameCounts) {
    const struct {
        const char* name;
        std::vector<std::string> frames;
        std::vector<std::string> read;
    } cases[] = {
        {"press and release in one frame", {"du", ""}, {"l.", ".."}},
        {"press alone, then held", {"d", "", ""}, {"l.", "l.", "l."}},
        {"release alone", {"d", "u", ""}, {"l.", "..", ".."}},
        {"press, release and press in one frame", {"dud", "", "u"}, {"l.", "l.", ".."}},
        {"release and press in one frame while held", {"d", "ud", ""}, {"l.", "l.", "l."}},
        {"right click in one frame", {"DU", ""}, {".r", ".."}},
        {"both buttons", {"dD", "u", "U"}, {"lr", ".r", ".."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        dev().end_frame();  // the state of the case before starts from no button held
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (char k : c.frames[f]) {
                const Uint32 type = (k == 'd' || k == 'D') ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                SDL_Event e = button(type, (k == 'd' || k == 'u') ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
                SDL_PushEvent(&e);
            }
            dev().end_frame();
            // Every read within one frame gives the same.
            for (int again = 0; again < 3; ++again) {
                double x = 0, y = 0, left = 0, right = 0;
                dev().read_mouse(x, y, left, right);
                const std::string got{left == 1 ? 'l' : '.', right == 1 ? 'r' : '.'};
                EXPECT_EQ(got, c.read[f]) << "frame " << f << ", read " << again;
            }
        }
        // Let go of whatever the case left held.
        SDL_Event lu = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), ru = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
        SDL_PushEvent(&lu);
        SDL_PushEvent(&ru);
        dev().end_frame();
    }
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
