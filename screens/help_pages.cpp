// The help pager of mode 5: previous and next arrows at the bottom corners,
// the body and title of the current page, a row of five page dots, and the
// "HELP" header with the back button at the top.
//
// The arrows move between pages 0 (AIM) and 4 (ABOUT). Page 5, the hi-score
// page, stands in the page table but no arrow leads to it. A page turn is
// immediate and brings a new background; the back button starts a 35-frame
// fade of the header only, after which the title menu returns. While that
// fade runs, the buttons ignore the pointer.
#include <string>

#include "engine/engine.h"
#include "game/game.h"

namespace {

struct HelpPage {
    const char* title;
    double title_x;
    void (*body)();
};

void draw_aim_page_with_demo() {
    draw_help_aim_page();
    draw_help_gem_demo();
}

const HelpPage kPages[] = {
    {"AIM", 205, draw_aim_page_with_demo},   {"PADS", 190, draw_help_pads_page},
    {"POWER-UPS", 130, draw_powerup_legend}, {"SETTINGS", 140, draw_settings_help},
    {"ABOUT", 180, draw_about_page},         {"HI-SCORES", 130, draw_hiscores_page},
};
const int kLastArrowPage = 4;  // the arrows never lead to the hi-score page

void play_menu_sound() {
    eng_sound_play(36, 0, game_state().sound_volume);
}

bool uses_mouse(const std::string& platform_name) {
    return platform_name == "WIN32" || platform_name == "MACOSX";
}

// An arrow or the back button: reacts only while no close fade runs; a click
// runs `on_click`, a held button shows the highlight under it.
template <typename OnClick>
void run_button(bool in_hot_area, double x, double y, double picture, OnClick on_click) {
    const PointerState& p = pointer(0);
    const bool live = in_hot_area && g.screen_timer == 0;
    if (live && released_this_frame(p)) on_click();
    if (live && p.left_down != 0) eng_draw_sprite(33, eng_int(x), eng_int(y));
    eng_draw_sprite_frame(3, eng_int(picture), eng_int(x), eng_int(y));
}

void turn_page(double step) {
    g.help_page += step;
    choose_background();
    play_menu_sound();
}

void draw_page_dots() {
    for (int k = 0; k <= kLastArrowPage; ++k) {
        const EngineInt x = 210 + 15 * k;
        if (k == g.help_page) {
            eng_fill_rect(x, 310, 5, 5, 0xFFFFFF);
        } else {
            eng_draw_line(x, 310, x + 5, 310, 0xFFFFFF);
            eng_draw_line(x, 315, x + 5, 315, 0xFFFFFF);
            eng_draw_line(x, 310, x, 315, 0xFFFFFF);
            eng_draw_line(x + 5, 310, x + 5, 315, 0xFFFFFF);
        }
    }
}

}  // namespace

void run_help_pages() {
    const PlatformProfile& pf = platform_profile();
    const double w = pf.screen_width, h = pf.screen_height;
    const PointerState& p = pointer(0);

    g.text_alpha = 0;
    apply_alpha();

    // The previous arrow reacts from the very screen edge, though it is drawn
    // from x 5.
    if (g.help_page > 0) run_button(p.x < 45 && p.y > h - 45, 5, h - 45, 4, [] { turn_page(-1); });
    // Tested with the page the previous arrow may just have changed.
    if (g.help_page < kLastArrowPage)
        run_button(w - 45 < p.x && p.x < w - 5 && p.y > h - 45, w - 45, h - 45, 5, [] { turn_page(+1); });

    const int page = static_cast<int>(g.help_page);
    const bool known_page = g.help_page == page && page >= 0 && page <= 5;
    if (known_page) {
        kPages[page].body();
        eng_select_font(2);
        draw_shadowed_text(kPages[page].title, kPages[page].title_x, 60);
    }

    draw_page_dots();
}

void update_help_header() {
    const PlatformProfile& pf = platform_profile();
    const double w = pf.screen_width;
    const PointerState& p = pointer(0);

    // Only the header fades while the pager closes; at timer 0 it is drawn
    // at the normal opacity, with its shadow.
    g.text_alpha = g.screen_timer != 0 ? g.screen_timer / -50 : 0;
    apply_alpha();
    eng_select_font(4);
    draw_shadowed_text("HELP", 175, 10);

    run_button(w - 45 < p.x && p.x < w - 5 && p.y < 45, w - 45, 5, 0, [] {
        g.screen_timer = 35;
        play_menu_sound();
    });

    if (g.screen_timer > 1)
        g.screen_timer -= 1;
    else if (g.screen_timer == 1)
        g.game_mode = MODE_TITLE;  // the timer stays at 1 until a screen sets it again
}

void draw_help_aim_page() {
    // The pad stack sways between x 110 and 310, a full cycle every 14.4 s.
    const double x = 210 + 100 * eng_sin_deg(eng_elapsed_ms() / 40);
    for (int c = 0; c <= 5; ++c) eng_draw_sprite_frame(1, 0, eng_int(x), 230 + 12 * c);

    eng_select_font(6);
    draw_shadowed_text("Slide the catch pads from", 105, 130);
    draw_shadowed_text("side to side to catch the gems.", 75, 150);
    if (uses_mouse(platform_profile().platform_name))
        draw_shadowed_text(" Right mouse button to pause. ", 80, 180);
    else
        draw_shadowed_text("Multi tap the screen to pause.", 80, 180);
}

void draw_help_gem_demo() {
    // Follows the background's scroll: while it runs through the J-th fifth
    // of the screen height, gem J slides down that fifth; gem 5 never moves.
    const double h = platform_profile().screen_height;
    const double y_scroll = g.background_y;
    double j = 4;
    if (y_scroll < 0.2 * h)
        j = 0;
    else if (y_scroll < 0.4 * h)
        j = 1;
    else if (y_scroll < 0.6 * h)
        j = 2;
    else if (y_scroll < 0.8 * h)
        j = 3;
    for (int b = 0; b <= 5; ++b) {
        const double y = b == j ? 100 + y_scroll - 0.2 * h * j : 100;
        eng_draw_sprite_frame(0, b, 110 + 50 * b, eng_int(y));
    }
}

void draw_help_pads_page() {
    // The top pad blinks: 720 ms shown, 720 ms hidden.
    const bool top_hidden = eng_sin_deg(eng_elapsed_ms() * 0.25) < 0;
    for (int c = 0; c <= 5; ++c) {
        if (c == 0 && top_hidden) continue;
        eng_draw_sprite_frame_rotated(1, 0, 225, 180 + 20 * c, 0, 1.5);
    }

    eng_select_font(6);
    draw_shadowed_text("Complete a level to gain a pad.", 70, 100);
    draw_shadowed_text("Miss a gem; pad lost.", 125, 120);
    draw_shadowed_text("Lose a bat; level streak lost.", 80, 140);
}

void draw_powerup_legend() {
    // The pictures follow the power-up types: WIDE, NARROW, FASTER, SLOWER,
    // bonus points, CLEAR.
    static const char* const texts[6] = {
        "Pad becomes wide",        "Pad becomes narrow", "Increases falling speed",
        "Decreases falling speed", "Bonus points",       "Clear all falling"};
    eng_select_font(6);
    for (int k = 0; k <= 5; ++k) {
        eng_draw_sprite_frame_rotated(4, k, 70, 100 + 30 * k, 0, 0.5);
        draw_shadowed_text(texts[k], 160, 110 + 30 * k);
    }
}

void draw_settings_help() {
    // The two short names are padded with a blank to line up with the others.
    static const char* const rows[6][2] = {
        {"SOUND", "Sound effects volume"}, {"MUSIC", "Background music volume"},
        {"LEVEL", "Start level"},          {" PADS", "Start pad lives"},
        {" ROWS", "Start gem rows"},       {"SCORE", "Local or online hi-scores."},
    };
    // The SCORE row only exists where online hi-scores do.
    const int last = g.online_enabled != 0 ? 5 : 4;
    eng_select_font(6);
    for (int k = 0; k <= last; ++k) {
        draw_shadowed_text(rows[k][0], 80, 110 + 30 * k);
        eng_draw_text(rows[k][1], 160, 110 + 30 * k);
    }
}
