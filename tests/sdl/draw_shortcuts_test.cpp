// The device's exact shortcuts (the background drawn from a copy composed
// once, cells drawn without their blank margins, turned cells turned from
// copies made at the drawn size) give the very frames that
// drawing everything whole gives: every pixel of whole frames is compared,
// for the game's own frames and for draws the shortcuts must leave alone.
#include <functional>
#include <random>
#include <set>

#include "game/game.h"
#include "game/globals.h"
#include "scripted_device.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

// The scripted device that keeps the finished frame before it is shown: the
// game's own code then draws the same frame twice from the same state.
class FrameKeepingDevice : public ScriptedDevice {
public:
    std::vector<std::uint8_t> shown;  // RGBA of the last frame ended
    int shown_copies = 0;             // its draws from the composed background
    int shown_turned = 0;             // its turned draws from kept cell copies

    void end_frame() override {
        shown.assign(480 * 320 * 4, 0);
        SDL_RenderReadPixels(SDL_GetRenderer(window()), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(),
                             480 * 4);
        shown_copies = backdrop_copies();
        shown_turned = turned_from_cell_copies();
        SdlDevice::end_frame();
    }
};

class DrawShortcutsTest : public DeviceTest {
protected:
    std::unique_ptr<SdlDevice> make_device() override { return std::make_unique<FrameKeepingDevice>(); }
    FrameKeepingDevice& scripted() { return static_cast<FrameKeepingDevice&>(dev()); }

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

// The game itself from its start-up through the title (long enough for the
// gems behind it to turn several times and be dealt anew), the help pages
// and the settings panel opened from it, the START press and GET READY into
// falling play: each frame is drawn twice from the same state, with the
// shortcuts and without, and every pixel compared. Its backgrounds, text in
// every font, sheets, sprites, turned gems and the falling gems all pass
// through.
TEST_F(DrawShortcutsTest, GameFramesAreTheSameWithTheShortcutsAsWithout) {
    setenv("TOVALEN_PLATFORM", "WIN32", 1);
    setenv("XDG_DOCUMENTS_DIR", dir().c_str(), 1);
    size_global_arrays();
    run_game_startup();
    eng_set_texture_filter(1);

    FrameKeepingDevice& d = scripted();
    struct Step {
        int frames;
        double x, y, left;
    };
    const Step script[] = {
        {45, 10, 10, 0},    // the title
        {1, 240, 260, 1},   // HELP pressed
        {55, 240, 260, 0},  // released: the fade, then the first page
        {1, 460, 300, 1},   // the next-page arrow
        {8, 460, 300, 0},   // the second page
        {1, 460, 300, 1},   // and on
        {8, 460, 300, 0},   // the third
        {1, 460, 300, 1},   //
        {8, 460, 300, 0},   // the fourth
        {1, 460, 300, 1},   //
        {8, 460, 300, 0},   // the fifth
        {1, 460, 20, 1},    // the back button
        {40, 460, 20, 0},   // its fade, back to the title
        {12, 10, 10, 0},    // the title again
        {1, 240, 225, 1},   // SETTINGS pressed
        {55, 240, 225, 0},  // released: the fade, then the panel
        {20, 300, 100, 0},  // the panel
        {1, 460, 20, 1},    // its close button
        {40, 460, 20, 0},   // the close, back to the title
        {10, 10, 10, 0},    // the title
        {1, 240, 190, 1},   // START pressed
        {60, 240, 190, 0},  // released: the fade, the intro, GET READY
        {1, 240, 250, 1},   // the press that starts the fall
        {90, 240, 250, 0},  // falling play
    };
    // The panel's close asks the score server whether it answers: here
    // one on this machine that refuses at once.
    g.settings_sets.at(1).server = "127.0.0.1";
    int frame = 0, title_copies = 0, title_turned = 0, title_frames = 0;
    std::set<double> modes;
    for (const Step& step : script)
        for (int k = 0; k < step.frames; ++k, ++frame) {
            d.pointer_x = step.x, d.pointer_y = step.y, d.pointer_left = step.left;
            d.now_ms = frame * 1000.0 / 60;
            if (g.game_mode == MODE_PANEL) g.settings_sets.at(1).server = "127.0.0.1";
            modes.insert(g.game_mode);
            const Globals before = g;
            const std::mt19937 rng = d.rng;
            dev().draw_shortcuts = true;
            main_loop_pass();
            const std::vector<std::uint8_t> shortcut = d.shown;
            if (before.game_mode == MODE_TITLE) {
                ++title_frames;
                title_copies += d.shown_copies > 0 ? 1 : 0;
                title_turned += d.shown_turned > 0 ? 1 : 0;
            }

            g = before;
            d.rng = rng;
            dev().draw_shortcuts = false;
            main_loop_pass();
            ASSERT_TRUE(same_pixels(shortcut, d.shown)) << "frame " << frame << ", mode " << g.game_mode;
        }
    for (double mode : {MODE_TITLE, MODE_HELP, MODE_PANEL, MODE_INTRO, MODE_PLAY})
        EXPECT_EQ(modes.count(mode), 1u) << "mode " << mode << " never shown";
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().started, 1) << "the gems never began to fall";
    EXPECT_GE(title_copies, title_frames - 2)
        << "the title's background was not drawn from its composed copy";
    EXPECT_GE(title_turned, title_frames - 2) << "the title's gems were not turned from kept cell copies";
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

// Turned cells turned from their kept copies come out as SDL turns them
// from the sheet: angles all round, shrunk, unscaled and grown, both
// filters, the three blends a turned cell is drawn with, cells partly off
// the frame, and a picture turned whole.
TEST_F(DrawShortcutsTest, CellsTurnedFromTheirKeptCopiesAreTheSame) {
    dev().set_color_key(0xFF02FF);
    dev().load_sprite_sheet(std::string(TOVALEN_MEDIA_DIR) + "/gems2.png", 0, 16, 16);
    dev().load_sprite(std::string(TOVALEN_MEDIA_DIR) + "/back3.png", 10);
    dev().load_sprite(std::string(TOVALEN_MEDIA_DIR) + "/key1.png", 11);  // turned whole
    ASSERT_TRUE(dev().sprite_loaded(0) && dev().sprite_loaded(11));
    const double angles[] = {1, 17.6, 45, 90, 133.2, 180, 269.4, 300.8, 359};
    auto draw = [&](double zoom, double blend, int at_x, int at_y) {
        dev().set_blend(0);
        dev().fill_rect(0, 0, 480, 320, 0x004080);
        dev().set_blend(-0.1);
        dev().draw_sprite(10, 0, 0);
        dev().set_blend(blend);
        int k = 0;
        for (double a : angles)
            for (int frame = 0; frame < 7; ++frame, ++k)
                dev().draw_sprite_frame_rotated(0, frame, at_x + 20 * (k % 23), at_y + 20 * (k / 23), a,
                                                zoom);
        for (int n = 0; n < 4; ++n)
            dev().draw_sprite_frame_rotated(11, 0, at_x + 60 * n, 200, angles[n], zoom);
        // A picture turned whole at its own size is turned as it is.
        const int from_copies = 63 + (zoom == 1 ? 0 : 4);
        if (at_y == 5) {
            EXPECT_EQ(dev().turned_from_cell_copies(), dev().draw_shortcuts ? from_copies : 0);
        }
    };
    for (int smooth : {1, 0}) {
        dev().set_texture_filter(smooth);
        for (double zoom : {0.8, 1.0, 1.7})
            for (double blend : {-0.85, 0.0, 0.6}) {
                SCOPED_TRACE("filter " + std::to_string(smooth) + ", zoom " + std::to_string(zoom) +
                             ", blend " + std::to_string(blend));
                for (auto [x, y] : {std::pair{5, 5}, {-9, 300}})
                    for (int pass = 0; pass < 2; ++pass) compare_both_ways([&] { draw(zoom, blend, x, y); });
            }
    }
}

// A kept cell copy never outlives what it was made from: a sheet loaded
// anew into the slot, or another filter, copies the cells afresh.
TEST_F(DrawShortcutsTest, KeptCellCopiesFollowTheSlotAndTheFilter) {
    const std::string gems = std::string(TOVALEN_MEDIA_DIR) + "/gems2.png";
    auto draw = [&] {
        dev().set_blend(0);
        dev().fill_rect(0, 0, 480, 320, 0x800040);
        dev().set_blend(-0.85);
        for (int k = 0; k < 14; ++k)
            dev().draw_sprite_frame_rotated(0, k % 7, 10 + 30 * k, 100, 33.2 + k, 1.0);
    };
    dev().set_texture_filter(1);
    dev().set_color_key(0xFF02FF);
    dev().load_sprite_sheet(gems, 0, 16, 16);
    compare_both_ways(draw);
    EXPECT_GT(dev().cell_copies_kept(), 0);
    {
        SCOPED_TRACE("the slot loaded anew: the same file without its colour key");
        dev().set_color_key(-1);
        // Twice, so that the new texture may well take the freed one's address.
        dev().load_sprite_sheet(gems, 0, 16, 16);
        dev().load_sprite_sheet(gems, 0, 16, 16);
        compare_both_ways(draw);
    }
    {
        SCOPED_TRACE("the other filter");
        dev().set_texture_filter(0);
        compare_both_ways(draw);
    }
}

}  // namespace
}  // namespace sdltest
