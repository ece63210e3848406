// The background of every frame outside mode 8, and the game's opacity
// convention: a requested opacity of 0 is the normal one of text, sent to
// the engine as -0.85; only 0 and -0.9 give text a drop shadow.
#include "engine/engine.h"
#include "game/game.h"

namespace {

const EngineInt background_colours[7] = {0x000080, 0x008000, 0x800000, 0x004080,
                                         0x808000, 0x800040, 0x000080};

// The blend value that the engine gets for a requested opacity.
double engine_opacity(double requested) { return requested == 0 ? -0.85 : requested; }

}  // namespace

void choose_background() {
    EngineInt n = eng_random_int(6);
    while (n == g.background_colour_index) n = eng_random_int(6);
    g.background_colour_index = n;
    g.background_colour = background_colours[n];
    g.background_sprite = eng_random_int(14) + 6;
}

void draw_background() {
    const PlatformProfile& p = platform_profile();
    eng_set_blend(0);
    eng_fill_rect(0, 0, eng_int(p.screen_width), eng_int(p.screen_height), eng_int(g.background_colour));

    // Whatever a screen draws before it sets its own opacity comes out faint.
    g.text_alpha = g.draw_alpha = -0.1;
    eng_set_blend(-0.1);

    g.background_sway = eng_sin_deg(eng_elapsed_ms() / 45) * 80;
    const GameState& gs = game_state();
    g.background_y += gs.started == 1 ? gs.level * 0.005 : 0.25;
    if (g.background_y > p.screen_height) g.background_y = 0;

    // Seven copies one screen (plus a pixel) apart cover the screen whatever
    // the scroll and sway.
    const double w = p.screen_width, h = p.screen_height;
    const double s = g.background_sway, y = g.background_y;
    const double places[7][2] = {{s, y},
                                 {s - w - 1, y},
                                 {s + w + 1, y},
                                 {s - w - 1, y - h - 1},
                                 {s - w - 1, y + h + 1},
                                 {s, y - h - 1},
                                 {s + w + 1, y - h - 1}};
    const EngineInt sprite = eng_int(g.background_sprite);
    for (const auto& place : places) eng_draw_sprite(sprite, eng_int(place[0]), eng_int(place[1]));
}

void apply_alpha() {
    g.draw_alpha = g.text_alpha;
    eng_set_blend(engine_opacity(g.text_alpha));
}

void draw_shadowed_text(const std::string& text, double x, double y) {
    const double t = g.text_alpha;
    const double d = g.draw_alpha;
    if (t == -0.9 || t == 0) {
        g.text_alpha = g.draw_alpha = -0.3;
        eng_set_blend(-0.3);
        eng_draw_text(text, eng_int(x + 3), eng_int(y + 3));
    }
    g.text_alpha = g.draw_alpha = t;
    eng_set_blend(engine_opacity(t));
    eng_draw_text(text, eng_int(x), eng_int(y));
    g.draw_alpha = d;
}

void draw_text_at_alpha(const std::string& text, double x, double y, double shadow, double alpha) {
    g.text_alpha = g.draw_alpha = alpha;
    eng_set_blend(engine_opacity(alpha));
    if (shadow != 0)
        draw_shadowed_text(std::string(text), x, y);
    else
        eng_draw_text(text, eng_int(x), eng_int(y));
}
