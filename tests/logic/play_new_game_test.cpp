// A new game, the start of each level and the level streak.
#include "tests/logic/play_fixture.h"

namespace {

class NewGameTest : public PlayTest {};

TEST_F(NewGameTest, NewGameFromSettingsPreparesTheTitleAndStartsAtTheStartLevel) {
    new_game(1, 3, 6);
    GameState& gs = game_state();
    EXPECT_EQ(gs.level, 0);
    EXPECT_EQ(gs.rows, 6);
    EXPECT_EQ(gs.gem_count, 150);
    EXPECT_EQ(gs.pad_size, 1);
    EXPECT_EQ(gs.pads, 6);
    EXPECT_EQ(gs.pad_x, 240);
    EXPECT_EQ(gs.pad_y, 300);
    EXPECT_EQ(g.bell_note, 90);
    EXPECT_EQ(g.screen_timer, 100);
    for (EngineInt i = 0; i <= 11; ++i) EXPECT_EQ(g.name_letters.at(i), " ");
    EXPECT_EQ(g.name_cursor, 1);
    EXPECT_EQ(sounds(30) + sounds(34), 0);  // the title set-up is silent

    const long f = enter_play();
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.rows, 3);
    EXPECT_EQ(gs.gem_count, 75);
    EXPECT_EQ(sounds(30, f), 1);
    EXPECT_EQ(sounds(34, f), 0);
}

// Which level sound plays: the full-pad first level, any other announced
// start, and nothing otherwise.
TEST_F(NewGameTest, LevelSound) {
    struct Case {
        double level_before, pads, announce;
        int sound30, sound34;
    } cases[] = {
        {4, 6, 1, 1, 0},  // the first level of a game
        {4, 5, 1, 0, 1},  // a replay of it after a lost pad
        {9, 6, 1, 0, 1},  // a later level
        {4, 6, 0, 1, 0},  // full pads at the start level, even unannounced
        {9, 6, 0, 0, 0},
    };
    new_game(5, 2, 6);
    g.game_mode = MODE_PLAY;
    for (const Case& c : cases) {
        dev.clear_calls();
        game_state().level = c.level_before;
        game_state().pads = c.pads;
        begin_level(c.announce);
        EXPECT_EQ(sounds(30), c.sound30) << c.level_before << " " << c.pads << " " << c.announce;
        EXPECT_EQ(sounds(34), c.sound34) << c.level_before << " " << c.pads << " " << c.announce;
    }
}

TEST_F(NewGameTest, BeginLevelClearsTheLevelAndParksThePowerUpBelowTheScreen) {
    new_game(5, 2, 6);
    GameState& gs = game_state();
    g.game_mode = MODE_PLAY;
    g.pad_lost_countdown = 40;
    gs.caught = 12;
    gs.drop_index = 7;
    gs.started = 1;
    gs.speed_factor = 2.3;
    g.speed_steps = 3;
    gs.pad_size = 2;
    gs.pad_gained = 1;
    gs.bonus = 400;
    Gem& pu = g.powerups.at(0);
    pu.state = 1;
    pu_type(pu) = 4;
    pu_fade_timer(pu) = 50;
    dev.random_queue = {};
    begin_level(1);
    EXPECT_EQ(g.pad_lost_countdown, 0);
    EXPECT_EQ(gs.caught, 0);
    EXPECT_EQ(gs.drop_index, 0);
    EXPECT_EQ(gs.started, 0);
    EXPECT_EQ(gs.speed_factor, 1);
    EXPECT_EQ(g.speed_steps, 0);
    EXPECT_EQ(gs.pad_size, 1);
    EXPECT_EQ(gs.pad_gained, 0);
    EXPECT_EQ(gs.bonus, 0);
    EXPECT_EQ(pu.state, 0);
    EXPECT_EQ(pu_type(pu), 0);
    EXPECT_EQ(pu_y(pu), 360);
    EXPECT_GE(pu_x(pu), 40);
    EXPECT_LE(pu_x(pu), 440);
    EXPECT_EQ(pu_fade_timer(pu), 0);
    EXPECT_EQ(pu.fall_speed, 2.5);

    // Its first frame frees the slot without drawing it.
    dev.clear_calls();
    update_powerup();
    EXPECT_EQ(pu.state, 2);
    EXPECT_TRUE(dev.of("frame_rotated").empty());
}

TEST_F(NewGameTest, StartLevelBelowOneClampsToLevelZero) {
    new_game(0, 2, 6);
    EXPECT_EQ(game_state().level, 0);  // -2 + 1 clamped
    new_game(-5, 2, 6);
    EXPECT_EQ(game_state().level, 0);
    enter_play();
    EXPECT_EQ(game_state().level, 1);
}

// Rows from a hand-edited file: whole rows from 1 to 6 only.
TEST_F(NewGameTest, RowsOutsideTheGridAreKeptInside) {
    new_game(5, 2.5, 6);
    enter_play();
    EXPECT_EQ(game_state().rows, 2);
    EXPECT_EQ(game_state().gem_count, 50);
}

TEST_F(NewGameTest, StreakSavesANewBestAndUnlocksItsMilestone) {
    struct Case {
        double streak, best;
        double new_best;
        const char* unlocked;  // "" none
    } cases[] = {
        {0, 0, 1, "500101"},
        {3, 4, 4, ""},        // equal to the best: nothing
        {4, 4, 5, "500105"},
        {5, 5, 6, ""},        // a new best without a milestone
        {9, 9, 10, "500110"},
    };
    for (const Case& c : cases) {
        new_game(5, 2, 6);
        GameState& gs = game_state();
        gs.streak = c.streak;
        active_settings().best_streak = c.best;
        save_settings();
        eng_config_flush();
        g.social_message.clear();
        advance_level_streak();
        EXPECT_EQ(gs.streak, c.streak + 1);
        EXPECT_EQ(active_settings().best_streak, c.new_best);
        eng_config_flush();
        EXPECT_NE(settings_file().find("Streak=" + eng_string_from_number(c.new_best)), std::string::npos)
            << settings_file();
        if (*c.unlocked)
            EXPECT_NE(g.social_message.find(c.unlocked), std::string::npos) << g.social_message;
        else
            EXPECT_EQ(g.social_message.find("ACHIEVEMENT"), std::string::npos) << g.social_message;
    }
}

}  // namespace
