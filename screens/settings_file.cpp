// The settings file "tovalen.ini" in the documents folder: the two volumes of
// the running game and settings set 1. The engine's configuration layer keeps
// the INI data in memory and writes it back at the next open of a file or at
// the program's end; keys are found regardless of ASCII case and a file's own
// order and spelling of keys are kept.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/game.h"

#ifndef TOVALEN_DEFAULT_SERVER_HOST
#define TOVALEN_DEFAULT_SERVER_HOST "tovalen.invalid"
#endif

std::string default_server_host = TOVALEN_DEFAULT_SERVER_HOST;

namespace {

EngineString settings_path() {
    return eng_string_concat_string_text(platform_profile().documents_folder, "/tovalen.ini");
}

// "Setting" followed by the set's number: only set 1 is ever stored.
EngineString settings_section() { return eng_string_concat_text_number("Setting", 1); }

// A level is built of start_rows x 25 gems in an array of 175: a hand-edited
// "Row" outside 1..6 would overflow it or leave a level without gems. The
// number is kept when it lies inside; below 1 (0 is what a missing key or an
// unreadable value gives) it becomes 1, above 6 it becomes 6.
double clamp_rows(double rows) {
    if (!(rows >= 1)) return 1;  // also catches NaN
    return std::min(rows, 6.0);
}

// The pad stack is drawn pad by pad, and a game ends when its last pad is
// lost, at exactly none: a hand-edited "Pad" of millions would stall every
// frame, and one of 0 or below or with a fraction would never reach none. The
// start pads become a whole number of the panel's range, 2..6 (2 for what
// reads as 0: a missing key, an unreadable value or file), which leaves every
// value the panel writes as it is.
double clamp_pads(double pads) {
    if (!(pads >= 2)) return 2;  // also catches NaN
    return std::min(std::trunc(pads), 6.0);
}

}  // namespace

double read_stored_number(const EngineString& section, const char* key) {
    const double value = eng_string_to_number(eng_config_read(section, key, "NO_DATA"));
    return std::isfinite(value) ? value : 0;
}

void save_settings() {
    eng_config_open(settings_path());
    const GameState& gs = game_state();
    const SettingsSet& s = g.settings_sets.at(1);
    const EngineString section = settings_section();
    eng_config_write("Audio", "Sound", eng_string_from_number(gs.sound_volume));
    eng_config_write("Audio", "Music", eng_string_from_number(gs.music_volume));
    eng_config_write(section, "Level", eng_string_from_number(s.start_level));
    eng_config_write(section, "Pad", eng_string_from_number(s.start_pads));
    eng_config_write(section, "Row", eng_string_from_number(s.start_rows));
    eng_config_write(section, "HiScoreType", eng_string_from_number(s.hiscore_type));
    eng_config_write(section, "Server", s.server);
    eng_config_write(section, "Preset", eng_string_from_number(s.preset));
    eng_config_write(section, "Streak", eng_string_from_number(s.best_streak));
}

void load_settings() {
    const EngineString path = settings_path();
    GameState& gs = game_state();
    SettingsSet& s = g.settings_sets.at(1);
    if (!eng_file_exists(path)) {
        gs.sound_volume = 0.8;
        gs.music_volume = 0.2;
        s.start_level = 5;
        s.start_pads = 6;
        s.start_rows = 6;
        s.hiscore_type = 0;
        s.preset = 3;
        s.server = eng_string_copy(default_server_host);
        s.best_streak = 0;
        save_settings();
    }
    // On a first run this open writes the defaults just put, creating the
    // file; every value read back has passed through its text form.
    eng_config_open(path);
    const EngineString section = settings_section();
    gs.sound_volume = read_stored_number("Audio", "Sound");
    gs.music_volume = read_stored_number("Audio", "Music");
    s.start_level = read_stored_number(section, "level");
    s.start_rows = clamp_rows(read_stored_number(section, "row"));
    s.start_pads = clamp_pads(read_stored_number(section, "pad"));
    s.hiscore_type = read_stored_number(section, "HiScoreType");
    s.preset = read_stored_number(section, "Preset");
    s.server = eng_config_read(section, "Server", "NO_DATA");
    s.best_streak = read_stored_number(section, "Streak");
}
