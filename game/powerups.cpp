// Power-ups: now and then one falls down the field; caught by the pad stack it
// widens or narrows the pads, speeds up or slows down the gems, adds bonus
// points or catches every falling gem at once, and shows a fading label. There
// is only ever one: every power-up lives in the same record.
#include "game/game.h"
#include "game/pad_stack.h"

namespace {

enum PowerupType { WIDE = 0, NARROW = 1, FASTER = 2, SLOWER = 3, BONUS = 4, CLEAR = 5, NONE = -1 };
enum PowerupState { FALLING = 0, CAUGHT = 1, FREE = 2 };

Gem& the_powerup() { return g.powerups.at(eng_int(game_state().powerup_slot)); }

void set_opacity(double a) {
    g.text_alpha = a;
    apply_alpha();
}

// One step of the speed factor at this level.
double speed_step() { return game_state().level * 0.02 + 0.2; }

void set_speed_steps(double steps) {
    g.speed_steps = steps;
    game_state().speed_factor = 1 + steps * speed_step();
}

// A chain of fresh draws, the first match deciding; a match whose condition
// fails gives nothing, and the later kinds are not tried.
double choose_type(double& bonus_value) {
    const GameState& gs = game_state();
    if (eng_random_int(4) == 0) return gs.speed_factor < 6 ? FASTER : NONE;
    if (eng_random_int(4) == 1) return gs.speed_factor > 1 ? SLOWER : NONE;
    if (eng_random_int(4) == 2) {
        if (gs.pad_size == 1) return WIDE;
        if (gs.pad_size == 2) return eng_random_int(1) == 0 ? WIDE : NARROW;
        if (gs.pad_size == 3) return NARROW;
        return NONE;
    }
    if (eng_random_int(4) == 3) {
        bonus_value = eng_random_int(8) * 100 + 100;
        return BONUS;
    }
    if (eng_random_int(4) == 4) return CLEAR;
    return NONE;
}

struct Label {
    const char* text;
    double dx;
};
constexpr Label kLabels[6] = {{"WIDE", 9}, {"NARROW", -2}, {"FASTER", -2}, {"SLOWER", -2}, {"", 16}, {"CLEAR", 5}};

void apply_effect(Gem& pu) {
    GameState& gs = game_state();
    switch (eng_int(pu_type(pu))) {
        case WIDE:
            if (gs.pad_size < 2) gs.pad_size = gs.pad_size + 1;
            break;
        case NARROW:
            if (gs.pad_size > 1) gs.pad_size = gs.pad_size - 1;
            break;
        case FASTER:
            set_speed_steps(g.speed_steps + 1);
            break;
        case SLOWER:
            // Offered only above 1, so there is always a FASTER to undo.
            if (g.speed_steps > 0) set_speed_steps(g.speed_steps - 1);
            break;
        case BONUS:
            gs.score = gs.score + pu.bonus_value;
            gs.bonus = gs.bonus + pu.bonus_value;
            break;
        case CLEAR:
            gs.clear_all = 1;  // the gem update later in this frame does the catching
            break;
        default:
            break;
    }
}

void draw_powerup(Gem& pu) {
    const GameState& gs = game_state();
    const EngineInt type = eng_int(pu_type(pu));
    if (pu.state == FALLING) {
        double a = -0.5;
        if (!(gs.started == 0 || gs.paused == 1))
            a = eng_int_remainder(eng_int(eng_elapsed_ms()), 500) <= 225 ? -0.25 : 0;  // blink
        set_opacity(a);
        eng_draw_sprite_frame_rotated(4, type, eng_int(pu_x(pu)), eng_int(pu_y(pu)), pu.angle, 0.5);
        if (type == BONUS) {
            eng_select_font(6);
            eng_draw_number(pu.bonus_value, eng_int(pu_x(pu) + 15), eng_int(pu_y(pu) - 10));
        }
    } else if (pu.state == CAUGHT) {
        const double fade = pu_fade_timer(pu);
        const double zoom = (eng_sin_deg(eng_elapsed_ms() * 0.1) * 0.1 + 0.25) * fade / 100;
        set_opacity(fade / -100 * 0.5 - 0.1);
        eng_draw_sprite_frame_rotated(4, type, eng_int(pu_x(pu)), eng_int(pu_y(pu)), pu.angle, zoom);
        if (g.game_over_countdown == 0 && type >= 0 && type <= 5) {
            eng_select_font(6);
            const std::string text = type == BONUS ? eng_string_from_number(pu.bonus_value) : kLabels[type].text;
            eng_draw_text(text, eng_int(pu_x(pu) + kLabels[type].dx), eng_int(pu_y(pu) + fade * 0.1 - 10));
        }
    }
}

}  // namespace

void spawn_powerup(double x, double y, double width, double height, double type, double bonus_value) {
    Gem& pu = the_powerup();
    pu_x(pu) = x;
    pu_y(pu) = y;
    pu.width = width;
    pu.height = height;
    pu_type(pu) = type;
    pu.state = FALLING;
    pu.fall_speed = 2.5;
    pu_fade_timer(pu) = 0;
    pu.bonus_value = bonus_value;
}

void update_powerup() {
    GameState& gs = game_state();
    const PlatformProfile& p = platform_profile();
    Gem& pu = the_powerup();

    if (pu.state == FREE) {
        // A free slot has its 1-in-701 chance on every play frame.
        if (eng_random_int(700) == 1) {
            double bonus_value = 0;
            const double type = choose_type(bonus_value);
            if (type != NONE)
                spawn_powerup(eng_random_int(eng_int(p.screen_width - 80)) + 40, -35, 24, 24, type, bonus_value);
        }
        return;
    }

    if (gs.started == 1 && g.pad_lost_countdown == 0 && g.game_over_countdown == 0 && g.game_mode == MODE_PLAY &&
        gs.paused == 0) {
        pu.angle = eng_sin_deg(eng_elapsed_ms() / 5) * 5;
        if (pu.state == FALLING) {
            if (pu_fade_timer(pu) == 0) pu_y(pu) = pu_y(pu) + pu.fall_speed;
        } else if (pu.state == CAUGHT) {
            pu_fade_timer(pu) = pu_fade_timer(pu) - 1;
            if (!(pu_fade_timer(pu) > 0)) pu.state = FREE;
        }
    }

    if (pu_y(pu) > pu.height + p.screen_height) {
        pu.state = FREE;
        return;
    }

    draw_powerup(pu);

    if (pu.state == FALLING && gs.paused == 0 && (pointer(0).left_down == 1 || g.catch_without_press == 1) &&
        touches_pad_stack(pu_x(pu), pu_y(pu), pu.width, pu.height) == 1) {
        play_effect(50 + pu_type(pu));
        pu_fade_timer(pu) = 100;
        pu.state = CAUGHT;
        apply_effect(pu);
    }
}
