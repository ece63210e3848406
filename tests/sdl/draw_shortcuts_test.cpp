// The device's exact shortcuts (the background drawn from a copy composed
// once, cells drawn without their blank margins) give the very frames that
// drawing everything whole gives: every pixel of whole frames is compared,
// for the game's own frames and for draws the shortcuts must leave alone.
#include <functional>
#include <random>

#include "game/game.h"
#include "game/globals.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

// The real device on a clock, random numbers and a pointer that the test
// sets, and the finished frame kept before it is shown: the game's own code
// then draws the same frame twice from the same state.
class ScriptedDevice : public SdlDevice {
public:
    double now_ms = 0;
    std::mt19937 rng{7};
    double pointer_x = 10, pointer_y = 10, pointer_left = 0;
    std::vector<std::uint8_t> shown;  // RGBA of the last frame ended
    int shown_copies = 0;             // its draws from the composed background

    double elapsed_ms() override { return now_ms; }
    double frame_time_ms() override { return 1000.0 / 60; }
    int random_int(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n)(rng); }
    void read_mouse(double& x, double& y, double& left, double& right) override {
        x = pointer_x, y = pointer_y, left = pointer_left, right = 0;
    }
    double mouse_value(int axis) override { return axis == 0 ? pointer_x : axis == 1 ? pointer_y : 0; }
    void end_frame() override {
        shown.assign(480 * 320 * 4, 0);
        SDL_RenderReadPixels(SDL_GetRenderer(window()), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(),
                             480 * 4);
        shown_copies = backdrop_copies();
        SdlDevice::end_frame();
    }
};

class DrawShortcutsTest : public DeviceTest {
protected:
    std::unique_ptr<SdlDevice> make_device() override { return std::make_unique<ScriptedDevice>(); }
    ScriptedDevice& scripted() { return static_cast<ScriptedDevice&>(dev()); }

    // The whole frame drawn so far, RGBA.
    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> px(480 * 320 * 4);
        SDL_Renderer* r = SDL_GetRenderer(dev().window());
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 480 * 4), 0);
        return px;
    }

    static ::testing::AssertionResult same_pixels(const std::vector<std::uint8_t>& shortcut,
                                                  const std::vector<std::uint8_t>& whole) {
        if (shortcut.size() != whole.size())
            return ::testing::AssertionFailure() << "frames of different sizes";
        for (size_t i = 0; i < shortcut.size(); ++i)
            if (shortcut[i] != whole[i])
                return ::testing::AssertionFailure()
                       << "pixel (" << (i / 4) % 480 << ", " << i / 4 / 480 << ") channel " << i % 4 << " is "
                       << int(shortcut[i]) << " with the shortcuts, " << int(whole[i]) << " without";
        return ::testing::AssertionSuccess();
    }

    // Draws one frame both ways and compares them pixel for pixel. Returns
    // how many draws came from the composed background.
    int compare_both_ways(const std::function<void()>& draw) {
        dev().draw_shortcuts = true;
        draw();
        const int copies = dev().backdrop_copies();
        const std::vector<std::uint8_t> shortcut = frame();
        dev().end_frame();

        dev().draw_shortcuts = false;
        draw();
        EXPECT_EQ(dev().backdrop_copies(), 0);
        const std::vector<std::uint8_t> whole = frame();
        dev().end_frame();
        dev().draw_shortcuts = true;
        EXPECT_TRUE(same_pixels(shortcut, whole));
        return copies;
    }
};

// The game itself from its start-up through the title, the START press and
// GET READY into falling play: each frame is drawn twice from the same
// state, with the shortcuts and without, and every pixel compared. Its
// backgrounds, text in every font, sheets, sprites and the falling gems all
// pass through.
TEST_F(DrawShortcutsTest, GameFramesAreTheSameWithTheShortcutsAsWithout) {
    setenv("TOVALEN_PLATFORM", "WIN32", 1);
    setenv("XDG_DOCUMENTS_DIR", dir().c_str(), 1);
    size_global_arrays();
    run_game_startup();
    eng_set_texture_filter(1);

    ScriptedDevice& d = scripted();
    struct Step {
        int frames;
        double x, y, left;
    };
    const Step script[] = {
        {40, 10, 10, 0},    // the title
        {1, 240, 190, 1},   // START pressed
        {60, 240, 190, 0},  // released: the fade, the intro, GET READY
        {1, 240, 250, 1},   // the press that starts the fall
        {90, 240, 250, 0},  // falling play
    };
    int frame = 0, title_copies = 0;
    for (const Step& step : script)
        for (int k = 0; k < step.frames; ++k, ++frame) {
            d.pointer_x = step.x, d.pointer_y = step.y, d.pointer_left = step.left;
            d.now_ms = frame * 1000.0 / 60;
            const Globals before = g;
            const std::mt19937 rng = d.rng;
            dev().draw_shortcuts = true;
            main_loop_pass();
            const std::vector<std::uint8_t> shortcut = d.shown;
            if (g.game_mode == MODE_TITLE) title_copies += d.shown_copies > 0 ? 1 : 0;

            g = before;
            d.rng = rng;
            dev().draw_shortcuts = false;
            main_loop_pass();
            ASSERT_TRUE(same_pixels(shortcut, d.shown)) << "frame " << frame << ", mode " << g.game_mode;
        }
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().started, 1) << "the gems never began to fall";
    EXPECT_GE(title_copies, 30) << "the title's background was not drawn from its composed copy";
}

// Draws the copy cannot stand for fall back to blending, and still come out
// the same: copies that overlap, a picture drawn over something else, other
// opacities, a fill that leaves part of the frame, an additive draw.
TEST_F(DrawShortcutsTest, DrawsTheCopyCannotStandForAreBlendedAsBefore) {
    struct Case {
        const char* what;
        std::function<void(SdlDevice&)> draw;
        int copies;  // drawn from the copy
    };
    const Case cases[] = {
        {"overlapping copies",
         [](SdlDevice& d) {
             d.set_blend(0);
             d.fill_rect(0, 0, 480, 320, 0x004080);
             d.set_blend(-0.1);
             d.draw_sprite(10, -100, -50);
             d.draw_sprite(10, 200, 100);
         },
         1},
        {"a picture over a line",
         [](SdlDevice& d) {
             d.set_blend(0);
             d.fill_rect(0, 0, 480, 320, 0x800040);
             d.draw_line(0, 10, 479, 10, 0xFFFFFF);
             d.set_blend(-0.1);
             d.draw_sprite(11, 0, 0);
         },
         0},
        {"two opacities",
         [](SdlDevice& d) {
             d.set_blend(0);
             d.fill_rect(-5, -5, 500, 400, 0x808000);
             d.set_blend(-0.6);
             d.draw_sprite(12, 0, -100);
             d.set_blend(-0.25);
             d.draw_sprite(12, 0, 221);
         },
         2},
        {"a fill short of the frame",
         [](SdlDevice& d) {
             d.set_blend(0);
             d.fill_rect(0, 0, 480, 319, 0x000080);
             d.set_blend(-0.1);
             d.draw_sprite(13, 0, 0);
         },
         0},
        {"additive",
         [](SdlDevice& d) {
             d.set_blend(0);
             d.fill_rect(0, 0, 480, 320, 0x008000);
             d.set_blend(0.1);
             d.draw_sprite(14, 0, 0);
         },
         0},
    };
    dev().set_color_key(0xFF02FF);
    for (int n = 10; n <= 14; ++n) {
        dev().load_sprite(std::string(TOVALEN_MEDIA_DIR) + "/back" + std::to_string(n - 5) + ".png", n);
        ASSERT_TRUE(dev().sprite_loaded(n));
        EXPECT_TRUE(dev().sprite_packed(n)) << "a full-screen picture waits as its file";
    }
    // Drawn through its composed copy, a picture still waits as its file.
    dev().set_blend(0);
    dev().fill_rect(0, 0, 480, 320, 0x000080);
    dev().set_blend(-0.1);
    dev().draw_sprite(12, 0, 0);
    EXPECT_EQ(dev().backdrop_copies(), 1);
    EXPECT_TRUE(dev().sprite_packed(12));
    dev().end_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compare_both_ways([&] { c.draw(dev()); }), c.copies);
    }
    // A large picture drawn the ordinary way has been decoded for good.
    EXPECT_FALSE(dev().sprite_packed(11));
}

}  // namespace
}  // namespace sdltest
