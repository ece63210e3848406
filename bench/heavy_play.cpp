#include "bench/heavy_play.h"

#include <cstdio>

#include "engine/engine.h"

namespace {

// Where the pad waits: the middle of the field, so some gems meet it and ring
// their bells while most pass it by.
constexpr double kPadX = 240;
// The power-up falls on the left, clear of the pad, so it stays on screen.
constexpr double kPowerupX = 90;

void park_powerup_on_screen() {
    Gem& pu = g.powerups.at(0);
    spawn_powerup(kPowerupX, 60, 24, 24, 4, 500);  // a bonus: picture and number
    pu.angle = 0;
}

// The fall step of the next frame, as the gems take it.
double next_step() {
    const GameState& gs = game_state();
    return (6 - gs.release_row) * 0.004 + gs.level * gs.speed_factor * 0.002 + 0.05;
}

// Catches by hand, as a perfect player would, each gem that would cross the
// line in the next frame, so no pad is ever lost.
void catch_before_the_line() {
    GameState& gs = game_state();
    const double limit = (platform_profile().screen_height - 20) / (16 * 1.1) - next_step() - 0.01;
    for (EngineInt i = 1; i <= gs.gem_count; ++i) {
        Gem& gem = g.gems.at(i);
        if (gem.state == 1 && gem.row_pos > limit) {
            gem.state = 2;
            gs.caught += 1;
        }
    }
}

}  // namespace

int falling_gem_count() {
    int n = 0;
    for (EngineInt i = 1; i <= game_state().gem_count; ++i) n += g.gems.at(i).state == 1;
    return n;
}

void prepare_heavy_play(HeavyPlay& heavy, PointerFn pointer) {
    size_global_arrays();
    run_game_startup();

    SettingsSet& s = active_settings();
    s.start_rows = 6;
    s.start_pads = 6;
    GameState& gs = game_state();
    gs.pads = 6;
    gs.level = 125;  // the hand-over's begin_level makes it 126
    g.game_mode = MODE_INTRO;
    g.screen_timer = 0;
    pointer(kPadX, 150, 0);
    main_loop_pass();  // the intro hands over to play
    if (g.game_mode != MODE_PLAY || gs.level != 126) {
        std::fprintf(stderr, "heavy play: the intro did not hand over to level 126\n");
        return;
    }
    park_powerup_on_screen();

    // The first press starts the fall; then play until the most gems fall.
    Globals best = g;
    for (int frame = 0; frame < 160 && gs.release_row > 0; ++frame) {
        pointer(kPadX, 150, frame == 0 ? 1 : 0);
        // The next tick moves on to row 1 (release is due on every frame).
        if (gs.release_row == 2 && gs.drop_index == 25) heavy.row_change = g;
        main_loop_pass();
        catch_before_the_line();
        if (g.powerups.at(0).state != 0) park_powerup_on_screen();
        const int n = falling_gem_count();
        if (n > heavy.falling_max) {
            heavy.falling_max = n;
            best = g;
        }
    }
    heavy.falling_natural = heavy.falling_max;

    // Top the heavy moment up to 47 falling: gems still waiting in the top
    // row, or else caught ones (taken off the catch count), set falling in
    // the middle of the field.
    g = best;
    for (double from : {0.0, 2.0}) {
        for (EngineInt i = 1; i <= game_state().gem_count && heavy.falling_max < 47; ++i) {
            Gem& gem = g.gems.at(i);
            if (gem.state != from) continue;
            if (from == 2) game_state().caught -= 1;
            gem.state = 1;
            gem.row_pos = 8.5 + heavy.falling_max % 5;
            ++heavy.falling_max;
        }
    }
    // The LEVEL banner stays up in the heavy moment.
    if (g.screen_timer < 50) g.screen_timer = 50;
    heavy.snapshot = g;
}

bool keep_heavy(HeavyPlay& heavy) {
    catch_before_the_line();
    const Gem& pu = g.powerups.at(0);
    if (pu.state != 0 || pu.row_pos > 250) park_powerup_on_screen();
    const bool lighter = g.game_mode != MODE_PLAY || g.pad_lost_countdown > 0 ||
                         falling_gem_count() < heavy.falling_max - 2 || g.screen_timer < 2;
    if (!lighter) return false;
    g = heavy.snapshot;
    ++heavy.restores;
    return true;
}

void restore_row_change(HeavyPlay& heavy) {
    g = heavy.row_change;
    ++heavy.restores;
}
