// The frame loop: each pass samples the pointers, draws the background, runs
// the screen of the current mode and ends the frame. The loop also does the
// work of the modes that have no screen procedure of their own: the title
// fade's choices, the play overlay and pause trigger, the game-over countdown
// and the one empty frame of mode 8.
#include "engine/engine.h"
#include "game/game.h"

namespace {

// A running average of the frame rate; nothing reads it, it helps when
// looking at the game in a debugger.
double average_frame_rate = 60;

void run_title_steps() {
    update_gems();  // the grid behind the menu; nothing falls outside play
    run_title_menu();

    g.title_frame_counter += 1;
    if (eng_int_remainder(eng_int(g.title_frame_counter), 30) == 0) build_gem_grid();
    if (g.title_frame_counter > 700) g.title_frame_counter = 0;

    draw_title_logo();

    if (g.menu_fade > 0) {
        g.menu_fade -= 2;
        // A fade started at 100 reaches 0 exactly, on its 50th frame.
        if (g.menu_fade == 0) {
            g.screen_timer = 0;
            if (g.menu_choice == 1) {
                g.game_mode = MODE_INTRO;  // timer 0: the intro hands over at once
            } else if (g.menu_choice == 2) {
                g.game_mode = MODE_PANEL;
                load_settings();
            } else if (g.menu_choice == 3) {
                g.help_page = 0;
                g.game_mode = MODE_HELP;
            } else if (g.menu_choice == 4) {
                g.game_mode = MODE_SOCIAL;
                g.screen_timer = 20;
                switch_music(0);
                eng_set_blend(0);
            }
            g.menu_choice = 0;
        }
    }
}

void run_play_steps() {
    GameState& gs = game_state();
    update_pad();
    draw_catch_zone();
    draw_level_banner();
    draw_pads();
    draw_gem_chain();
    update_powerup();

    // The gems show at half opacity until the first press starts the fall,
    // and while play is paused.
    g.text_alpha = (gs.started == 0 || gs.paused == 1) ? -0.5 : 0;
    apply_alpha();
    update_gems();

    draw_score_box();

    if (gs.started == 0 || gs.paused == 1) {
        if (eng_int_remainder(eng_int(eng_elapsed_ms()), 800) > 300) {
            eng_select_font(6);
            draw_shadowed_text("GET READY", 185, 124);
        }
        if (gs.pause_hint_shown == 0) {
            eng_select_font(6);
            const std::string& name = platform_profile().platform_name;
            if (name == "WIN32" || name == "MACOSX")
                draw_shadowed_text("(RIGHT CLICK TO PAUSE)", 115, 190);
            else
                draw_shadowed_text("(MULTI-TAP TO PAUSE)", 125, 190);
        }
    }

    // Tested in every play frame, the LEVEL banner's included. A frame that
    // has already left play (level done, pad lost, game over) is not paused:
    // the pause menu would hand back to play over a finished level or a
    // finished game, with no pads and no game over to come.
    if (g.game_mode == MODE_PLAY && (pointer(0).right_down == 1 || pointer(1).left_down == 1)) {
        g.game_mode = MODE_PANEL;
        gs.paused = 1;
        g.screen_timer = 0;
        gs.pause_hint_shown = 1;  // never reset: the hint is gone for the run
        eng_sound_play(36, 0, gs.sound_volume);
    }
}

void run_game_over_steps() {
    if (g.game_over_countdown > 0) {
        g.game_over_countdown -= 0.3;
        if (g.game_over_countdown < 1) {
            GameState& gs = game_state();
            g.game_over_countdown = 0;
            switch_music(1);
            social_submit_score(g.leaderboard_id, eng_int(gs.score));
            g.game_mode = MODE_TITLE;
            gs.score = 0;
            reset_game();
            begin_level(0);
        }
    }
    // Also on the frame on which the game has just ended.
    draw_game_over();
}

}  // namespace

void run_main_loop() {
    eng_set_texture_filter(1);
    for (;;) main_loop_pass();
}

void main_loop_pass() {
    // A frame of mode 8 samples and draws nothing: it is presented empty.
    if (g.game_mode != MODE_SOCIAL) {
        g.text_alpha = 0;
        g.draw_alpha = 0;
        eng_set_blend(-0.85);
        update_frame_timing();
        poll_pointers();
        draw_background();
    }

    const double mode = g.game_mode;
    if (mode == MODE_TITLE) {
        run_title_steps();
    } else if (mode == MODE_INTRO) {
        run_level_intro();
    } else if (mode == MODE_PLAY) {
        run_play_steps();
    } else if (mode == MODE_GAME_OVER) {
        run_game_over_steps();
    } else if (mode == MODE_PANEL) {
        run_settings_panel();
    } else if (mode == MODE_HELP) {
        run_help_pages();
        update_help_header();
    } else if (mode == MODE_NAME_ENTRY) {
        update_gems();
        run_name_entry();
    } else if (mode == MODE_SOCIAL) {
        g.game_mode = MODE_TITLE;
        social_open_dashboard();
    } else if (mode == MODE_EXIT) {
        run_exit_animation();
    }

    eng_end_frame();

    // The social service gets its tick after every frame that does not end
    // in play.
    if (g.game_mode != MODE_PLAY) social_update(10);
}

bool released_this_frame(const PointerState& p) { return p.left_down == 0 && p.prev_left_down == 1; }

bool pressed_this_frame(const PointerState& p) { return p.left_down == 1 && p.prev_left_down == 0; }

void poll_pointers() {
    const PlatformProfile& p = platform_profile();
    // The engine may report more points than the game keeps: only as many
    // as `pointers` holds are sampled.
    for (EngineInt i = 0; i <= eng_mouse_count() - 1 && i < g.pointers.extent(0); ++i) {
        PointerState& pt = pointer(i);
        eng_select_mouse(i);
        pt.prev_left_down = pt.left_down;
        if (pt.left_down == 1) pt.prev_axis_x = pt.axis_x;
        eng_read_mouse(pt.x, pt.y, pt.left_down, pt.right_down);
        if (pressed_this_frame(pt)) {
            pt.press_x = pt.x;
            pt.press_y = pt.y;
        }
        if (pt.x < 0) pt.x = 0;
        if (pt.x > p.screen_width) pt.x = p.screen_width;
        if (pt.y < 0) pt.y = 0;
        if (pt.y > p.screen_height) pt.y = p.screen_height;
        pt.axis_x = eng_mouse_value(0) - p.pointer_x_offset;
        pt.held_axis_y = pt.left_down == 1 ? eng_mouse_value(1) : 0;
        pt.joy_x = eng_joystick_x(i);
        pt.joy_y = eng_joystick_y(i);
        pt.joy_z = eng_joystick_z(i);
    }
}

void update_frame_timing() {
    const double ms = eng_frame_time_ms();
    if (ms > 0) average_frame_rate = average_frame_rate * 0.95 + (1000.0 / ms) * 0.05;
}

void draw_score_box() {
    g.text_alpha = 0;
    g.draw_alpha = 0;
    eng_set_blend(-0.85);
    eng_draw_line(200, 4, 280, 4, 0x404040);
    eng_draw_line(200, 17, 280, 17, 0x404040);
    eng_draw_line(200, 4, 200, 17, 0x404040);
    eng_draw_line(280, 4, 280, 17, 0x404040);
    eng_select_font(6);
    eng_draw_text(eng_format_fixed(7, 0, game_state().score), 200, 3);
}
