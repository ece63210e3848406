// The first four steps of every play frame: the pad stack and the release
// cadence, the catch zone behind the pads, the LEVEL banner, and the pads with
// their beam, flash and the pop of the last caught gem.
#include "game/game.h"

namespace {

void set_opacity(double a) {
    g.text_alpha = a;
    apply_alpha();
}

// The pad-lost countdown: a disc grows where the gem crossed the line, then
// the level is played again or the game is over. Returns true while it runs.
bool run_pad_lost_countdown() {
    GameState& gs = game_state();
    if (!(g.pad_lost_countdown > 0)) return false;
    g.pad_lost_countdown = g.pad_lost_countdown - 1;
    if (g.pad_lost_countdown == 0 && gs.pads > 0) {
        // The intro's begin_level adds the one back: the same level again.
        gs.level = gs.level - 1;
        g.screen_timer = 100;
        g.game_mode = MODE_INTRO;
    } else if (g.pad_lost_countdown == 0 && gs.pads == 0) {
        g.game_mode = MODE_GAME_OVER;
        g.game_over_countdown = 100;
        gs.started = 0;
        eng_sound_play(35, 0, gs.sound_volume);
    }
    draw_gradient_disc(0x0000FF, 0x00FF00, g.last_gem_x + 8, g.last_gem_y + 10,
                       (100 - g.pad_lost_countdown) * 0.3, -1);
    return true;
}

}  // namespace

void update_pad() {
    GameState& gs = game_state();
    const PointerState& p0 = pointer(0);
    const double screen_width = platform_profile().screen_width;

    // Counts on every play frame, also before the first press and while
    // paused, so a press can release a gem in its own frame.
    gs.drop_timer = gs.drop_timer + 1;

    if (run_pad_lost_countdown()) return;

    gs.pad_x = p0.x;
    if (gs.pad_x < 30) gs.pad_x = 30;
    if (gs.pad_x > screen_width - 30) gs.pad_x = screen_width - 30;

    if (pressed_this_frame(p0)) {
        gs.started = 1;
        gs.paused = 0;
    }

    if (gs.started == 1 && gs.paused == 0 && gs.drop_timer > (125 - gs.level) * 0.25 + 0.75) {
        gs.drop_timer = 0;
        if (gs.release_row > 0) release_next_gem();
    }

    // Random sparkle; the chance swings over an 18-second cycle. The index may
    // name the record just past the grid, which nothing draws.
    const EngineInt n = eng_int(eng_sin_deg(eng_elapsed_ms() / 50) * 10) + 10;
    if (eng_random_int(n) == 1) g.gems.at(eng_random_int(eng_int(gs.gem_count)) + 1).sparkling = 1;
}

void draw_catch_zone() {
    const GameState& gs = game_state();
    const PlatformProfile& p = platform_profile();

    set_opacity(-0.05);
    const double top = (gs.pad_y - gs.pad_height) - (gs.pads - 1) * gs.pad_height * 1.5;
    eng_fill_rect(0, eng_int(top), eng_int(p.screen_width), eng_int(p.screen_height - top), 0xFFFFFF);

    // The bottom border pulses, fast while a pad is being lost.
    const double k = g.pad_lost_countdown > 0 ? 0.75 : 0.05;
    const double s = eng_sin_deg(eng_elapsed_ms() * k);
    set_opacity(-0.25 - 0.5 * s * s);
    eng_draw_sprite(34, 0, 300);
}

void draw_level_banner() {
    if (!(g.screen_timer > 0)) return;
    g.screen_timer = g.screen_timer - 1;
    if (g.screen_timer < 0) g.screen_timer = 0;

    const double w = platform_profile().screen_width;
    eng_select_font(2);
    set_opacity(-0.5);
    eng_fill_rect(60, 140, eng_int(w - 120), 45, 0x808080);
    const EngineInt e = eng_int(w - 120 + 60);
    eng_draw_line(60, 140, e, 140, 0);
    eng_draw_line(60, 185, e, 185, 0);
    eng_draw_line(60, 140, 60, 185, 0);
    eng_draw_line(e, 140, e, 185, 0);
    draw_shadowed_text("LEVEL " + eng_format_fixed(2, 0, game_state().level), 140, 150);
}

void draw_pads() {
    GameState& gs = game_state();
    const PointerState& p0 = pointer(0);
    const double width = gs.pad_size * gs.pad_unit_width;
    const double left = gs.pad_x - gs.pad_size * 0.5 * gs.pad_unit_width;

    set_opacity(0.25 + gs.pad_flash * 0.01);
    if (g.pad_lost_countdown == 0) {
        eng_draw_sprite_stretched(38, eng_int(left), eng_int(gs.pad_y - 120), eng_int(width), 120);
    } else if (g.pad_lost_countdown > 74) {
        // After a miss the beam shrinks to nothing within 25 frames.
        const double h = (g.pad_lost_countdown - 75) / 25 * 120;
        eng_draw_sprite_stretched(38, eng_int(left), eng_int(gs.pad_y - h), eng_int(width), eng_int(h));
    }

    set_opacity(p0.left_down == 1 ? 0 : -0.4);
    for (EngineInt v = 0; v <= gs.pads - 1; ++v) {
        // The flash counts down once per pad drawn, so a tall stack flashes
        // for fewer frames than a short one.
        if (gs.pad_flash > 0) {
            gs.pad_flash = gs.pad_flash - 1;
            gs.pad_frame = gs.pad_flash != 0 ? 1 : 0;
        }
        eng_draw_sprite_frame_stretched(1, eng_int(p0.left_down + gs.pad_frame), eng_int(left),
                                        eng_int((gs.pad_y - gs.pad_height) - v * gs.pad_height * 1.5),
                                        eng_int(width), eng_int(gs.pad_height));
        if (gs.pad_flash > 0 && g.last_gem_colour > -1) {
            eng_draw_sprite_frame_rotated(0, eng_int(g.last_gem_colour - 1), eng_int(g.last_gem_x),
                                          eng_int(g.last_gem_y + (25 - gs.pad_flash) * 0.1), g.last_gem_angle,
                                          gs.pad_flash / 75 + 1);
        }
    }
}
