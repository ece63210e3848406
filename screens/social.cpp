// The local stand-in for the phone editions' social-gaming service: each
// operation answers by recording a short message, kind and display time.
// It keeps no connection and stores nothing (the key and secret it is
// handed are not even kept).
#include "engine/engine.h"
#include "game/game.h"

namespace {

enum MessageKind { KIND_DASHBOARD = 1, KIND_SCORE = 2, KIND_ACHIEVEMENT = 3, KIND_OPEN = 4 };

void record_message(const EngineString& text, double kind) {
    g.social_message = text;
    g.social_message_kind = kind;
    g.social_message_timer = 500;
}

}  // namespace

void social_open(const std::string&, const std::string&, const std::string&, double) {
    record_message("OPEN", KIND_OPEN);
}

void social_open_dashboard() { record_message("DASHBOARD", KIND_DASHBOARD); }

void social_unlock_achievement(double id) {
    record_message(eng_string_concat_text_number("ACHIEVEMENT ID: ", id), KIND_ACHIEVEMENT);
}

void social_submit_score(const std::string&, EngineInt score) {
    record_message(eng_string_concat_text_int("HIGHSCORE: ", score), KIND_SCORE);
}

// The phone service polls its connection here; the substitute only counts.
void social_update(double) { g.social_ticks += 1; }

EngineInt social_stub_true() { return 1; }

double social_stub_false() { return 0; }

// No screen calls it: the messages are recorded and never shown.
void draw_social_message() {
    if (g.social_message_timer > 0) {
        eng_select_font(0);
        g.social_message_timer -= 1;
        eng_fill_rect(160, 90, 160, 40, 0x008000);
        eng_draw_text(g.social_message, 170, 100);
    }
}
