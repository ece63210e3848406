// The gem grid and its release order: bottom row first, 26 ticks a row, a
// neighbour-preferring order that always completes.
#include <set>
#include <vector>

#include "tests/logic/play_fixture.h"

namespace {

class GemGridTest : public PlayTest {};

TEST_F(GemGridTest, TwoRowLevelReleasesRowTwoFirstIn26TicksARow) {
    new_game(125, 2, 6);
    enter_play();
    GameState& gs = game_state();
    ASSERT_EQ(gs.gem_count, 50);
    ASSERT_EQ(gs.release_row, 2);
    for (EngineInt i = 1; i <= 50; ++i) {
        EXPECT_EQ(gem(i).row_pos, (i - 1) / 25 + 1);
        EXPECT_EQ(gem(i).column, (i - 1) % 25 + 1);
        EXPECT_GE(gem(i).colour, 1);
        EXPECT_LE(gem(i).colour, 3);
        EXPECT_EQ(gem(i).sparkle_last_frame, 4);
    }
    start_fall();

    auto falling_in_row = [&](int row) {
        int n = 0;
        for (EngineInt i = (row - 1) * 25 + 1; i <= row * 25; ++i) n += gem(i).state == 1;
        return n;
    };
    // Level 125 ticks on every started frame; update_pad alone moves nothing.
    for (int tick = 1; tick <= 25; ++tick) {
        update_pad();
        EXPECT_EQ(gs.drop_index, tick);
        EXPECT_EQ(falling_in_row(2), tick);
    }
    EXPECT_EQ(falling_in_row(1), 0);
    update_pad();  // the 26th tick moves on without releasing
    EXPECT_EQ(gs.release_row, 1);
    EXPECT_EQ(gs.drop_index, 0);
    EXPECT_EQ(falling_in_row(1), 0);
    for (int tick = 1; tick <= 26; ++tick) update_pad();
    EXPECT_EQ(falling_in_row(1), 25);
    EXPECT_EQ(gs.release_row, 0);
    for (int tick = 0; tick < 30; ++tick) update_pad();
    EXPECT_EQ(gs.release_row, 0);
    EXPECT_EQ(gs.drop_index, 0);
}

// The same through whole play frames, every gem caught: row 2 goes first, the
// 26th tick releases nothing, and the level ends once row 1 is caught.
TEST_F(GemGridTest, TwoRowLevelPlayedThroughReleasesBottomRowFirst) {
    new_game(125, 2, 6);
    enter_play();
    GameState& gs = game_state();
    g.powerups.at(0).state = 1;  // a label showing: no power-up about
    pu_fade_timer(g.powerups.at(0)) = 1000;
    std::vector<EngineInt> released;
    std::vector<int> tick_frames;
    double x = 240, points = 0;
    for (int frame = 1; frame <= 400 && g.game_mode == MODE_PLAY; ++frame) {
        std::vector<double> before(51);
        for (EngineInt i = 1; i <= 50; ++i) before[i] = gem(i).state;
        const double caught = gs.caught;
        pass_at(x, 100, frame == 1 ? 1 : 0);
        ASSERT_EQ(g.pad_lost_countdown, 0) << frame;
        // Each catch is worth 7 less the row being released at that moment.
        points += (gs.caught - caught) * (7 - gs.release_row);
        if (gs.drop_timer == 0) tick_frames.push_back(frame);
        for (EngineInt i = 1; i <= 50; ++i)
            if (before[i] == 0 && gem(i).state != 0) released.push_back(i);
        x = under_lowest_gem(x);
    }
    EXPECT_EQ(g.game_mode, MODE_INTRO);
    ASSERT_EQ(released.size(), 50u);
    for (size_t n = 0; n < 25; ++n) EXPECT_GE(released[n], 26) << n;  // row 2
    for (size_t n = 25; n < 50; ++n) EXPECT_LE(released[n], 25) << n;  // row 1
    ASSERT_GE(tick_frames.size(), 52u);
    for (int t = 0; t < 52; ++t) EXPECT_EQ(tick_frames[t], t + 1);  // every frame at level 125
    EXPECT_EQ(gs.release_row, 0);
    EXPECT_EQ(gs.score, points + 100);
}

TEST_F(GemGridTest, TitleGridHasSixRowsAndNoOrder) {
    new_game(5, 2, 6);
    GameState& gs = game_state();
    EXPECT_EQ(gs.rows, 6);
    EXPECT_EQ(gs.gem_count, 150);
    for (EngineInt p = 0; p <= 25; ++p) g.drop_order.at(p) = 7;
    build_gem_grid();
    for (EngineInt p = 0; p <= 25; ++p) EXPECT_EQ(g.drop_order.at(p), 7);
    for (EngineInt i = 1; i <= 150; ++i) EXPECT_LE(gem(i).colour, 7);
}

// Fixed draws: pick_unordered_gem gives draw + 1 of 0..gem_count-1.
TEST_F(GemGridTest, OrderPrefersGemsWithinThreeColumns) {
    new_game(5, 2, 6);
    g.game_mode = MODE_PLAY;
    GameState& gs = game_state();
    gs.release_row = 2;
    build_gem_grid();  // rows 1..2, gems 26..50 in row 2
    dev.random_queue = {
        29,         // p1: gem 30 (column 5), taken whatever its place
        33, 0,      // p2: gem 34 (column 9, four away): far, the 1-in-6 draw says no
        5,          // gem 6 lies in row 1: not eligible
        32,         // gem 33 (column 8, three away): near, taken
        44, 1,      // p3: gem 45 (column 20, far): the 1-in-6 draw says yes
    };
    build_drop_order();
    EXPECT_EQ(g.drop_order.at(1), 30);
    EXPECT_EQ(g.drop_order.at(2), 33);
    EXPECT_EQ(g.drop_order.at(3), 45);
    EXPECT_EQ(g.drop_order.at(0), 0);
}

// Many seeds: every order of a six-row level is a permutation of its row.
TEST_F(GemGridTest, EveryOrderOfEveryRowCompletesOverManySeeds) {
    new_game(125, 6, 6);
    g.game_mode = MODE_PLAY;
    GameState& gs = game_state();
    for (unsigned seed = 1; seed <= 300; ++seed) {
        dev.rng.seed(seed);
        gs.release_row = 6;
        gs.drop_index = 0;
        build_gem_grid();
        for (int row = 6; row >= 1; --row) {
            ASSERT_EQ(gs.release_row, row);
            std::set<double> seen;
            for (EngineInt p = 1; p <= 25; ++p) {
                const double d = g.drop_order.at(p);
                ASSERT_EQ(gem(static_cast<EngineInt>(d)).row_pos, row) << "seed " << seed;
                seen.insert(d);
            }
            ASSERT_EQ(seen.size(), 25u) << "seed " << seed << " row " << row;
            for (int tick = 0; tick < 26; ++tick) release_next_gem();
        }
        EXPECT_EQ(gs.release_row, 0);
    }
}

// A row that holds fewer waiting gems than places (which the game itself
// never asks for) gets a short order instead of a search without end, and the
// empty places release nothing.
TEST_F(GemGridTest, ShortRowGivesShortOrderAndEmptyPlacesReleaseNothing) {
    new_game(5, 2, 6);
    g.game_mode = MODE_PLAY;
    GameState& gs = game_state();
    gs.release_row = 2;
    build_gem_grid();
    for (EngineInt i = 26; i <= 40; ++i) gem(i).state = 2;  // 15 of row 2 gone
    build_drop_order();
    std::set<double> seen;
    for (EngineInt p = 1; p <= 10; ++p) {
        const double d = g.drop_order.at(p);
        EXPECT_GE(d, 41);
        seen.insert(d);
    }
    EXPECT_EQ(seen.size(), 10u);
    for (EngineInt p = 11; p <= 25; ++p) EXPECT_EQ(g.drop_order.at(p), 0);

    gs.drop_index = 10;
    release_next_gem();  // place 11 is empty
    EXPECT_EQ(gs.drop_index, 11);
    EXPECT_EQ(gem(0).state, 0);

    // No waiting gem at all, and no grid at all.
    for (EngineInt i = 41; i <= 50; ++i) gem(i).state = 1;
    build_drop_order();
    for (EngineInt p = 1; p <= 25; ++p) EXPECT_EQ(g.drop_order.at(p), 0);
    gs.gem_count = 0;
    build_drop_order();
    EXPECT_EQ(pick_unordered_gem(), 0);
}

// A random source that keeps naming the same ineligible gem cannot hold the
// frame forever: the order falls back on the first eligible gem.
TEST_F(GemGridTest, StuckRandomSourceStillCompletesTheOrder) {
    new_game(5, 2, 6);
    g.game_mode = MODE_PLAY;
    game_state().release_row = 2;
    build_gem_grid();
    dev.random_queue.assign(250000, 4);  // gem 5, row 1, never eligible
    build_drop_order();
    std::set<double> seen;
    for (EngineInt p = 1; p <= 25; ++p) {
        EXPECT_EQ(gem(static_cast<EngineInt>(g.drop_order.at(p))).row_pos, 2);
        seen.insert(g.drop_order.at(p));
    }
    EXPECT_EQ(seen.size(), 25u);
}

TEST_F(GemGridTest, SmallerGridAfterLargerNeverOffersOldGems) {
    new_game(5, 2, 6);  // the title grid left 150 gems
    enter_play();
    EXPECT_EQ(game_state().gem_count, 50);
    for (int k = 0; k < 200; ++k) {
        const double d = pick_unordered_gem();
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 50);
    }
}

}  // namespace
