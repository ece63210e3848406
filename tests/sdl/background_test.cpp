// The background drawn from its composed copy gives the very frames that
// blending its picture anew each frame gives: every pixel of whole frames is
// compared, for the game's own backgrounds and for draws that must bypass
// the copy.
#include <functional>

#include "game/game.h"
#include "game/globals.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

// The real device on a clock the test sets, so that two frames drawn by the
// game's own background code sway to the same place.
class ClockedDevice : public SdlDevice {
public:
    double now_ms = 0;
    double elapsed_ms() override { return now_ms; }
};

class BackgroundTest : public DeviceTest {
protected:
    std::unique_ptr<SdlDevice> make_device() override { return std::make_unique<ClockedDevice>(); }
    ClockedDevice& clocked() { return static_cast<ClockedDevice&>(dev()); }

    void SetUp() override {
        DeviceTest::SetUp();
        reset_globals();
        size_global_arrays();
        platform_profile().screen_width = 480;
        platform_profile().screen_height = 320;
        // The game's fifteen background pictures, keyed as the game loads them.
        dev().set_color_key(0xFF02FF);
        for (int n = 1; n <= 15; ++n) {
            dev().load_sprite(std::string(TOVALEN_MEDIA_DIR) + "/back" + std::to_string(n) + ".png", n + 5);
            ASSERT_TRUE(dev().sprite_loaded(n + 5)) << "back" << n;
        }
        dev().load_sprite(std::string(TOVALEN_MEDIA_DIR) + "/shade1.png", 38);
    }

    // The whole frame drawn so far, RGBA.
    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> px(480 * 320 * 4);
        SDL_Renderer* r = SDL_GetRenderer(dev().window());
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 480 * 4), 0);
        return px;
    }

    // Draws one frame both ways and compares them pixel for pixel. Returns
    // how many copies the composed way drew from its copy.
    int compare_both_ways(const std::function<void()>& draw) {
        const double y = g.background_y;
        dev().compose_backdrops = true;
        draw();
        const int copies = dev().backdrop_copies();
        const std::vector<std::uint8_t> composed = frame();
        dev().end_frame();

        g.background_y = y;
        dev().compose_backdrops = false;
        draw();
        EXPECT_EQ(dev().backdrop_copies(), 0);
        const std::vector<std::uint8_t> blended = frame();
        dev().end_frame();
        dev().compose_backdrops = true;

        for (size_t i = 0; i < composed.size(); ++i)
            if (composed[i] != blended[i]) {
                ADD_FAILURE() << "pixel (" << (i / 4) % 480 << ", " << i / 4 / 480 << ") channel " << i % 4
                              << " is " << int(composed[i]) << " composed, " << int(blended[i]) << " blended";
                break;
            }
        return copies;
    }
};

// The game's background as each screen draws it, with what a screen draws
// over it, across pictures, colours, sways and scrolls: wholly and partly
// shown copies, copies off the frame, a change of picture and of colour.
TEST_F(BackgroundTest, GameBackgroundsComeOutTheSameFromTheComposedCopy) {
    const int colours[] = {0x000080, 0x008000, 0x800000, 0x004080, 0x808000, 0x800040};
    struct Case {
        int sprite;
        double ms;  // the clock: the sway is sin(ms / 45) * 80
        double y;   // the scroll
    };
    const Case cases[] = {
        {6, 0, 0},         {6, 1000, 37.25},  {7, 2025, 0.5},    {8, 4050, 319.9},  {12, 6075, 160},
        {15, 8100, 99.75}, {20, 70.7, 250.1}, {17, 5555, 319.5}, {9, 12345, 1.125}, {20, 3000, 280},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "background " << c.sprite << " at " << c.ms << " ms, y " << c.y);
        g.background_sprite = c.sprite;
        g.background_colour = colours[k++ % 6];
        g.background_y = c.y;
        clocked().now_ms = c.ms;
        const int copies = compare_both_ways([] {
            draw_background();
            eng_set_blend(-0.5);
            eng_draw_sprite_stretched(38, 200, 100, 60, 120);
            eng_set_blend(-0.3);
            eng_fill_rect(40, 40, 100, 50, 0x808080);
            eng_draw_text("GET READY", 185, 124);
        });
        EXPECT_GE(copies, 1) << "the background was not drawn from its composed copy";
    }
}

// Draws the copy cannot stand for fall back to blending, and still come out
// the same: copies that overlap, a picture drawn over something else, other
// opacities, a fill that leaves part of the frame, an additive draw.
TEST_F(BackgroundTest, DrawsTheCopyCannotStandForAreBlendedAsBefore) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compare_both_ways([&] { c.draw(dev()); }), c.copies);
    }
}

}  // namespace
}  // namespace sdltest
