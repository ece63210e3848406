// The game-over screen: the logo, "GAME OVER" fading in as the countdown
// runs down, the final score and (on the desktop) the store button. The main
// loop lowers the countdown before each call and draws this screen once more
// on the frame on which the game ends.
#include "engine/engine.h"
#include "game/game.h"

void draw_game_over() {
    draw_title_logo();

    // From 0.003 on the first frame to 1 on the last: the text grows firmer
    // as the countdown runs out.
    eng_select_font(3);
    g.text_alpha = (100 - g.game_over_countdown) / -100;
    apply_alpha();
    draw_shadowed_text("GAME OVER", 95, 150);

    eng_select_font(2);
    g.text_alpha = 0;
    apply_alpha();
    // Six places; a longer score shows whole.
    draw_shadowed_text("SCORE: " + eng_format_fixed(6, 0, game_state().score), 80, 200);

    draw_store_button();
}
