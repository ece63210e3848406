// The settings panel (from the title menu's SETTINGS) and its pause-menu form
// (from the pause trigger in play): one procedure, run once per frame in
// mode 4, chooses the form by `paused`.
//
// Each row has a "-" and a "+" button. A press only sounds (38 when the value
// can move that way, 39 at the limit); the release makes the step; holding
// steps every 8 frames. A step clamps only on its own side, so a value that a
// hand-edited file put outside the range is shown as it is and comes into
// range only by a step toward the range. The "-" box also covers the value
// box, and neighbouring rows share the pointer line y + 39 of the upper row,
// so a click there steps both rows: both are long-standing quirks we keep.
//
// The close button tests whether the hi-score server answers, fades the
// contents out over 35 frames, then saves and leaves: to the title menu with
// a new game, back to paused play, or (pause menu, QUIT = YES) to the title.
#include <string>

#include "engine/engine.h"
#include "game/game.h"

namespace {

enum RowKind { ROW_SOUND, ROW_MUSIC, ROW_LEVEL, ROW_PADS, ROW_ROWS, ROW_SCORE, ROW_QUIT };

struct Row {
    RowKind kind;
    const char* label;
    double step, min, max;
};

const Row kRows[] = {
    {ROW_SOUND, "SOUND", 1, 0, 100}, {ROW_MUSIC, "MUSIC", 1, 0, 100}, {ROW_LEVEL, "LEVEL", 1, 1, 100},
    {ROW_PADS, "PADS", 1, 2, 6},     {ROW_ROWS, "ROWS", 1, 2, 6},     {ROW_SCORE, "SCORE", 10, 0, 10},
    {ROW_QUIT, "QUIT", 10, 0, 10},
};

bool held(const PointerState& p) { return p.left_down == 1 && p.prev_left_down == 1; }


double working_value(RowKind kind) {
    GameState& gs = game_state();
    SettingsSet& s = active_settings();
    switch (kind) {
        case ROW_SOUND: return gs.sound_volume * 100;
        case ROW_MUSIC: return gs.music_volume * 100;
        case ROW_LEVEL: return s.start_level;
        case ROW_PADS: return s.start_pads;
        case ROW_ROWS: return s.start_rows;
        case ROW_SCORE: return s.hiscore_type;
        case ROW_QUIT: return gs.quit_choice;
    }
    return 0;
}

void store_value(RowKind kind, double value) {
    GameState& gs = game_state();
    SettingsSet& s = active_settings();
    switch (kind) {
        case ROW_SOUND: gs.sound_volume = value / 100; break;  // heard at the next effect
        case ROW_MUSIC:
            // The music is heard at once, so its volume goes to the engine as
            // soon as it changes.
            if (value / 100 != gs.music_volume) {
                gs.music_volume = value / 100;
                eng_music_set_volume(gs.music_volume);
            }
            break;
        case ROW_LEVEL: s.start_level = value; break;
        case ROW_PADS: s.start_pads = value; break;
        case ROW_ROWS: s.start_rows = value; break;
        case ROW_SCORE: s.hiscore_type = value; break;
        case ROW_QUIT: gs.quit_choice = value; break;
    }
}

// One step of a "-" (direction -1) or "+" (+1); true when the step passed the
// limit on its own side and was clamped to it.
bool step_value(double& value, const Row& row, int direction) {
    if (direction < 0) {
        value -= row.step;
        if (value < row.min) {
            value = row.min;
            return true;
        }
    } else {
        value += row.step;
        if (value > row.max) {
            value = row.max;
            return true;
        }
    }
    return false;
}

// One "-" or "+" button of the row whose top is y.
void run_step_button(double& value, const Row& row, int direction, double y) {
    const PointerState& p = pointer(0);
    const double button_x = direction < 0 ? 179 : 404;
    const bool inside = (direction < 0 ? (179 < p.x && p.x < 404) : (404 < p.x && p.x < 444)) &&
                        y - 2 < p.y && p.y < y + 40;
    if (g.screen_timer == 0 && inside) {
        if (pressed_this_frame(p)) {
            g.button_repeat_delay = 8;
            const bool can_move = direction < 0 ? value > row.min : value < row.max;
            play_effect(can_move ? 38 : 39);
        } else if (held(p)) {
            eng_draw_sprite(33, eng_int(button_x), eng_int(y));
            if (g.button_repeat_delay > 0) {
                g.button_repeat_delay -= 1;
                if (g.button_repeat_delay == 0) {
                    g.button_repeat_delay = 8;
                    if (!step_value(value, row, direction)) play_effect(38);
                }
            }
        } else if (released_this_frame(p)) {
            step_value(value, row, direction);
        }
    }
    eng_draw_sprite_frame(3, direction < 0 ? 2 : 3, eng_int(button_x), eng_int(y));
}

// The row's value as shown, and how far left of x 275 it starts.
void shown_form(RowKind kind, double value, std::string& text, double& shift) {
    if (kind == ROW_SCORE) {
        const bool local = value == 0;
        text = local ? "LOCAL" : "ONLINE";
        shift = local ? 20 : 30;
        return;
    }
    if (kind == ROW_QUIT) {
        const bool no = value == 0;
        text = no ? "NO" : "YES";
        shift = no ? -10 : 0;
        return;
    }
    // Volumes show their percentage truncated: 0.29 from the file shows 28,
    // as 0.29 x 100 lies just below 29.
    const double n = (kind == ROW_SOUND || kind == ROW_MUSIC) ? eng_int(value) : value;
    text = eng_format_fixed(3, 0, n);
    shift = n > 99 ? 0 : n > 9 ? 10 : 20;
}

void draw_online_status_box() {
    g.text_alpha = g.draw_alpha = -0.65;
    eng_set_blend(-0.65);
    eng_fill_rect(30, 100, 420, 205, 0x808080);
    eng_draw_line(30, 100, 450, 100, 0);
    eng_draw_line(30, 305, 450, 305, 0);
    eng_draw_line(30, 100, 30, 305, 0);
    eng_draw_line(450, 100, 450, 305, 0);
    g.text_alpha = g.draw_alpha = 0;
    eng_set_blend(-0.85);
    if (g.settings_confirmed != 1) return;
    const bool online = active_settings().hiscore_type == 10;
    if (!online) {
        eng_select_font(3);
        draw_shadowed_text("LOCAL ONLY", 80, 170);
    } else if (game_state().server_reachable == 1) {
        eng_select_font(4);
        draw_shadowed_text("NOW ONLINE", 80, 170);
    } else {
        eng_select_font(3);
        draw_shadowed_text("NO NETWORK", 75, 115);
        draw_shadowed_text("OR", 215, 150);
        draw_shadowed_text("SERVER", 145, 185);
        draw_shadowed_text("OFFLINE", 130, 215);
        eng_select_font(4);
        draw_shadowed_text("LOCAL ONLY", 80, 260);
    }
}

void close_panel() {
    g.screen_timer = 35;
    play_effect(36);
    g.settings_confirmed = 1;
    eng_select_font(2);
    draw_shadowed_text("CONNECTING...", 115, 150);
    // Blocks this frame until the server answers or the engine gives up
    // (at most 3 s; a Server text that is no host name fails at once).
    game_state().server_reachable = is_server_reachable();
}

void run_ending(bool pause_menu) {
    GameState& gs = game_state();
    if (!pause_menu) {
        // Online scores need a server that answered just now.
        if (active_settings().hiscore_type == 10 && gs.server_reachable == 0) active_settings().hiscore_type = 0;
        g.game_mode = MODE_TITLE;
        save_settings();
        reset_game();  // loads the settings, which first writes the saved values to the file
        begin_level(0);
        eng_music_set_volume(game_state().music_volume);
    } else if (gs.quit_choice == 0) {
        save_settings();
        // `paused` stays 1: play waits behind "GET READY" for the next press.
        g.game_mode = MODE_PLAY;
        eng_music_set_volume(gs.music_volume);
    } else {
        save_settings();
        gs.paused = 0;
        gs.quit_choice = 0;
        g.game_mode = MODE_TITLE;
        gs.started = 0;
        // The abandoned game's points must not carry into the next one: every
        // other way back to a new game clears them too.
        gs.score = 0;
        reset_game();
        begin_level(0);
        play_effect(35);
        eng_music_set_volume(game_state().music_volume);
    }
}

}  // namespace

void run_settings_panel() {
    const bool pause_menu = game_state().paused == 1;
    const bool with_score = g.online_enabled != 0;

    // The rows of this form, top to bottom.
    const Row* rows[6];
    int row_count = 0;
    rows[row_count++] = &kRows[ROW_SOUND];
    rows[row_count++] = &kRows[ROW_MUSIC];
    double top, height;
    if (pause_menu) {
        rows[row_count++] = &kRows[ROW_QUIT];
        top = 105;
        height = 145;
    } else {
        rows[row_count++] = &kRows[ROW_LEVEL];
        rows[row_count++] = &kRows[ROW_PADS];
        rows[row_count++] = &kRows[ROW_ROWS];
        if (with_score) {
            rows[row_count++] = &kRows[ROW_SCORE];
            top = 55;
            height = 255;
        } else {
            top = 95;
            height = 215;
        }
    }

    draw_panel(25, top, 430, height, -0.15);

    // The contents fade out with the close countdown.
    const double a = g.screen_timer == 0 ? 0 : g.screen_timer / -50;
    g.text_alpha = a;
    apply_alpha();

    eng_select_font(4);
    draw_shadowed_text("SETTINGS", 113, 5);

    for (int r = 0; r < row_count; ++r) {
        const Row& row = *rows[r];
        const double y = top + 10 + 40 * r;
        double value = working_value(row.kind);
        eng_draw_sprite(30, 220, eng_int(y));
        run_step_button(value, row, -1, y);
        run_step_button(value, row, +1, y);
        eng_select_font(2);
        if (row.kind == ROW_QUIT) {
            draw_shadowed_text(row.label, 55, y);
            eng_select_font(6);
            draw_shadowed_text("TO MENU", 65, y + 25);
        } else {
            draw_shadowed_text(row.label, 40, y + 5);
        }
        std::string text;
        double shift = 0;
        shown_form(row.kind, value, text, shift);
        eng_select_font(1);
        draw_shadowed_text(text, 275 - shift, y + 10);
        store_value(row.kind, value);
    }

    // Close button; it takes input only until the close has started.
    const double width = platform_profile().screen_width;
    const double close_x = width - 45;
    const PointerState& p = pointer(0);
    if (g.screen_timer == 0 && close_x < p.x && p.x < width - 5 && p.y < 45) {
        if (p.left_down == 1) eng_draw_sprite(33, eng_int(close_x), 5);
        if (released_this_frame(p)) close_panel();
    }
    eng_draw_sprite_frame(3, 0, eng_int(close_x), 5);

    if (g.screen_timer > 1) {
        g.screen_timer -= 1;
        if (game_state().started == 0 && g.online_enabled != 0) draw_online_status_box();
    } else if (g.screen_timer == 1) {
        run_ending(pause_menu);
    }
}
