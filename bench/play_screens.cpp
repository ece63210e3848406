// Grabs screenshots of play from the real SDL renderer drawing offscreen, for
// looking at the field as a player sees it:
//   ready.png    a level's start: "GET READY", the gems at half opacity
//   play.png     level 5 under way: falling gems, their chain, a power-up
//   caught.png   the same a moment after a power-up was caught (its label)
//   heavy.png    level 126 at its heaviest: 47 gems falling, banner, bonus
//   intro.png    the level intro after a completed level, pads counted in
//
//   build/play_screens <folder>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_devices.h"
#include "bench/heavy_play.h"
#include "engine/engine.h"

namespace {

ScriptedSdlDevice* device = nullptr;
std::string folder = ".";

void pointer(double x, double y, double left) {
    device->pointer_x = x;
    device->pointer_y = y;
    device->pointer_left = left;
}

struct Region {
    int x, y, w, h, zoom;
};

void write_png(const std::string& name, const std::vector<std::uint8_t>& rgba, int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    const std::string path = folder + "/" + name;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        std::fprintf(stderr, "play_screens: cannot write %s: %s\n", path.c_str(), image.message);
    else
        std::printf("%s\n", path.c_str());
}

// One pass whose finished frame is written to `name`, and, when a region is
// given, that part of it enlarged pixel for pixel to `name` with "_zoom".
void grab(const std::string& name, const Region* detail = nullptr) {
    device->grab_next_frame = true;
    main_loop_pass();
    const int w = device->grabbed_w, h = device->grabbed_h;
    if (device->grabbed.empty()) {
        std::fprintf(stderr, "play_screens: could not read the frame for %s\n", name.c_str());
        return;
    }
    write_png(name, device->grabbed, w, h);
    if (!detail) return;
    const Region& r = *detail;
    const int zw = r.w * r.zoom, zh = r.h * r.zoom;
    std::vector<std::uint8_t> out(static_cast<size_t>(zw) * zh * 4, 0);
    for (int y = 0; y < zh; ++y)
        for (int x = 0; x < zw; ++x) {
            const int sx = r.x + x / r.zoom, sy = r.y + y / r.zoom;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            for (int c = 0; c < 4; ++c)
                out[(static_cast<size_t>(y) * zw + x) * 4 + c] =
                    device->grabbed[(static_cast<size_t>(sy) * w + sx) * 4 + c];
        }
    std::string zoomed = name;
    zoomed.insert(zoomed.rfind('.'), "_zoom");
    write_png(zoomed, out, zw, zh);
}

// The pointer over the lowest falling gem, as a player chasing them.
double lowest_gem_x(double current) {
    double best = -1, x = current;
    for (EngineInt i = 1; i <= game_state().gem_count; ++i) {
        const Gem& gm = g.gems.at(i);
        if (gm.state == 1 && gm.row_pos > best) {
            best = gm.row_pos;
            x = gm.width * gm.column * 1.1 + 4 + gm.width / 2;
        }
    }
    return x;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) folder = argv[1];
    prepare_headless_environment("tovalen-screens");
    static ScriptedSdlDevice sdl;
    device = &sdl;
    eng_install_device(device);
    set_project_settings();
    device->open_game_window(eng_project_settings());
    size_global_arrays();
    run_game_startup();

    // A new game at level 5 with six rows and six pads.
    SettingsSet& s = active_settings();
    s.start_level = 5;
    s.start_rows = 6;
    s.start_pads = 6;
    GameState& gs = game_state();
    gs.level = 4;
    gs.pads = 6;
    g.game_mode = MODE_INTRO;
    g.screen_timer = 0;
    pointer(240, 150, 0);
    main_loop_pass();  // the intro hands over to play
    for (int i = 0; i < 20; ++i) main_loop_pass();
    // "GET READY" blinks: wait for a frame in which it shows.
    // The clock is the real one, and frames are not paced here.
    for (int i = 0; i < 400 && eng_int_remainder(eng_int(eng_elapsed_ms()), 800) < 400; ++i) {
        SDL_Delay(4);
        main_loop_pass();
    }
    grab("ready.png");

    // Play: press, then chase the gems for a while.
    double x = 240;
    for (int i = 0; i < 420; ++i) {
        x = lowest_gem_x(x);
        pointer(x, 150, i == 0 ? 1 : 0);
        main_loop_pass();
    }
    // A WIDE power-up on its way down, clear of the pad.
    spawn_powerup(x < 240 ? 360 : 100, 120, 24, 24, 0, 0);
    for (int i = 0; i < 8; ++i) {
        x = lowest_gem_x(x);
        pointer(x, 150, 0);
        main_loop_pass();
    }
    const Region powerup_area{std::max(0, eng_int(g.powerups.at(0).column) - 60),
                              std::max(0, eng_int(g.powerups.at(0).row_pos) - 40), 200, 110, 3};
    grab("play.png", &powerup_area);

    // Catch it: the pad goes under the power-up, and its label rises.
    Gem& pu = g.powerups.at(0);
    pointer(pu.column + 12, 150, 1);
    for (int i = 0; i < 80 && pu.state == 0; ++i) main_loop_pass();
    for (int i = 0; i < 15; ++i) main_loop_pass();
    grab("caught.png");

    // The level done: every gem caught, and the intro counts the pads in.
    for (EngineInt i = 1; i <= gs.gem_count; ++i) g.gems.at(i).state = 2;
    gs.caught = gs.rows * 25;
    gs.pads = 4;  // fewer than five: the level gains one, which blinks
    pointer(240, 150, 0);
    main_loop_pass();
    for (int i = 0; i < 54; ++i) main_loop_pass();  // T = 445: all six pads in
    grab("intro.png");

    // The heaviest frame the rules allow.
    eng_config_discard();
    reset_globals();
    HeavyPlay heavy;
    prepare_heavy_play(heavy, pointer);
    for (int i = 0; i < 3; ++i) {
        main_loop_pass();
        keep_heavy(heavy);
    }
    std::printf("heavy: %d gems falling\n", falling_gem_count());
    g = heavy.snapshot;  // the heaviest moment itself
    const Region banner{50, 120, 240, 110, 3};
    grab("heavy.png", &banner);
    return 0;
}
