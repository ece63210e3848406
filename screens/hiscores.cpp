// The hi-score table and its two files. Entries 1 to 10 of `hiscores` are the
// table, rank n at entry n; entry 11 takes a new result while it is ranked in
// and entry 0 takes part in every ranking, ending with the lowest record.
//
// The table lives in "tovalen_hiscores_local.ini" or, with the online kind
// selected, in "tovalen_hiscores_online.ini", the copy of the server's table
// that the last download left. Both go through the engine's INI layer: ten
// sections "HiScore1" to "HiScore10" of six keys each.
//
// A load takes the values as the file holds them: numbers as the settings
// read theirs (read_stored_number: a value that cannot be read, or one too
// long for any number, gives 0), names and times byte for byte, so
// a load followed by a save writes the same table back. Nothing in a stored
// text can do harm: the INI layer never yields a line break inside a value,
// and the panel draws any byte as one cell of its font.
#include "engine/engine.h"
#include "game/game.h"

namespace {

constexpr int kTableSize = 10;

EngineString table_path(const char* kind) {
    const EngineString file = eng_string_concat_string_text("/tovalen_hiscores_", kind);
    return eng_string_concat(platform_profile().documents_folder,
                             eng_string_concat_string_text(file, ".ini"));
}

// The hi-score type of the settings in use picks the file a save writes.
const char* selected_kind() {
    return active_settings().hiscore_type != 0 ? "online" : "local";
}

EngineString section_of(int n) {
    return eng_string_concat_text_number("HiScore", n);
}

EngineString read_key(const EngineString& section, const char* key) {
    return eng_config_read(section, key, "NO_DATA");
}

}  // namespace

void save_hiscores() {
    eng_config_open(table_path(selected_kind()));
    for (int n = 1; n <= kTableSize; ++n) {
        const HiScoreEntry& e = g.hiscores.at(n);
        const EngineString section = section_of(n);
        eng_config_write(section, "Score", eng_string_from_number(e.score));
        eng_config_write(section, "Level", eng_string_from_number(e.level));
        eng_config_write(section, "Pad", eng_string_from_number(e.start_pads));
        eng_config_write(section, "Floor", eng_string_from_number(e.start_rows));
        eng_config_write(section, "Created", e.created);
        eng_config_write(section, "Name", e.player_name);
    }
}

void reset_hiscores() {
    for (int n = 1; n <= kTableSize; ++n) {
        HiScoreEntry& e = g.hiscores.at(n);
        e.score = 11 - n;
        e.level = 1;
        e.start_pads = 1;
        e.start_rows = 2;
        e.created = eng_system_query("TIME");
        e.player_name = eng_string_concat_text_number("RANK ", n);
    }
    save_hiscores();
}

void load_hiscores() {
    if (!eng_file_exists(table_path("local"))) reset_hiscores();
    const bool online_kind = active_settings().hiscore_type != 0;
    // The download writes any pending table data to disk before it replaces
    // the file, so the server's table is what the read below finds, also
    // after the defaults were just put into the online file.
    if (online_kind && game_state().server_reachable == 1 && g.online_enabled != 0) fetch_online_hiscores();
    const bool read_online = g.online_enabled != 0 && online_kind;
    eng_config_open(table_path(read_online ? "online" : "local"));
    for (int n = 1; n <= kTableSize; ++n) {
        HiScoreEntry& e = g.hiscores.at(n);
        const EngineString section = section_of(n);
        e.score = read_stored_number(section, "Score");
        e.level = read_stored_number(section, "Level");
        e.start_pads = read_stored_number(section, "Pad");
        e.start_rows = read_stored_number(section, "Floor");
        e.created = read_key(section, "Created");
        e.player_name = read_key(section, "Name");
    }
}

void commit_hiscore_name() {
    // Each letter counts as its first character; a letter never typed (empty)
    // counts as a blank, so the name never shifts left or grows.
    EngineString joined;
    for (int n = 1; n <= kTableSize; ++n) {
        const EngineString& letter = g.name_letters.at(n);
        joined += letter.empty() ? ' ' : letter[0];
    }
    int k = 0;
    for (int n = 1; n <= kTableSize; ++n)
        if (joined[static_cast<size_t>(n - 1)] != ' ') k = n;
    GameState& gs = game_state();
    gs.player_name = eng_substring(joined, 1, k);

    HiScoreEntry entry;
    entry.score = gs.score;
    entry.level = gs.level;
    entry.start_pads = active_settings().start_pads;
    entry.start_rows = active_settings().start_rows;
    entry.created = eng_system_query("TIME");
    entry.player_name = eng_string_copy(gs.player_name);
    g.hiscores.at(11) = entry;

    g.hiscores.sort(compare_hiscores);
    reverse_hiscore_entries();
    save_hiscores();
    if (g.online_enabled != 0) submit_online_score();
}

double compare_hiscores(HiScoreEntry& a, HiScoreEntry& b) {
    if (a.score < b.score) return -1;
    if (a.score > b.score) return 1;
    return 0;  // equal, or a score that is not a number
}

void reverse_hiscore_entries() {
    RecordArray<HiScoreEntry> copy{"hiscores copy", 64};
    copy.size(12);
    for (int n = 1; n <= 11; ++n) copy.at(n) = g.hiscores.at(n);
    for (int n = 1; n <= 11; ++n) g.hiscores.at(n) = copy.at(12 - n);
}

double is_new_hiscore() {
    const double score = game_state().score;
    for (int n = 1; n <= kTableSize; ++n)
        if (score > g.hiscores.at(n).score) return 1;
    return 0;
}

double is_file_blank(const EngineString& path) {
    if (!eng_file_exists(path)) return 0;
    EngineString line;
    // A file that exists but cannot be read holds no line of data either.
    if (eng_file_open(1, path, 1)) {
        eng_file_read_line(1, line);
        eng_file_close(1);
    }
    return line.empty() || line == "NO_DATA" ? 1 : 0;
}
