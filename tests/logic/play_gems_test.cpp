// The gems in play: catch and miss at the line, level completion and the
// chain of falling gems, each driven through whole play frames.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/logic/play_fixture.h"
#include "tests/support/case_name.h"

namespace {

class GemsTest : public PlayTest {
protected:
    // In play at `level` with the fall started, no power-up about and no
    // release due for 30 frames.
    void play(double level, double rows, double pads) {
        new_game(level, rows, pads);
        enter_play();
        start_fall();
        game_state().drop_timer = 0;
    }
    // Pointer x that puts the pad stack under a gem of this column.
    static double pointer_for(double column) { return 16 * column * 1.1 + 4 + 8; }
};

// ---- catch at either end of the row

struct CatchCase {
    const char* name;
    double column;
    double release_row;
    int bell;
};

class CatchTest : public GemsTest, public ::testing::WithParamInterface<CatchCase> {};

// The bell runs from 25 at the left edge down to 1 at the right; a gem is worth
// more the later its row is released.
TEST_P(CatchTest, RingsTheColumnsBellAndScoresByTheRowBeingReleased) {
    const CatchCase c = GetParam();
    play(5, 6, 6);
    GameState& gs = game_state();
    gs.release_row = c.release_row;
    const EngineInt i = 125 + static_cast<EngineInt>(c.column);  // bottom row
    drop(i, 15);                                                 // y about 265
    const double score = gs.score;
    const long frame = pass_at(c.column == 1 ? 0 : 479, 100);  // pad at 30 or 450

    EXPECT_EQ(gem(i).state, 2);
    EXPECT_EQ(gs.caught, 1);
    EXPECT_EQ(gs.score, score + 7 - c.release_row);
    EXPECT_EQ(g.bell_note, c.bell);
    EXPECT_EQ(sounds(c.bell, frame), 1);
    EXPECT_EQ(gs.pad_flash, 25);
    EXPECT_EQ(g.last_gem_x, gem_x(gem(i)));
    EXPECT_EQ(g.last_gem_y, gem_y(gem(i)));
    EXPECT_EQ(g.last_gem_colour, gem(i).colour);
    EXPECT_EQ(g.pad_lost_countdown, 0);
    // Drawn once more, full size, in its catch frame; gone from the next,
    // where only the pop at the pads recalls it.
    const int x = static_cast<int>(gem_x(gem(i)));
    auto at_x = [&](const std::vector<FakeCall>& v) {
        return std::count_if(v.begin(), v.end(), [&](const FakeCall& d) { return d.x == x; });
    };
    EXPECT_EQ(at_x(gems_drawn(frame, 1)), 1);
    const long next = pass_at(c.column == 1 ? 0 : 479, 100);
    EXPECT_EQ(at_x(gems_drawn(next, 1)), 0);
    EXPECT_EQ(gems_drawn(next, 0.8).size(), 149u);  // the waiting gems
    EXPECT_EQ(rotated(0, next), 149 + 6);           // and one pop per pad
}

INSTANTIATE_TEST_SUITE_P(EndColumns, CatchTest,
                         ::testing::Values(CatchCase{"LeftWhileRow6Falls", 1, 6, 25},
                                           CatchCase{"RightWhileRow6Falls", 25, 6, 1},
                                           CatchCase{"LeftWhileRow3Falls", 1, 3, 25},
                                           CatchCase{"RightOnceAllRowsAreOut", 25, 0, 1}),
                         CaseName());

// ---- the line: the miss is tested before the catch

struct LineCase {
    const char* name;
    double y;  // top of the gem after this frame's step
    bool caught;
};

class LineTest : public GemsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, AGemPastY300IsMissedBeforeAnyCatchTest) {
    const LineCase c = GetParam();
    play(5, 6, 6);
    GameState& gs = game_state();
    drop_to_y(140, c.y);  // column 15, under the pad
    const long frame = pass_at(pointer_for(15), 100);
    ASSERT_NEAR(gem_y(gem(140)), c.y, 1e-6);
    if (c.caught) {
        EXPECT_EQ(gem(140).state, 2);
        EXPECT_EQ(gs.pads, 6);
        EXPECT_EQ(g.pad_lost_countdown, 0);
        EXPECT_EQ(sounds(31, frame), 0);
        return;
    }
    EXPECT_EQ(gem(140).state, 0);  // waiting again, where it crossed the line
    EXPECT_EQ(gem(140).sparkling, 1);
    EXPECT_EQ(gs.caught, 0);
    EXPECT_EQ(gs.pads, 5);
    EXPECT_EQ(g.pad_lost_countdown, 100);
    EXPECT_EQ(g.screen_timer, 0);  // the banner ends
    EXPECT_EQ(g.last_gem_y, gem_y(gem(140)));
    EXPECT_EQ(g.last_gem_x, gem_x(gem(140)));
    EXPECT_EQ(sounds(31, frame), 1);
    EXPECT_EQ(dev.of("music_stop", frame).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Line, LineTest,
                         ::testing::Values(LineCase{"JustAbove300Caught", 299.5, true},
                                           LineCase{"JustBelow300Missed", 300.5, false}),
                         CaseName());

// A miss ends the pass: the gems after it are neither moved nor drawn in that
// frame, so a second gem over the line costs no second pad; the countdown then
// freezes it, also through the frame that ends the countdown, and the replay
// brings a new grid after its full intro.
struct DoubleMissCase {
    const char* name;
    double pads;
    double mode_after;
};

class DoubleMissTest : public GemsTest, public ::testing::WithParamInterface<DoubleMissCase> {};

TEST_P(DoubleMissTest, TwoGemsOverTheLineInOneFrameCostOnePad) {
    const DoubleMissCase c = GetParam();
    play(5, 6, 6);
    GameState& gs = game_state();
    gs.pads = c.pads;
    drop_to_y(130, 301);  // column 5
    drop_to_y(145, 302);  // column 20
    drop(147, 15);        // column 22, under the pad: not reached this frame
    const double frozen = gem(145).row_pos;  // not even moved in the miss frame
    const long frame = pass_at(pointer_for(22), 100);

    EXPECT_EQ(gs.pads, c.pads - 1);
    EXPECT_EQ(gem(130).state, 0);
    EXPECT_EQ(gem(145).state, 1);
    EXPECT_EQ(gem(147).state, 1);
    EXPECT_EQ(g.last_gem_x, gem_x(gem(130)));
    EXPECT_EQ(sounds(31, frame), 1);
    EXPECT_EQ(gems_drawn(frame, 0.8).size(), 129u);  // gems 1..129 only
    EXPECT_TRUE(gems_drawn(frame, 1).empty());

    for (int f = 1; f < 100; ++f) {
        const long fr = pass_at(pointer_for(22), 100);
        ASSERT_EQ(g.game_mode, MODE_PLAY) << f;
        ASSERT_EQ(sounds(31, fr), 0) << f;
    }
    EXPECT_EQ(gem(145).row_pos, frozen);
    EXPECT_EQ(gem(145).state, 1);
    const long last = pass_at(pointer_for(22), 100);
    ASSERT_EQ(g.game_mode, c.mode_after);
    EXPECT_EQ(gs.pads, c.pads - 1);
    EXPECT_EQ(sounds(31, last), 0);
    EXPECT_EQ(g.pad_lost_countdown, 0);
    if (c.mode_after == MODE_GAME_OVER) return;

    int intro_frames = 0;
    while (g.game_mode == MODE_INTRO && intro_frames < 200) {
        pass_at(pointer_for(22), 100);
        ++intro_frames;
    }
    EXPECT_EQ(intro_frames, 99);
    EXPECT_EQ(gs.level, 5);
    EXPECT_EQ(gs.pads, c.pads - 1);
    for (EngineInt i = 1; i <= gs.gem_count; ++i) ASSERT_EQ(gem(i).state, 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Countdown, DoubleMissTest,
                         ::testing::Values(DoubleMissCase{"WithPadsLeftReplays", 6, MODE_INTRO},
                                           DoubleMissCase{"WithTheLastPadEndsTheGame", 1, MODE_GAME_OVER}),
                         CaseName());

// Off the desktop a gem at the pads is caught only while the button is down;
// nothing is caught while paused.
TEST_F(GemsTest, CatchNeedsTheButtonOffTheDesktopAndNothingIsCaughtWhilePaused) {
    play(5, 6, 6);
    g.catch_without_press = 0;
    drop(140, 14);
    pass_at(pointer_for(15), 100);
    EXPECT_EQ(gem(140).state, 1);
    pass_at(pointer_for(15), 100, 1);
    EXPECT_EQ(gem(140).state, 2);

    g.catch_without_press = 1;
    game_state().paused = 1;
    drop(141, 14);
    for (int f = 0; f < 5; ++f) pass_at(pointer_for(16), 100);
    EXPECT_EQ(gem(141).state, 1);
    game_state().paused = 0;
    pass_at(pointer_for(16), 100);
    EXPECT_EQ(gem(141).state, 2);
}

// Paused gems stay put but are still drawn at half opacity, turned and
// sparkled every fifth frame.
TEST_F(GemsTest, PausedGemsStandStillButAreDrawnTurnedAndSparkled) {
    play(5, 6, 6);
    GameState& gs = game_state();
    gs.paused = 1;
    drop(130, 8);
    drop(131, 10);
    gem(130).angle = 100;
    gem(130).spin = 1.4;
    gem(130).sparkling = 1;
    gem(130).sparkle_frame = 0;
    int steps = 0;
    for (int f = 1; f <= 12; ++f) {
        const long frame = pass_at(pointer_for(15), 100);
        if (static_cast<int>(gs.drop_timer) % 5 == 0) ++steps;
        ASSERT_EQ(gem(130).row_pos, 8) << f;
        ASSERT_EQ(gem(131).row_pos, 10) << f;
        const auto falling = gems_drawn(frame, 1);
        ASSERT_EQ(falling.size(), 2u) << f;
        for (const FakeCall& d : falling) EXPECT_EQ(d.blend, -0.5);
        ASSERT_NEAR(gem(130).angle, 100 + steps * 2.8, 1e-9) << f;
        ASSERT_EQ(gem(130).sparkle_frame, steps) << f;
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(gs.drop_index, 0);  // and nothing is released
}

// ---- level completion

struct CompletionCase {
    const char* name;
    double pads, start_pads;
    double pads_after, gained, streak_after;
};

class CompletionTest : public GemsTest, public ::testing::WithParamInterface<CompletionCase> {};

// The last catch of a level: 100 points, a pad while fewer than five, the
// music off, the intro of 500; the streak counts the level when the pads
// (the gained one included) reach the start, and a new best reaches the
// settings file.
TEST_P(CompletionTest, LastCatchEndsTheLevel) {
    const CompletionCase c = GetParam();
    play(5, 2, c.start_pads);
    GameState& gs = game_state();
    active_settings().best_streak = 0;
    save_settings();
    eng_config_flush();
    gs.pads = c.pads;
    for (EngineInt i = 2; i <= 50; ++i) gem(i).state = 2;
    gs.caught = 49;
    drop(1, 13);  // column 1, y about 230
    g.last_gem_colour = 3;
    const long frame = pass_at(0, 100);

    EXPECT_EQ(gem(1).state, 2);
    EXPECT_EQ(g.game_mode, MODE_INTRO);
    EXPECT_EQ(g.screen_timer, 500);
    EXPECT_EQ(gs.score, 5 + 100);  // 7 - release_row 2, then the level's 100
    EXPECT_EQ(g.last_gem_colour, -1);
    EXPECT_EQ(gs.pads, c.pads_after);
    EXPECT_EQ(gs.pad_gained, c.gained);
    EXPECT_EQ(gs.streak, c.streak_after);
    EXPECT_EQ(active_settings().best_streak, c.streak_after);
    EXPECT_EQ(dev.of("music_stop", frame).size(), 1u);
    eng_config_flush();  // what every ending of the program does
    EXPECT_NE(settings_file().find("Streak=" + eng_string_from_number(c.streak_after)), std::string::npos)
        << settings_file();

    const long intro = pass_at(0, 100);
    EXPECT_EQ(dev.texts("LEVEL  6", intro).size(), 1u);
    // Each row with its shadow.
    EXPECT_EQ(dev.texts("PADS   " + eng_format_fixed(5, 0, c.pads_after), intro).size(), 2u);
    EXPECT_EQ(dev.texts("STREAK " + eng_format_fixed(5, 0, c.streak_after), intro).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Pads, CompletionTest,
                         ::testing::Values(CompletionCase{"FourOfFiveGainsAPad", 4, 5, 5, 1, 1},
                                           CompletionCase{"FiveOfSixGainsNoneNorStreak", 5, 6, 5, 0, 0},
                                           CompletionCase{"SixOfSixGainsNoneButStreak", 6, 6, 6, 0, 1}),
                         CaseName());

// The test sits on the first caught gem a pass meets: when the last gem to be
// caught comes late in the pass, the level ends at the start of the next one.
TEST_F(GemsTest, LevelCompletesOnTheFirstCaughtGemAPassMeets) {
    play(5, 2, 6);
    GameState& gs = game_state();
    for (EngineInt i = 1; i <= 49; ++i) gem(i).state = 2;
    gs.caught = 49;
    drop(50, 13);  // column 25
    pass_at(479, 100);
    EXPECT_EQ(gs.caught, 50);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    const long frame = pass_at(479, 100);
    EXPECT_EQ(g.game_mode, MODE_INTRO);
    EXPECT_EQ(gs.score, 5 + 100);
    EXPECT_TRUE(gems_drawn(frame, 1).empty());
}

// ---- the chain

// Joined lowest first, whatever their order in the grid; the lines lie at
// additive 0.9 and alternate between two greys.
TEST_F(GemsTest, ChainJoinsTheFallingGemsLowestFirst) {
    play(5, 2, 6);
    struct Drop {
        EngineInt i;
        double row_pos;
    } drops[] = {{3, 9}, {10, 12}, {27, 7}, {48, 15.5}};
    for (const Drop& d : drops) drop(d.i, d.row_pos);
    auto centre = [&](EngineInt i) {
        const Gem& gm = gem(i);
        return std::pair<int, int>(static_cast<int>(gm.width * gm.column * 1.1 + gm.width * 0.5 + 4),
                                   static_cast<int>(gm.height * gm.row_pos * 1.1 + gm.height * 0.5 + 4));
    };
    const EngineInt order[] = {48, 10, 3, 27};
    std::vector<std::pair<int, int>> want;
    for (EngineInt i : order) want.push_back(centre(i));
    const long frame = pass_at(60, 100);  // pad far from gem 48 (column 23)

    const auto lines = lines_at(frame, 0.9);
    ASSERT_EQ(lines.size(), 3u);
    for (int b = 1; b <= 3; ++b) {
        const FakeCall& l = lines[b - 1];
        EXPECT_EQ(std::make_pair(l.x, l.y), want[b]) << b;
        EXPECT_EQ(std::make_pair(l.w, l.h), want[b - 1]) << b;
        EXPECT_EQ(l.colour, b % 2 == 1 ? 0x404040 : 0x202020) << b;
    }

    // A single falling gem has no chain.
    for (EngineInt i : {3, 10, 27}) gem(i).state = 0;
    EXPECT_TRUE(lines_at(pass_at(60, 100), 0.9).empty());
}

// More falling gems than the list holds, which the cadence never allows, draw
// a chain through the first 49 of the grid and stop nothing.
TEST_F(GemsTest, ChainLeavesOutGemsBeyondItsList) {
    play(5, 6, 6);
    for (EngineInt i = 1; i <= 60; ++i) drop(i, 3 + i * 0.1);
    const long frame = pass_at(240, 100);
    EXPECT_EQ(lines_at(frame, 0.9).size(), 48u);
}

// A player who catches every gem as late as the cadence lets gems pile up:
// at level 125 with one pad, at most 47 fall at once, inside the chain's 49.
TEST_F(GemsTest, AtMost47GemsFallAtOnceAtLevel125) {
    play(125, 6, 2);
    GameState& gs = game_state();
    gs.pads = 1;  // the lowest catch box a game gets to
    double x = 240;
    int most = 0, frames = 0;
    pass_at(x, 100, 1);
    while (g.game_mode == MODE_PLAY && frames < 2000) {
        x = under_lowest_gem(x);  // the pad waits under the lowest gem
        const long frame = pass_at(x, 100);
        ++frames;
        ASSERT_EQ(g.pad_lost_countdown, 0) << "a gem got past at frame " << frames;
        int falling = 0;
        for (EngineInt i = 1; i <= gs.gem_count; ++i) falling += gem(i).state == 1;
        most = std::max(most, falling);
        ASSERT_LE(falling, 47);
        ASSERT_LE(lines_at(frame, 0.9).size(), 46u);
    }
    EXPECT_EQ(g.game_mode, MODE_INTRO);  // the level was completed
    EXPECT_GE(most, 40);
}

}  // namespace
