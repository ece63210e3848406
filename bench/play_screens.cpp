// Grabs screenshots of every screen of the game from the real SDL renderer
// drawing offscreen, for looking at them as a player sees them. Screens that
// no play reaches in a few frames (hi-score page, name entry, game over) are
// set up by writing the game state directly.
//
//   loading.png          the progress bar over the splash, half way
//   title.png            the title menu; preset_soft/easy/mild/fast.png with
//                        that preset box held down
//   settings.png         the settings panel, "+" of SOUND held
//   pause.png            the pause menu with QUIT at YES, "-" of MUSIC held
//   help0.png..help4.png the help pages, the last the about page
//   hiscores.png         the hi-score page
//   ready.png            a level's start: "GET READY", the gems at half opacity
//   play.png             level 5 under way: falling gems, their chain, a power-up
//   caught.png           the same a moment after a power-up was caught (its label)
//   background0..6.png   play on each background colour, the pads free
//   background0..6_held.png  the same with the button held
//   intro.png            the level intro after a completed level, pads counted in
//   intro_lost.png       the level intro after a lost pad
//   heavy.png            level 126 at its heaviest: 47 gems falling, banner, bonus
//   game_over.png        the game-over screen
//   name_entry.png       the name entry, a key held down
//   exit.png             the exit animation half way
//   intro_bg0..6.png     the level intro on each background colour
//   game_over_bg0..6.png the game-over screen on each, "GAME OVER" faded in
// Some also get a "_zoom" picture: a part enlarged pixel for pixel.
//
//   build/play_screens <folder>     (TOVALEN_SEED=n for a repeatable run)
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_devices.h"
#include "bench/heavy_play.h"
#include "engine/engine.h"

namespace {

// The scripted device that can also keep one frame of the loading screen,
// which runs inside the start-up before any screen of the main loop. Its
// clock counts frames (1000/60 ms each), so with TOVALEN_SEED set two runs
// draw the same pixels and can be compared file for file.
class ScreensDevice : public ScriptedSdlDevice {
public:
    int grab_in_frames = -1;
    double frames_ended = 0;
    void end_frame() override {
        if (grab_in_frames >= 0 && grab_in_frames-- == 0) grab_next_frame = true;
        ScriptedSdlDevice::end_frame();
        frames_ended += 1;
    }
    double elapsed_ms() override { return frames_ended * 1000.0 / 60.0; }
};

ScreensDevice* device = nullptr;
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

// `name` with "_zoom" before its extension: the region of the grabbed
// frame enlarged pixel for pixel.
void write_zoomed(const std::string& name, const Region& r) {
    const int w = device->grabbed_w, h = device->grabbed_h;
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

// Writes the frame the device last grabbed.
void write_grabbed(const std::string& name, const Region* detail) {
    if (device->grabbed.empty()) {
        std::fprintf(stderr, "play_screens: could not read the frame for %s\n", name.c_str());
        return;
    }
    write_png(name, device->grabbed, device->grabbed_w, device->grabbed_h);
    if (detail) write_zoomed(name, *detail);
}

// One pass whose finished frame is written to `name`, and, when a region is
// given, that part of it enlarged pixel for pixel to `name` with "_zoom".
void grab(const std::string& name, const Region* detail = nullptr) {
    device->grab_next_frame = true;
    device->grabbed.clear();
    main_loop_pass();
    write_grabbed(name, detail);
}

// A few passes of the current screen with the pointer at (x, y, left), then
// the grab; the pointer is let go afterwards.
void settle_and_grab(const std::string& name, double x, double y, double left, int passes,
                     const Region* detail = nullptr) {
    pointer(x, y, left);
    for (int i = 0; i < passes; ++i) main_loop_pass();
    grab(name, detail);
    pointer(x, y, 0);
    main_loop_pass();
}

// Back to a fresh title screen, as after a finished game.
void to_title() {
    pointer(240, 40, 0);
    g.game_mode = MODE_TITLE;
    g.screen_timer = 0;
    game_state().paused = 0;
    game_state().started = 0;
    reset_game();
    begin_level(0);
    main_loop_pass();
}

void menus_and_pages() {
    to_title();
    settle_and_grab("title.png", 240, 40, 0, 30);
    const struct {
        const char* name;
        double x, y;
    } presets[] = {{"preset_soft.png", 50, 185},
                   {"preset_easy.png", 430, 185},
                   {"preset_mild.png", 50, 280},
                   {"preset_fast.png", 430, 280}};
    // Each preset chosen by a click, then held down again.
    for (const auto& p : presets) {
        settle_and_grab(p.name, p.x, p.y, 1, 2);
        settle_and_grab(p.name, p.x, p.y, 1, 2);
    }

    // The settings panel as the title menu opens it, "+" of SOUND held.
    to_title();
    g.game_mode = MODE_PANEL;
    g.screen_timer = 0;  // the title's new level left it at 100
    load_settings();
    const Region rows{20, 95, 440, 100, 3};
    settle_and_grab("settings.png", 420, 120, 1, 2, &rows);
    to_title();

    // The pause menu with QUIT at YES, "-" of MUSIC held.
    g.game_mode = MODE_PANEL;
    g.screen_timer = 0;
    game_state().paused = 1;
    game_state().quit_choice = 10;
    const Region quit{20, 105, 440, 145, 3};
    settle_and_grab("pause.png", 190, 170, 1, 2, &quit);
    game_state().quit_choice = 0;
    to_title();

    // Help pages 0 to 4 (the last is the about page) and the hi-score page.
    for (int page = 0; page <= 5; ++page) {
        g.game_mode = MODE_HELP;
        g.screen_timer = 0;
        g.help_page = page;
        const std::string name = page == 5 ? "hiscores.png" : "help" + std::to_string(page) + ".png";
        settle_and_grab(name, 240, 20, 0, 20);
    }
    to_title();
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
    std::error_code ec;
    // The game moves to its media folder as it starts: a folder given
    // relative to where the tool was started is fixed before that.
    folder = std::filesystem::absolute(folder, ec).string();
    std::filesystem::create_directories(folder, ec);
    prepare_headless_environment("tovalen-screens");
    static ScreensDevice sdl;
    device = &sdl;
    eng_install_device(device);
    set_project_settings();
    device->open_game_window(eng_project_settings());
    size_global_arrays();
    // Frame 1 shows the splash alone; frames 2 on the loading bar.
    device->grab_in_frames = 38;
    run_game_startup();
    const Region bar{100, 200, 280, 70, 3};
    write_grabbed("loading.png", &bar);

    menus_and_pages();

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
    // The clock counts frames.
    for (int i = 0; i < 400 && eng_int_remainder(eng_int(eng_elapsed_ms()), 800) < 400; ++i)
        main_loop_pass();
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

    // The pads, gems and border on each background colour, free and held.
    const int colours[7] = {0x000080, 0x008000, 0x800000, 0x004080, 0x808000, 0x800040, 0x000080};
    for (int k = 0; k < 7; ++k) {
        g.background_colour_index = k;
        g.background_colour = colours[k];
        g.background_sprite = 6 + 2 * k;
        const std::string name = "background" + std::to_string(k);
        const Region field{std::max(0, eng_int(gs.pad_x) - 90), 150, 180, 170, 3};
        for (double held : {0.0, 1.0}) {
            for (int i = 0; i < 6; ++i) {
                x = lowest_gem_x(x);
                pointer(x, 150, held);
                main_loop_pass();
            }
            grab(name + (held ? "_held.png" : ".png"), k == 3 ? &field : nullptr);
        }
    }

    // The level done: every gem caught, and the intro counts the pads in.
    for (EngineInt i = 1; i <= gs.gem_count; ++i) g.gems.at(i).state = 2;
    gs.caught = gs.rows * 25;
    gs.pads = 4;  // fewer than five: the level gains one, which blinks
    pointer(240, 150, 0);
    main_loop_pass();
    for (int i = 0; i < 54; ++i) main_loop_pass();  // T = 445: all six pads in
    grab("intro.png");

    // A lost pad with pads left: the short intro with every pad at once.
    g.game_mode = MODE_INTRO;
    g.screen_timer = 100;
    gs.pad_gained = 0;
    gs.pads = 3;
    for (int i = 0; i < 5; ++i) main_loop_pass();
    grab("intro_lost.png");

    // The game over, half faded in.
    g.game_mode = MODE_GAME_OVER;
    g.game_over_countdown = 50;
    gs.score = 12345;
    gs.started = 0;
    for (int i = 0; i < 3; ++i) main_loop_pass();
    grab("game_over.png");

    // The name entry with a name begun and the key G held, over the fresh
    // grid that follows a finished game.
    to_title();
    g.game_mode = MODE_NAME_ENTRY;
    g.game_over_countdown = 0;
    g.screen_timer = 0;
    const std::string typed = "TOVAL";
    for (int c = 1; c <= 10; ++c)
        g.name_letters.at(c) =
            c <= int(typed.size()) ? std::string(1, typed[size_t(c - 1)]) : std::string(" ");
    g.name_cursor = double(typed.size()) + 1;
    const Region keys{0, 150, 480, 170, 3};
    settle_and_grab("name_entry.png", 234, 220, 1, 3, &keys);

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

    // Last, as it ends the program once it has run out: the exit animation
    // half way.
    g.game_mode = MODE_EXIT;
    g.screen_timer = 20;
    for (int i = 0; i < 10; ++i) main_loop_pass();
    grab("exit.png");

    // The titles on each background colour, taken after the exit so that the
    // screens above keep their frames. The exit never runs out: each intro
    // leaves it first.
    for (int k = 0; k < 7; ++k) {
        g.background_colour_index = k;
        g.background_colour = colours[k];
        g.background_sprite = 6 + 2 * k;
        GameState& now = game_state();  // the heavy play's copy, not gs
        now.level = 5;
        now.pads = 5;
        now.pad_gained = 0;
        now.score = 12345;
        g.game_mode = MODE_INTRO;
        g.screen_timer = 100;
        pointer(240, 150, 0);
        for (int i = 0; i < 3; ++i) main_loop_pass();
        grab("intro_bg" + std::to_string(k) + ".png");
        g.game_mode = MODE_GAME_OVER;
        g.game_over_countdown = 2;  // the last frames of the fade
        now.started = 0;
        grab("game_over_bg" + std::to_string(k) + ".png");
    }
    return 0;
}
