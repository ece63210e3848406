// A new game, the start of a level and the level streak: the procedures that
// put the game record into a known state before play (or the title screen's
// prepared game) begins.
#include "game/game.h"

namespace {

// Best streaks that earn an achievement, paired with streak_achievement_ids.
constexpr double kStreakMilestones[11] = {1, 2, 3, 4, 5, 10, 30, 50, 70, 80, 90};

SettingsSet& settings() { return active_settings(); }

}  // namespace

void reset_game() {
    // A new game always starts from what is stored, not from what a panel
    // left in memory.
    load_settings();
    GameState& gs = game_state();
    g.bell_note = 90;
    g.screen_timer = 0;
    g.name_cursor = 1;
    gs.pad_y = 300;
    gs.pad_unit_width = 30;
    gs.pad_height = 10;
    gs.pad_size = 2;
    gs.pad_x = platform_profile().screen_width * 0.5;
    gs.streak = 0;
    gs.bonus = 0;
    init_game_from_settings();
}

void init_game_from_settings() {
    GameState& gs = game_state();
    const SettingsSet& s = settings();
    gs.started = 0;
    // Two below the start: the title screen's begin_level adds one, and the
    // intro's begin_level the other, so the first level played is the start.
    gs.level = s.start_level - 2;
    gs.pads = s.start_pads;
    gs.release_row = s.start_rows;
    gs.rows = s.start_rows;
    gs.speed_factor = 1;
    g.speed_steps = 0;
    eng_music_set_volume(gs.music_volume);
    for (EngineInt i = 0; i <= 11; ++i) g.name_letters.at(i) = " ";
    g.name_cursor = 1;
}

void begin_level(double announce) {
    GameState& gs = game_state();
    const SettingsSet& s = settings();
    g.pad_lost_countdown = 0;
    gs.caught = 0;
    gs.drop_index = 0;
    gs.started = 0;
    gs.speed_factor = 1;
    g.speed_steps = 0;
    gs.pad_size = 1;
    gs.pad_gained = 0;
    gs.bonus = 0;

    gs.level = gs.level + 1;
    if (gs.level < 0) gs.level = 0;

    if (g.game_mode == MODE_TITLE) {
        gs.rows = 6;
    } else {
        // The panel only offers 2..6 rows; a hand-edited file could hold
        // anything. The grid has room for six whole rows, and a fraction of a
        // row would leave a level that can never be completed.
        EngineInt rows = eng_int(s.start_rows);
        if (rows < 1) rows = 1;
        if (rows > 6) rows = 6;
        gs.rows = rows;
    }
    gs.release_row = gs.rows;
    build_gem_grid();

    // Park the power-up below the screen: its next frame frees the slot, so
    // nothing of the previous level's power-up survives into this one.
    const PlatformProfile& p = platform_profile();
    spawn_powerup(40 + eng_random_int(eng_int(p.screen_width - 80)), p.screen_height + 40, 24, 24, 0, 0);

    g.screen_timer = 100;  // the LEVEL banner

    if (gs.level == s.start_level && gs.pads == s.start_pads) {
        eng_sound_play(30, 0, gs.sound_volume);
    } else if (announce == 1) {
        eng_sound_play(34, 0, gs.sound_volume);
    }
}

void advance_level_streak() {
    GameState& gs = game_state();
    SettingsSet& s = settings();
    gs.streak = gs.streak + 1;
    if (!(gs.streak > s.best_streak)) return;
    s.best_streak = gs.streak;
    save_settings();
    for (int i = 0; i < 11; ++i) {
        if (kStreakMilestones[i] != s.best_streak) continue;
        const std::string& id = g.streak_achievement_ids[i];
        if (!id.empty()) social_unlock_achievement(eng_string_to_number(id));
        break;
    }
}
