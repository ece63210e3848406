// Every procedure of the game and its screens, grouped by topic. Each is
// defined in the file named in its group; procedures whose number result the
// callers ignore are void.
#pragma once

#include <string>

#include "game/globals.h"

// ---- start-up (game/startup.cpp)
void set_project_settings();
[[noreturn]] void game_main();
[[noreturn]] void run_game();
void size_global_arrays();  // game_main's step 1, also used by tests
void run_game_startup();    // run_game's steps before the main loop, also used by tests
void setup_platform();
void show_splash();

// ---- main loop (game/main_loop.cpp)
[[noreturn]] void run_main_loop();
void main_loop_pass();  // one pass; tests call it frame by frame
void poll_pointers();
// Edges of the left button between the last two samples of poll_pointers.
bool released_this_frame(const PointerState& p);
bool pressed_this_frame(const PointerState& p);
void update_frame_timing();
void draw_score_box();

// ---- background and text (game/background.cpp)
void choose_background();
void draw_background();
void apply_alpha();
void draw_shadowed_text(const std::string& text, double x, double y);
void draw_text_at_alpha(const std::string& text, double x, double y, double shadow, double alpha);

// ---- drawing helpers (game/draw_helpers.cpp)
void draw_box_outline(double x, double y, double w, double h, double colour);
void draw_panel(double x, double y, double w, double h, double opacity);
void draw_angled_line(double x, double y, double angle, double length, double colour);
void draw_gradient_disc(double rim_colour, double centre_colour, double cx, double cy, double radius,
                        double slot);
void draw_sweep_gauge(double cx, double cy, double angle, double radius);
void draw_ring(double colour_a, double colour_b, double cx, double cy, double radius_a, double radius_b,
               double slot);
void draw_circle_outline(double colour, double cx, double cy, double radius);
void add_spare_list_entry(const std::string& text, double value);
void clear_spare_list();
// Two hooks that do nothing and give 0; no screen calls them.
double empty_stub_a();
double empty_stub_b();

// ---- assets (game/assets.cpp)
void register_asset(const std::string& file_name, double asset_id, double asset_kind, double colour_key,
                    double frame_width, double frame_height);
void load_assets();
void draw_progress_bar(double y, double fraction);

// ---- sound effects and music (game/sound.cpp)
void play_effect(double id);
void step_bell_note();
void switch_music(double on);

// ---- new game, level start, streak (game/new_game.cpp)
void reset_game();
void init_game_from_settings();
void begin_level(double announce);
void advance_level_streak();

// ---- gem grid and release order (game/gem_grid.cpp)
void build_gem_grid();
void add_gem(double column, double row, double width, double height, double colour, double angle,
             double spin);
void build_drop_order();
double drop_order_contains(double index);
double pick_unordered_gem();
void release_next_gem();

// ---- level intro (game/level_intro.cpp)
void run_level_intro();

// ---- play frame (game/play_frame.cpp)
void update_pad();
void draw_catch_zone();
void draw_level_banner();
void draw_pads();

// ---- gems (game/gems.cpp)
void update_gems();
void draw_gem_chain();
double compare_gem_points(GemPoint& a, GemPoint& b);

// ---- power-ups (game/powerups.cpp)
void spawn_powerup(double x, double y, double width, double height, double type, double bonus_value);
void update_powerup();

// ---- exit animation (game/exit_animation.cpp)
// Mode 7, once per frame after the background; on its last frame the
// program ends, opening what `exit_action` names.
void run_exit_animation();
extern const std::string store_page_url;  // the phone edition's store page (exit action 2)

// ---- title menu (screens/title_menu.cpp)
void run_title_menu();
void draw_title_logo();

// ---- settings file (screens/settings_file.cpp)
extern std::string default_server_host;
void save_settings();
void load_settings();
// A number stored under `key` of the open INI file; an unreadable value, or
// one too long for any number (it would read as infinite and be written back
// as "inf"), reads as 0, so the game and the file agree. Hi-score tables read
// their numbers the same way.
double read_stored_number(const EngineString& section, const char* key);

// ---- settings panel and pause menu (screens/settings_panel.cpp)
void run_settings_panel();

// ---- help pager and help pages (screens/help_pages.cpp)
void run_help_pages();      // once per mode-5 frame, before update_help_header
void update_help_header();  // once per mode-5 frame; may return to the title menu
// Page bodies, called only by run_help_pages; each leaves text_alpha as it found it.
void draw_help_aim_page();
void draw_help_gem_demo();
void draw_help_pads_page();
void draw_powerup_legend();
void draw_settings_help();

// ---- about page, game-over screen and store button (screens/about_page.cpp, screens/game_over.cpp)
void draw_game_over();     // every mode-3 frame, after the countdown step
void draw_about_page();    // help page 4, once per frame while it shows
void draw_store_button();  // WIN32 only; the last thing the two above draw

// ---- hi-score tables and files (screens/hiscores.cpp)
void save_hiscores();
void reset_hiscores();
void load_hiscores();
void commit_hiscore_name();
double compare_hiscores(HiScoreEntry& a, HiScoreEntry& b);  // -1, 0 or 1 by score
void reverse_hiscore_entries();
double is_new_hiscore();                        // 1 when the game's score beats a table entry
double is_file_blank(const std::string& path);  // 1 when its first line is empty or "NO_DATA"

// ---- hi-score page (screens/hiscore_page.cpp)
void draw_hiscores_page();                   // help page 5: the table panel and RESET
void draw_hiscore_panel(double panel_index);  // the ten entries framed, top at 60 x index + 31

// ---- name entry and on-screen keyboard (screens/name_entry.cpp)
void run_name_entry();        // mode 6, once per frame after update_gems
void update_name_keyboard();  // run_name_entry's keyboard: slide, highlight, typing

// ---- hi-score server client (screens/hiscore_client.cpp)
void fetch_online_hiscores();  // the server's table into the online table file
void submit_online_score();    // shows "SUBMITTING..." and sends the game's result
double is_server_reachable();  // 1 when the Server host accepts a connection on port 80

// ---- social-gaming substitute (screens/social.cpp)
void social_open(const std::string& key, const std::string& secret, const std::string& title, double flag);
void social_open_dashboard();
void social_unlock_achievement(double id);
void social_submit_score(const std::string& leaderboard, EngineInt score);
void social_update(double n);
EngineInt social_stub_true();
double social_stub_false();
void draw_social_message();
