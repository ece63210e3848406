// The "HI-SCORE NAME" screen: the player types a name of up to ten letters
// on an on-screen keyboard with the mouse, then files it with the finished
// game's score (OK, top right) or drops it (cancel, top left). Both fade the
// screen out over 35 frames and return to a fresh title screen.
//
// The keyboard can type only the capital letters A to Z and the space, so a
// filed name never holds anything that could break the hi-score file or the
// server's request ("=", "[", line breaks, control characters).
//
// Keys act on the release of the button: the key under the pointer at the
// release is the one typed, wherever the press began. Two quirks we keep:
// the keyboard watches no timer, so keys still type during the closing fade
// (the new game that follows blanks the cells again), and an eleventh key
// overwrites cell 10 rather than being refused.
#include <string>

#include "engine/engine.h"
#include "game/game.h"

namespace {

constexpr double kNameLength = 10;
constexpr double kCloseFrames = 35;

// The keyboard's hot cells, row by row, column t = 0 to 10: a letter types
// itself, '_' is the space bar, '<' is delete and '.' holds no key. Row r is
// hot for pointer heights strictly between 163 + 40 r and 198 + 40 r.
const char* const kKeyRows[4] = {
    "QWERTYUIOP.",
    ".ASDFGHJKL.",
    "..ZXCVBNM..",
    "..______.<.",
};
constexpr EngineInt kKeyColumns = 11;

// The grey that pulses around the cell being typed and around OK once the
// name is full: one cycle every 1800 ms.
EngineInt pulsing_grey() {
    const EngineInt v = eng_int(eng_sin_deg(eng_elapsed_ms() / 5) * 128 + 128) & 255;
    return v * 0x010101;
}

// The column of the pointer in row r: rows 1 to 3 sit half a key to the
// left of the top row.
EngineInt column_at(EngineInt r, double x) {
    return r == 0 ? eng_int(x / 47) : eng_int((x + 24) / 47);
}

// The key of cell t in row r, '.' when there is none (also past the right
// edge, on a screen wider than the keyboard).
char key_at(EngineInt r, EngineInt t) {
    if (t < 0 || t >= kKeyColumns) return '.';
    return kKeyRows[r][t];
}

void type_key(char key) {
    if (key == '<') {
        // Delete blanks the cell under the cursor and the one before it, and
        // steps back; at the first cell there is nothing to delete.
        if (g.name_cursor > 1) {
            g.name_letters.at(eng_int(g.name_cursor)) = " ";
            g.name_cursor -= 1;
            g.name_letters.at(eng_int(g.name_cursor)) = " ";
        }
        return;
    }
    g.name_letters.at(eng_int(g.name_cursor)) = key == '_' ? std::string(" ") : std::string(1, key);
    if (g.name_cursor < kNameLength) g.name_cursor += 1;
}

// One of the two top buttons: pressed look while held inside, the close
// starts at a release inside. Gives true when it was released this frame.
bool run_corner_button(double left, EngineInt picture) {
    const PointerState& p = pointer(0);
    bool released = false;
    if (g.screen_timer == 0 && p.x > left && p.x < left + 40 && p.y < 45) {
        if (p.left_down == 1) eng_draw_sprite(33, eng_int(left), 5);
        if (released_this_frame(p)) {
            g.screen_timer = kCloseFrames;
            play_effect(36);
            released = true;
        }
    }
    eng_draw_sprite_frame(3, picture, eng_int(left), 5);
    return released;
}

}  // namespace

void run_name_entry() {
    const PlatformProfile& profile = platform_profile();
    const double width = profile.screen_width;

    // The whole screen fades out with the close countdown.
    g.text_alpha = g.screen_timer != 0 ? g.screen_timer / -50 : 0;
    apply_alpha();

    run_corner_button(5, 1);  // cancel files nothing
    if (run_corner_button(width - 45, 0)) commit_hiscore_name();

    // A full name is a hint to press OK.
    if (g.name_cursor == kNameLength) draw_box_outline(width - 50, 2, 48, 40, pulsing_grey());

    eng_select_font(2);
    draw_shadowed_text("HI-SCORE NAME", 80, 10);

    if (g.online_enabled != 0) {
        eng_select_font(3);
        if (active_settings().hiscore_type == 0)
            draw_shadowed_text("LOCAL CHARTS", 45, 45);
        else
            draw_shadowed_text("ONLINE CHARTS", 25, 45);
    }

    eng_select_font(4);
    for (EngineInt cell = 1; cell <= kNameLength; ++cell) {
        draw_shadowed_text(g.name_letters.at(cell), 33 * cell + 42, 90);
        const EngineInt colour = cell == g.name_cursor ? pulsing_grey() : 0;
        draw_box_outline(33 * cell + 40, 85, 32, 45, colour);
    }

    update_name_keyboard();

    if (g.screen_timer > 1) {
        g.screen_timer -= 1;
    } else if (g.screen_timer == 1) {
        g.game_mode = MODE_TITLE;
        game_state().score = 0;
        reset_game();  // blanks the cells, cursor back to 1
        begin_level(0);
    }
}

void update_name_keyboard() {
    const PlatformProfile& profile = platform_profile();

    // The keyboard slides in from below after the game over, and down out of
    // view during the closing fade.
    double offset = 0;
    if (g.game_over_countdown > 0) {
        g.game_over_countdown -= 1;
        // A countdown that was not a whole number would step past 0 and
        // leave the keyboard dead for good: it ends at 0.
        if (g.game_over_countdown < 0) g.game_over_countdown = 0;
        offset = g.game_over_countdown / 25 * 160;
    }
    if (g.screen_timer > 0) offset = (kCloseFrames - g.screen_timer) / kCloseFrames * 180;

    // The keyboard picture is the one thing drawn fully opaque.
    eng_set_blend(0);
    eng_draw_sprite(31, 0, eng_int(profile.screen_height - 161 + offset));

    if (g.game_over_countdown != 0) return;  // still sliding in: no typing

    const PointerState& p = pointer(0);
    for (EngineInt r = 0; r <= 3; ++r) {
        if (!(p.y > 163 + 40 * r && p.y < 198 + 40 * r)) continue;
        const EngineInt t = column_at(r, p.x);
        const char key = key_at(r, t);
        if (key == '.') continue;

        if (p.left_down == 1) {
            if (p.prev_left_down == 0) play_effect(38);  // the click sounds at the press
            g.text_alpha = g.draw_alpha = -0.35;
            eng_set_blend(-0.35);
            if (r == 0)
                eng_draw_sprite(33, 47 * t + 12, 163);
            else
                eng_draw_sprite(33, 47 * t - 12, 163 + 40 * r);
        } else if (released_this_frame(p)) {
            type_key(key);  // the letter is typed at the release
        }
    }
}
