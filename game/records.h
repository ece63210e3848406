// The game's records: plain values whose fields follow the game's own order.
// Every number is a double, every text a std::string; a fresh record has every
// number 0 and every text empty.
#pragma once

#include <string>

// The one record of the running game (element 0 of `game`).
struct GameState {
    double pad_x = 0;           // centre of the pad stack
    double pad_y = 0;           // bottom of the pad stack
    double pad_unit_width = 0;  // a pad is pad_size x pad_unit_width wide
    double pad_height = 0;
    double pads = 0;            // pad lives; 0 ends the game
    double release_row = 0;     // grid row being released; 0 when all are
    double rows = 0;
    double drop_index = 0;      // position in drop_order within the row
    double drop_timer = 0;      // frames since the last release
    double level = 0;
    double caught = 0;
    double gem_count = 0;
    double score = 0;
    double pad_frame = 0;
    double pad_flash = 0;
    double started = 0;         // 1 once a press has started the fall
    double sound_volume = 0;
    double music_volume = 0;
    double paused = 0;
    double quit_choice = 0;     // pause menu QUIT row: 0 NO, 10 YES
    double pad_size = 0;        // 1 or 2
    std::string player_name;
    double server_reachable = 0;
    double powerup_slot = 0;    // never assigned: every power-up lives in element 0
    double speed_factor = 0;
    double pad_gained = 0;
    double clear_all = 0;
    double pause_hint_shown = 0;
    double exit_action = 0;     // 1 website, 2 store, else just end
    double streak = 0;
    double bonus = 0;
};

// One set of user settings; set 1 is the one in use.
struct SettingsSet {
    double start_level = 0;
    double start_rows = 0;
    double start_pads = 0;
    double hiscore_type = 0;  // 0 local, 10 online
    std::string server;
    double preset = 0;        // 1..4
    double best_streak = 0;
};

// A falling gem, or in `powerups` a power-up; the comments give both uses.
struct Gem {
    double row_pos = 0;             // power-up: y
    double column = 0;              // power-up: x
    double width = 0;
    double height = 0;
    double state = 0;               // gem: 0 waiting/missed, 1 falling, 2 caught; power-up: 0 falling, 1 caught, 2 none
    double colour = 0;              // power-up: powerup_type
    double fall_speed = 0;          // power-up only
    double sparkling = 0;           // power-up: fade_timer
    double sparkle_frame = 0;
    double sparkle_last_frame = 0;
    double angle = 0;
    double spin = 0;
    double bonus_value = 0;         // power-up only
};

struct PlatformProfile {
    std::string platform_name;
    double screen_width = 0;
    double screen_height = 0;
    double fullscreen = 0;
    std::string media_folder;
    double pointer_x_offset = 0;
    double asset_count = 0;
    std::string documents_folder;
};

struct PointerState {
    double x = 0;
    double y = 0;
    double left_down = 0;
    double right_down = 0;
    double prev_left_down = 0;
    double axis_x = 0;
    double held_axis_y = 0;
    double press_x = 0;
    double press_y = 0;
    double prev_axis_x = 0;
    double joy_x = 0;
    double joy_y = 0;
    double joy_z = 0;
};

// One asset to load at start-up; for a sound `colour_key` holds its copies.
struct AssetEntry {
    double asset_id = 0;
    std::string file_name;
    double asset_kind = 0;  // 0 sprite, 1 sheet, 2 sound, 3 font, 4 normal map, 5 mesh
    double colour_key = 0;
    double frame_width = 0;
    double frame_height = 0;
};

// One entry of the gem chain's local list.
struct GemPoint {
    double row_pos = 0;
    double column = 0;
    double width = 0;
    double height = 0;
    double gem_index = 0;
};

struct HiScoreEntry {
    double score = 0;
    double level = 0;
    double start_pads = 0;
    double start_rows = 0;
    std::string created;
    std::string player_name;
};

struct SpareListEntry {
    std::string entry_text;
    double entry_value = 0;
};

// The first numbers of the sortable records: what a sort with no comparator
// orders them by.
inline double first_number(const GemPoint& p) {
    return p.row_pos;
}
inline double first_number(const HiScoreEntry& e) {
    return e.score;
}

// Power-up aliases for the shared Gem fields, so power-up code reads as such.
inline double& pu_y(Gem& g) { return g.row_pos; }
inline double& pu_x(Gem& g) { return g.column; }
inline double& pu_type(Gem& g) { return g.colour; }
inline double& pu_fade_timer(Gem& g) { return g.sparkling; }
