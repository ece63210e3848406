// The game's shared state: the eleven global arrays and the scalar globals,
// in one instance `g`. Tests reset it before each case (reset_globals), so no
// test sees another's state.
#pragma once

#include <string>

#include "engine/record_array.h"
#include "game/records.h"

// game_mode values
enum GameMode {
    MODE_TITLE = 0,
    MODE_INTRO = 1,
    MODE_PLAY = 2,
    MODE_GAME_OVER = 3,
    MODE_PANEL = 4,
    MODE_HELP = 5,
    MODE_NAME_ENTRY = 6,
    MODE_EXIT = 7,
    MODE_SOCIAL = 8,
};

struct Globals {
    // -- the eleven global arrays, sized by game_main in this order
    StringArray name_letters{"name_letters", 64};
    NumberArray drop_order{"drop_order", 8};
    RecordArray<HiScoreEntry> hiscores{"hiscores", 64};
    RecordArray<AssetEntry> assets{"assets", 64};
    RecordArray<SpareListEntry> spare_list{"spare_list", 64};
    RecordArray<PointerState> pointers{"pointers", 64};
    RecordArray<PlatformProfile> platform{"platform", 8};
    RecordArray<Gem> gems{"gems", 64};
    RecordArray<Gem> powerups{"powerups", 64};
    RecordArray<GameState> game{"game", 8};
    RecordArray<SettingsSet> settings_sets{"settings_sets", 64};

    // -- shared scalar globals
    double game_mode = 0;
    double screen_timer = 0;
    double draw_alpha = 0;
    double text_alpha = 0;
    double setting_index = 0;
    double catch_without_press = 0;
    double online_enabled = 0;
    double help_page = 0;
    double menu_choice = 0;
    double menu_fade = 0;
    double game_over_countdown = 0;
    double pad_lost_countdown = 0;
    double last_gem_x = 0;
    double last_gem_y = 0;
    double last_gem_colour = 0;
    double last_gem_angle = 0;
    double bell_note = 0;
    double name_cursor = 0;
    double background_sprite = 0;
    double background_colour_index = 0;
    double background_colour = 0;
    double background_y = 0;
    double background_sway = 0;
    double title_frame_counter = 0;

    // -- sound and music
    double last_bell_note = 0;
    double music_track = 0;

    // -- drawing helpers
    double spare_list_count = 0;

    // -- settings panel
    double settings_confirmed = 0;
    double button_repeat_delay = 0;

    // -- social-gaming substitute and its configuration
    std::string social_product_key;
    std::string social_product_secret;
    std::string product_title;
    std::string leaderboard_id;
    std::string streak_achievement_ids[11];
    std::string social_message;
    double social_message_kind = 0;
    double social_message_timer = 0;
    double social_ticks = 0;  // social_update calls: the service's tick has no other trace

    // -- per-screen state (each screen adds its own below, in its own section)

    // -- play
    // FASTER and SLOWER catches of this level, net: the speed factor is always
    // recomputed as 1 + speed_steps x step, so it never drifts off its steps.
    double speed_steps = 0;
};

extern Globals g;

// Back to the state before start-up: every array empty, every global 0.
void reset_globals();

// Shorthands for the shared records, each reached through its array.
inline GameState& game_state() { return g.game.at(0); }
inline PlatformProfile& platform_profile() { return g.platform.at(0); }
inline SettingsSet& active_settings() { return g.settings_sets.at(static_cast<EngineInt>(g.setting_index)); }
inline PointerState& pointer(EngineInt i) { return g.pointers.at(i); }
