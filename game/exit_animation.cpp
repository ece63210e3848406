// The way out: the splash picture shrinks into the middle of the screen over
// 21 frames, then the program ends, opening the web site or the phone
// edition's store page on the way (the about page's website button and the
// store buttons set `exit_action` and enter this mode).
//
// The animation takes no input; the engine's own quit keys still work inside
// its frame ends. Both holds block the only thread for half a second, as the
// farewell is meant to be seen.
#include "engine/engine.h"
#include "game/game.h"

const std::string store_page_url = TOVALEN_STORE_URL;

void run_exit_animation() {
    const PlatformProfile& p = platform_profile();
    const double w = p.screen_width;
    const double h = p.screen_height;

    // Additive blending at the picture's share of the screen: it fades as it
    // shrinks. The last frame asks for 0, which goes out as -0.85.
    const double t = g.screen_timer / 20;
    g.text_alpha = t;
    apply_alpha();
    eng_draw_sprite_stretched(39, eng_int(w / 2 - t * w / 2), eng_int(h / 2 - t * h / 2), eng_int(t * w),
                              eng_int(t * h));

    // The full-size picture is presented at once and held; the main loop's
    // frame end after it presents an empty frame before the shrinking starts.
    if (g.screen_timer == 20) {
        eng_end_frame();
        eng_sleep_ms(500);
    }

    if (g.screen_timer != 0) {
        g.screen_timer -= 1;
        return;
    }

    eng_end_frame();
    eng_sleep_ms(500);
    const double action = game_state().exit_action;
    if (action == 1) {
        // Built now, from the Server setting as it stands; the engine opens
        // only web addresses, whatever the setting holds.
        eng_open_url_and_quit(std::string("http://") + active_settings().server);
    } else if (action == 2) {
        eng_open_url_and_quit(store_page_url);
    }
    eng_quit();
}
