// The about page (help page 4: name, version, maker and the website button)
// and the store button that it shares with the game-over screen. Both buttons
// lead out of the game through the exit animation.
//
// The buttons' hot areas are not their drawn boxes, as they always have been:
// they react from 10 pixels left of the box (x 85, strict) to 15 pixels short
// of its right side (x 380, strict).
#include "engine/engine.h"
#include "game/game.h"

namespace {

struct ExitButton {
    double top;      // the drawn box spans x 95..395, top..top + 30
    double hot_top;  // strict: hot_top < y < hot_bottom
    double hot_bottom;
    double exit_action;  // what the exit animation opens at its end
};
const ExitButton kWebsiteButton = {190, 190, 220, 1};
const ExitButton kStoreButton = {240, 240, 270, 2};

// Shades the button by pointer 0 and, on a release inside its hot area,
// starts the exit animation from the next frame; then draws the framed box at
// the opacity in force (opaque on the frame of the click).
void run_exit_button(const ExitButton& b) {
    const PointerState& p = pointer(0);
    const bool hot = 85 < p.x && p.x < 380 && b.hot_top < p.y && p.y < b.hot_bottom;
    double shade = 0;
    if (hot) {
        if (p.left_down == 1) {
            shade = 0x404040;
        } else if (released_this_frame(p)) {
            shade = 0x202020;
            g.game_mode = MODE_EXIT;
            g.screen_timer = 20;
            game_state().exit_action = b.exit_action;
            switch_music(0);
            eng_set_blend(0);
        } else {
            shade = 0x101010;
        }
    }
    const EngineInt top = eng_int(b.top);
    eng_fill_rect(95, top, 300, 30, eng_int(shade));
    eng_draw_line(95, top, 395, top, 0xFFFFFF);
    eng_draw_line(95, top + 30, 395, top + 30, 0xFFFFFF);
    eng_draw_line(95, top, 95, top + 30, 0xFFFFFF);
    eng_draw_line(395, top, 395, top + 30, 0xFFFFFF);
}

}  // namespace

void draw_about_page() {
    run_exit_button(kWebsiteButton);

    eng_select_font(6);
    draw_shadowed_text("TOVALEN", 195, 110);
    draw_shadowed_text("Version 1.2", 180, 130);
    draw_shadowed_text("Built by Team Tovalen", 125, 150);

    // No shadow: the line goes out at the opacity the maker's line left.
    const std::string& name = platform_profile().platform_name;
    if (eng_string_equals_text(name, "WIN32") || eng_string_equals_text(name, "MACOSX"))
        eng_draw_text("Click to visit the website", 105, 170);
    else
        eng_draw_text("Tap to visit the website", 115, 170);

    draw_shadowed_text(active_settings().server, 145, 195);

    draw_store_button();
}

void draw_store_button() {
    // Only the desktop edition points to the phone edition's store page.
    if (!eng_string_equals_text(platform_profile().platform_name, "WIN32")) return;
    run_exit_button(kStoreButton);
    eng_select_font(6);
    draw_shadowed_text("GET THE IPHONE VERSION", 125, 247);
}
