// Start-up: the project settings handed to the engine before the window
// opens, the sizing of the global arrays, the platform profile, the splash,
// and the sequence that ends in the main loop.
#include <cstdlib>
#include <sstream>

#include "engine/engine.h"
#include "game/game.h"

#ifndef TOVALEN_LEADERBOARD_ID
#define TOVALEN_LEADERBOARD_ID ""
#endif
#ifndef TOVALEN_STREAK_IDS
#define TOVALEN_STREAK_IDS ""
#endif

void set_project_settings() {
    EngineProjectSettings& s = eng_project_settings();
    s.client_width = 480;
    s.frame_rate = 60;
    s.client_height = 320;
    s.fullscreen = 0;
    s.multisampling = 0;
    s.debug_output = 0;
    s.directinput_mouse = 1;
    s.window_title = "Tovalen";
}

namespace {

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

// The social service's identifiers. The key and the secret are the
// service's credentials: they come only from the environment and are kept in
// memory, never logged, drawn or saved. The leaderboard and achievement ids
// are settings of the build.
void init_social_configuration() {
    g.social_product_key = env_text("TOVALEN_SOCIAL_KEY");
    g.social_product_secret = env_text("TOVALEN_SOCIAL_SECRET");
    g.product_title = "Tovalen";
    g.leaderboard_id = TOVALEN_LEADERBOARD_ID;
    std::istringstream ids(TOVALEN_STREAK_IDS);
    std::string id;
    for (auto& slot : g.streak_achievement_ids) {
        slot.clear();
        if (std::getline(ids, id, ',')) slot = id;
    }
}

void size_global_arrays() {
    eng_size_string_array(g.name_letters, 50, 0, 0, 0);
    eng_size_number_array(g.drop_order, 26, 0, 0, 0);
    g.hiscores.size(12, 0, 0, 0);
    g.assets.size(99, 0, 0, 0);
    g.spare_list.size(10, 0, 0, 0);
    g.pointers.size(5, 0, 0, 0);
    g.platform.size(1, 0, 0, 0);
    g.gems.size(175, 0, 0, 0);
    g.powerups.size(50, 0, 0, 0);
    g.game.size(1, 0, 0, 0);
    g.settings_sets.size(2, 0, 0, 0);
}

void game_main() {
    size_global_arrays();
    run_game();
}

void run_game() {
    run_game_startup();
    run_main_loop();
}

// The saved files of the previous run are kept: a start-up never deletes the
// player's settings or scores.
void run_game_startup() {
    init_social_configuration();
    g.setting_index = 1;
    g.online_enabled = 0;
    setup_platform();
    PlatformProfile& p = platform_profile();
    eng_set_display(eng_int(p.screen_width), eng_int(p.screen_height), eng_int(p.fullscreen));
    show_splash();
    load_settings();
    switch_music(1);
    social_open(g.social_product_key, g.social_product_secret, g.product_title, 1);
    eng_set_color_key(0);
    eng_load_sprite("socialmenu.png", 43);
    load_assets();
    // background_colour_index is still 0, so the first background is never
    // colour 0 (colour 6 looks the same, though).
    choose_background();
    reset_game();
    begin_level(0);  // the gem grid behind the title menu (game_mode is 0)
}

void setup_platform() {
    PlatformProfile& p = platform_profile();
    p.documents_folder = eng_system_query("DOCUMENTS");
    p.platform_name = eng_system_query("");
    p.fullscreen = 0;
    p.pointer_x_offset = 0;
    g.catch_without_press = 0;
    if (eng_string_equals_text(p.platform_name, "WIN32")) {
        g.catch_without_press = 1;
        eng_set_cursor_visible(1);
        eng_set_frame_rate(60);
        p.media_folder = "./Media";
        p.screen_width = 480;
        p.screen_height = 320;
        p.fullscreen = 0;
    } else if (eng_string_equals_text(p.platform_name, "MACOSX")) {
        eng_set_cursor_visible(1);
        p.media_folder = "./Media";
        p.screen_width = 480;
        p.screen_height = 320;
    } else if (eng_string_equals_text(p.platform_name, "WINCE")) {
        p.media_folder = "./Media";
        p.screen_width = 320;
        p.screen_height = 240;
        p.fullscreen = 1;
    } else if (eng_string_equals_text(p.platform_name, "IPHONE")) {
        p.media_folder = "./Media";
        p.screen_width = 480;
        p.screen_height = 320;
        p.fullscreen = 1;
        p.pointer_x_offset = 319;  // 319, not 320: the phone's own offset
    }
    eng_set_working_dir(p.media_folder);
}

void show_splash() {
    // The splash is looked up in the packed archive; nothing else is.
    eng_select_archives("png.sbx", "");
    eng_load_sprite("splash1.png", 39);
    eng_select_archives("", "");
    eng_draw_sprite(39, 0, 0);
    eng_end_frame();
}
