// The title menu: START (with the LEVEL line above it), SETTINGS, HELP and
// the social strip in a centre panel, four difficulty preset boxes in the
// corners, and the circling two-colour logo.
//
// The menu only records a choice and starts the fade; the main loop acts on
// the choice when the fade has run out. Every hot area is strict on all four
// sides, and the preset hot areas deliberately reach past the left and upper
// boxes' drawings (the left boxes react up to x 95, the upper ones down to
// y 230), as they always have.
#include <cstring>

#include "engine/engine.h"
#include "game/game.h"

namespace {

void set_opacity(double v) {
    g.text_alpha = v;
    apply_alpha();
}


// The four items; the fourth label is never drawn, its length only sizes the
// social item's hot strip.
const char* const kItemLabels[5] = {"", "START", "SETTINGS", "HELP", "COMMUNITY"};

struct PresetBox {
    const char* label;
    double label_x, label_y;
    double panel_x, panel_y;
    double start_level;
};
// Box n sets `preset` n; the order 1..4 is upper left, lower left, upper
// right, lower right.
const PresetBox kPresetBoxes[5] = {
    {"", 0, 0, 0, 0, 0},
    {"SOFT", 27, 178, 15, 150, 1},
    {"MILD", 27, 273, 15, 245, 50},
    {"EASY", 407, 178, 395, 150, 25},
    {"FAST", 407, 273, 395, 245, 75},
};
// Labels are drawn in reading order, not box order.
const int kLabelOrder[4] = {1, 3, 2, 4};

// The preset box (1..4) whose hot area holds the point, else 0.
int preset_box_at(double x, double y) {
    int column;  // 0 left, 1 right
    if (15 < x && x < 95)
        column = 0;
    else if (395 < x && x < 465)
        column = 1;
    else
        return 0;
    int row;  // 0 upper, 1 lower
    if (150 < y && y < 230)
        row = 0;
    else if (245 < y && y < 315)
        row = 1;
    else
        return 0;
    return 1 + row + 2 * column;
}

}  // namespace

void run_title_menu() {
    const PlatformProfile& profile = platform_profile();
    const PointerState p = pointer(0);
    SettingsSet& settings = active_settings();
    const double width = profile.screen_width;

    // Logo banner.
    set_opacity(-0.5);
    eng_fill_rect(15, 1, eng_int(width - 30), 145, 0x808080);
    const EngineInt right = eng_int(width - 15);
    eng_draw_line(15, 1, right, 1, 0xFFFFFF);
    eng_draw_line(15, 146, right, 146, 0xFFFFFF);
    eng_draw_line(15, 1, 15, 146, 0xFFFFFF);
    eng_draw_line(right, 1, right, 146, 0xFFFFFF);

    // Centre panel; it leaves the opacity at 0.
    draw_panel(90, 150, 302, 165, -0.15);

    for (int i = 1; i <= 4; ++i) {
        const double n = static_cast<double>(std::strlen(kItemLabels[i]));
        const double x = 243 - 16.5 * n;
        double y = 140 + 35 * i;
        const bool inside = x < p.x && p.x < x + 33 * n && y < p.y && p.y < y + 35;
        // Items ignore the pointer while a choice is fading out.
        if (g.menu_fade == 0 && inside) {
            if (released_this_frame(p)) {
                g.menu_choice = i;
                g.menu_fade = 100;
                play_effect(36);
            } else if (p.left_down == 1) {
                y -= 3;  // pressed look
            }
        }
        if (i == 1) {
            eng_select_font(6);
            draw_shadowed_text("LEVEL: " + eng_format_fixed(2, 0, settings.start_level), x + 30, y - 20);
        }
        if (i <= 3) {
            eng_select_font(4);
            if (g.menu_choice == 0) {
                draw_shadowed_text(kItemLabels[i], x, y);
            } else {
                const double saved = g.draw_alpha;
                set_opacity(g.menu_choice == i ? 0 : -0.4);
                draw_shadowed_text(kItemLabels[i], x, y);
                set_opacity(saved);
            }
        } else if (profile.platform_name != "WIN32") {
            // The social item has a picture only where a social service exists;
            // on the desktop its strip stays blank but still reacts.
            const double saved = g.draw_alpha;
            set_opacity(0.9);
            eng_draw_sprite(43, 190, eng_int(y + 5));
            set_opacity(saved);
        }
    }

    // Box shades: entry 0 belongs to no box, so a hand-edited preset outside
    // 1..4 simply shows no box as chosen.
    double shades[5] = {-0.15, -0.15, -0.15, -0.15, -0.15};
    const EngineInt chosen = eng_int(settings.preset);
    if (chosen >= 1 && chosen <= 4) shades[chosen] = -0.25;

    // Presets stay live during the fade: only the items wait for it.
    const int box = preset_box_at(p.x, p.y);
    if (box != 0) {
        if (p.left_down == 1) {
            shades[box] = -0.5;
        } else if (released_this_frame(p)) {
            settings.preset = box;
            settings.start_level = kPresetBoxes[box].start_level;
            play_effect(56);
        }
    }

    for (int b = 1; b <= 4; ++b)
        draw_panel(kPresetBoxes[b].panel_x, kPresetBoxes[b].panel_y, 70, 70, shades[b]);

    set_opacity(0);
    eng_select_font(6);
    for (int b : kLabelOrder) {
        set_opacity(-0.75);
        eng_draw_text(kPresetBoxes[b].label, eng_int(kPresetBoxes[b].label_x), eng_int(kPresetBoxes[b].label_y));
    }

    game_state().level = settings.start_level - 1;
    save_settings();
}

void draw_title_logo() {
    set_opacity(-0.4);
    const double t = eng_elapsed_ms() / 30;  // degrees: one turn every 10.8 s
    const double dx = 4 * eng_cos_deg(t);
    const double dy = 4 * eng_sin_deg(t);
    eng_select_font(3);
    draw_shadowed_text("TOVALEN", 110 + dx, 55 + dy);  // red, no shadow at -0.4
    set_opacity(0);
    eng_select_font(4);
    draw_shadowed_text("TOVALEN", 110 - dx, 55 - dy);  // green over it, with shadow
}
