// The play frame's pad stack, release cadence, pad flash and pad loss.
#include <vector>

#include "tests/logic/play_fixture.h"

namespace {

class PlayFrameTest : public PlayTest {};

// The release ticks every N frames once play has started, N the first whole
// number above (125 - level) x 0.25 + 0.75; the press frame itself ticks when
// the timer has passed the threshold. Watched through whole play frames, for
// as long as the first gem takes to reach the line.
struct CadenceCase {
    double level;
    int every;
    int frames;
};

class ReleaseCadenceTest : public PlayTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(ReleaseCadenceTest, TicksEveryNFramesOnceStarted) {
    const CadenceCase c = GetParam();
    new_game(c.level, 6, 6);
    enter_play();
    GameState& gs = game_state();
    for (int f = 0; f < 3; ++f) pass_at(240, 100);  // waiting for the press
    ASSERT_EQ(gs.drop_index, 0);
    gs.drop_timer = 0;
    std::vector<int> ticks;
    for (int frame = 1; frame <= c.frames; ++frame) {
        pass_at(240, 100, frame == 1 ? 1 : 0);  // the press starts the fall
        ASSERT_EQ(g.pad_lost_countdown, 0) << frame;
        if (gs.drop_timer == 0) ticks.push_back(frame);
    }
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0], c.every);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], c.every) << i;
    EXPECT_EQ(static_cast<int>(ticks.size()), c.frames / c.every);
    // 25 releases and one row change per 26 ticks.
    const int n = static_cast<int>(ticks.size());
    EXPECT_EQ(gs.release_row, 6 - n / 26);
    EXPECT_EQ(gs.drop_index, n % 26);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReleaseCadenceTest,
                         ::testing::Values(CadenceCase{1, 32, 200}, CadenceCase{5, 31, 200},
                                           CadenceCase{100, 8, 40}, CadenceCase{117, 3, 36},
                                           CadenceCase{120, 3, 36}, CadenceCase{121, 2, 36},
                                           CadenceCase{124, 2, 36}, CadenceCase{125, 1, 36},
                                           CadenceCase{130, 1, 34}),
                         [](const ::testing::TestParamInfo<CadenceCase>& info) {
                             return "Level" + std::to_string(static_cast<int>(info.param.level)) + "Every" +
                                    std::to_string(info.param.every);
                         });

TEST_F(PlayFrameTest, NothingIsReleasedBeforeThePressAndAPressCanReleaseAtOnce) {
    new_game(1, 6, 6);
    enter_play();
    GameState& gs = game_state();
    g.powerups.at(0).state = 2;
    for (int i = 0; i < 40; ++i) pass_at(240, 100);
    EXPECT_EQ(gs.started, 0);
    EXPECT_EQ(gs.drop_index, 0);
    EXPECT_GT(gs.drop_timer, 32);  // it kept counting
    pass_at(240, 100, 1);          // the press
    EXPECT_EQ(gs.started, 1);
    EXPECT_EQ(gs.drop_index, 1);
    EXPECT_EQ(gs.drop_timer, 0);
}

TEST_F(PlayFrameTest, PadFollowsThePointerInsideTheScreen) {
    new_game(5, 2, 6);
    enter_play();
    for (auto [x, want] : {std::pair{0.0, 30.0}, {29.0, 30.0}, {200.0, 200.0}, {451.0, 450.0}, {479.0, 450.0}}) {
        pass_at(x, 100);
        EXPECT_EQ(game_state().pad_x, want) << x;
    }
}

// The flash counts down once per pad drawn: with six pads four frames
// show it, with one pad 24.
TEST_F(PlayFrameTest, PadFlashCountsDownOncePerPad) {
    new_game(5, 2, 6);
    enter_play();
    GameState& gs = game_state();
    g.last_gem_colour = 3;
    g.last_gem_x = 100;
    g.last_gem_y = 280;

    gs.pad_flash = 25;
    const double after[] = {19, 13, 7, 1, 0};
    const int pops[] = {6, 6, 6, 6, 0};
    for (int f = 0; f < 5; ++f) {
        dev.clear_calls();
        draw_pads();
        EXPECT_EQ(gs.pad_flash, after[f]);
        EXPECT_EQ(rotated(0, -1), pops[f]) << f;
        EXPECT_EQ(gs.pad_frame, f < 4 ? 1 : 0);
    }

    gs.pads = 1;
    gs.pad_flash = 25;
    int flashing = 0;
    for (int f = 0; f < 30; ++f) {
        draw_pads();
        flashing += gs.pad_frame == 1;
    }
    EXPECT_EQ(flashing, 24);
}

TEST_F(PlayFrameTest, PadsAndBeamFollowThePadGeometry) {
    new_game(5, 2, 6);
    enter_play();
    GameState& gs = game_state();
    gs.pad_x = 200;
    gs.pad_size = 2;
    dev.set_pointer(200, 100, 1);
    poll_pointers();
    dev.clear_calls();
    draw_pads();
    auto beam = dev.of("sprite_stretched");
    ASSERT_EQ(beam.size(), 1u);
    EXPECT_EQ(beam[0].slot, 38);
    EXPECT_EQ(beam[0].x, 170);
    EXPECT_EQ(beam[0].y, 180);
    EXPECT_EQ(beam[0].w, 60);
    EXPECT_EQ(beam[0].h, 120);
    auto pads = dev.of("frame_stretched");
    ASSERT_EQ(pads.size(), 6u);
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(pads[v].y, 290 - 15 * v);
        EXPECT_EQ(pads[v].frame_index, 1);  // held
        EXPECT_EQ(pads[v].blend, -0.85);
    }
    // A miss shrinks the beam within 25 frames.
    g.pad_lost_countdown = 90;
    dev.clear_calls();
    draw_pads();
    ASSERT_EQ(dev.of("sprite_stretched").size(), 1u);
    EXPECT_EQ(dev.of("sprite_stretched")[0].h, 72);
    g.pad_lost_countdown = 74;
    dev.clear_calls();
    draw_pads();
    EXPECT_TRUE(dev.of("sprite_stretched").empty());
}

TEST_F(PlayFrameTest, PadLostWithPadsLeftReplaysTheLevelAfter100Frames) {
    new_game(7, 2, 6);
    enter_play();
    start_fall();
    GameState& gs = game_state();
    drop(30, 17.04);  // crosses the line this frame
    pass_at(240, 100);
    ASSERT_EQ(g.pad_lost_countdown, 100);
    ASSERT_EQ(gs.pads, 5);
    const double row_pos_frozen = gem(31).row_pos;
    for (int f = 1; f <= 99; ++f) {
        const long frame = pass_at(240, 100);
        ASSERT_EQ(g.game_mode, MODE_PLAY) << f;
        auto discs = dev.of("shape", frame);
        ASSERT_EQ(discs.size(), 36u) << f;  // the pad-lost disc
    }
    EXPECT_EQ(gem(31).row_pos, row_pos_frozen);
    const long last = pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_INTRO);
    EXPECT_EQ(gs.level, 6);
    EXPECT_EQ(dev.of("shape", last).size(), 36u);
    // The rest of that frame still ran: the banner showed the lowered level
    // once and counted the intro's 100 down to 99.
    EXPECT_EQ(dev.texts("LEVEL  6", last).size(), 1u);
    EXPECT_EQ(g.screen_timer, 99);

    // The intro of a replay, then the same level again with the pads left.
    int frames = 0;
    while (g.game_mode == MODE_INTRO && frames < 200) {
        pass_at(240, 100);
        ++frames;
    }
    EXPECT_EQ(frames, 99);
    EXPECT_EQ(gs.level, 7);
    EXPECT_EQ(gs.pads, 5);
    EXPECT_EQ(sounds(34), 1);
}

TEST_F(PlayFrameTest, LastPadLostEndsInGameOverKeepingTheLevel) {
    new_game(7, 2, 2);
    enter_play();
    start_fall();
    GameState& gs = game_state();
    gs.pads = 1;  // down to the last pad
    drop(30, 17.04);
    pass_at(240, 100);
    ASSERT_EQ(gs.pads, 0);
    for (int f = 1; f <= 99; ++f) pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(sounds(35), 0);
    const long last = pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_GAME_OVER);
    EXPECT_EQ(g.game_over_countdown, 100);
    EXPECT_EQ(gs.started, 0);
    EXPECT_EQ(gs.level, 7);
    EXPECT_EQ(sounds(35, last), 1);
}

// The sparkle may pick the record just past the grid, which nothing draws.
TEST_F(PlayFrameTest, SparkleCanNameTheRecordJustPastTheGrid) {
    new_game(5, 2, 6);
    enter_play();
    dev.clock_ms = 0;            // n = 10
    dev.random_queue = {1, 50};  // sparkle, index 50 + 1
    update_pad();
    EXPECT_EQ(gem(51).sparkling, 1);
    dev.random_queue = {1, 0};
    update_pad();
    EXPECT_EQ(gem(1).sparkling, 1);
}

// The hand-over frame belongs to the intro, which draws nothing more once it
// has started the level: the banner shows on the next 100 play frames, with
// the timer running from 99 down to 0.
TEST_F(PlayFrameTest, LevelBannerShowsFor100Frames) {
    new_game(5, 2, 6);
    const long first = enter_play();
    EXPECT_TRUE(dev.texts("LEVEL  5", first).empty());
    EXPECT_EQ(g.screen_timer, 100);
    for (int f = 1; f <= 100; ++f) {
        const long frame = pass_at(240, 100);
        ASSERT_EQ(dev.texts("LEVEL  5", frame).size(), 1u) << f;
        EXPECT_EQ(g.screen_timer, 100 - f);
    }
    for (int f = 0; f < 20; ++f) EXPECT_TRUE(dev.texts("LEVEL  5", pass_at(240, 100)).empty());
    EXPECT_EQ(g.screen_timer, 0);
}

}  // namespace
