// The screen between levels: the next level's number, a panel of bonus, pads,
// streak and score, and a column of pads counting in one at a time. Its length
// is the screen_timer it is entered with: 500 after a completed level, 100
// after a lost pad (all pads at once, silent), 0 for a new game (no panel).
#include "game/game.h"

namespace {

void set_opacity(double a) {
    g.text_alpha = a;
    apply_alpha();
}

void draw_intro_pad(double frame, EngineInt d) {
    const GameState& gs = game_state();
    eng_draw_sprite_frame_stretched(1, eng_int(frame), 380, eng_int(210 - d * gs.pad_height * 2.5),
                                    eng_int(gs.pad_unit_width * 2), eng_int(gs.pad_height * 1.4));
}

void hand_over_to_play() {
    g.game_mode = MODE_PLAY;
    begin_level(1);
    choose_background();
    switch_music(1);
}

}  // namespace

void run_level_intro() {
    GameState& gs = game_state();
    const PointerState& p0 = pointer(0);

    g.screen_timer = g.screen_timer - 1;
    if (released_this_frame(p0)) g.screen_timer = 0;  // a click skips
    if (!(g.screen_timer > 0)) {
        hand_over_to_play();
        return;
    }

    const double t = g.screen_timer;
    const EngineInt ti = eng_int(t);
    const double w = platform_profile().screen_width;

    set_opacity(-0.5);
    eng_select_font(3);
    draw_shadowed_text("LEVEL " + eng_format_fixed(2, 0, gs.level + 1), 110, 20);

    eng_select_font(2);
    eng_fill_rect(20, 60, eng_int(w - 40), 190, 0x808080);
    eng_draw_line(20, 60, eng_int(w - 20), 60, 0);
    eng_draw_line(20, 250, eng_int(w - 20), 250, 0);
    eng_draw_line(20, 60, 20, 250, 0);
    eng_draw_line(eng_int(w - 20), 60, eng_int(w - 20), 250, 0);

    set_opacity(0);
    draw_shadowed_text("BONUS  " + eng_format_fixed(5, 0, gs.bonus), 40, 80);
    draw_shadowed_text("PADS   " + eng_format_fixed(5, 0, gs.pads), 40, 120);
    draw_shadowed_text("STREAK " + eng_format_fixed(5, 0, gs.streak), 40, 160);
    draw_shadowed_text("SCORE  " + eng_format_fixed(5, 0, gs.score), 40, 200);

    // The empty column: one faint pad for each pad the game started with.
    set_opacity(-0.4);
    const double start_pads = active_settings().start_pads;
    for (EngineInt d = 0; d <= start_pads - 1; ++d) draw_intro_pad(0, d);

    // The live column counts in one pad every 10 frames; the newest one
    // flashes, and a pad gained by the level just done blinks.
    set_opacity(0);
    const double k = eng_int((501 - t) / 10);
    for (EngineInt d = 0; d <= gs.pads - 1; ++d) {
        if (!(d <= k - 1)) continue;
        if (d < k - 1) {
            gs.pad_frame = 0;
        } else {
            gs.pad_flash = gs.pad_flash + 1;
            if (gs.pad_flash == 2) {
                gs.pad_flash = 0;
                gs.pad_frame = gs.pad_frame == 0 ? 1 : 0;
            }
        }
        if (d == gs.pads - 1 && gs.pad_gained == 1 && eng_int_remainder(ti, 10) <= 2) continue;
        draw_intro_pad(gs.pad_frame, d);
    }

    if (eng_int_remainder(ti, 10) == 0) {
        const double counted = eng_int((501 - t) / 10);
        if (gs.pads >= counted) eng_sound_play(37, 0, gs.sound_volume);
        if (counted == gs.pads && gs.pad_gained == 1) eng_sound_play(40, 0, gs.sound_volume);
    }
}
