// The level intro: the pads counting in after a completed level, the silent
// panel after a lost pad, the immediate hand-over of a new game, and the skip.
#include <string>
#include <vector>

#include "tests/logic/play_fixture.h"
#include "tests/support/case_name.h"

namespace {

class IntroTest : public PlayTest {
protected:
    // In play at level 5 with `start_pads`, then into the intro with `timer`
    // and `pads` left.
    void enter_intro(double timer, double pads, double start_pads, double gained) {
        new_game(5, 2, start_pads);
        enter_play();
        GameState& gs = game_state();
        gs.pads = pads;
        gs.pad_gained = gained;
        g.game_mode = MODE_INTRO;
        g.screen_timer = timer;
        dev.clear_calls();
    }
    // Pads of the intro's columns in a frame: the empty one at -0.4, the live
    // one at -0.85 (a requested 0).
    std::vector<FakeCall> intro_pads(long frame, double blend) const {
        std::vector<FakeCall> out;
        for (const FakeCall& c : dev.of("frame_stretched", frame))
            if (c.slot == 1 && c.blend == blend) out.push_back(c);
        return out;
    }
    bool panel_drawn(long frame) const {
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == 20 && c.y == 60 && c.w == 440 && c.h == 190) return true;
        return false;
    }
};

struct CountCase {
    const char* name;
    double pads, start_pads, gained;
};

class IntroCountTest : public IntroTest, public ::testing::WithParamInterface<CountCase> {};

// After a completed level: pad d comes into view at T = 491 - 10 d, its sound
// 37 one frame later; a gained top pad brings sound 40 with its own 37 and
// then blinks, hidden whenever T mod 10 is 0, 1 or 2.
TEST_P(IntroCountTest, PadsCountInOneEveryTenFrames) {
    const CountCase c = GetParam();
    enter_intro(500, c.pads, c.start_pads, c.gained);
    const int pads = static_cast<int>(c.pads);
    const int top_from = 491 - 10 * (pads - 1);
    for (int t = 499; t >= 1; --t) {
        const long frame = pass_at(240, 100);
        ASSERT_EQ(g.screen_timer, t);
        ASSERT_TRUE(panel_drawn(frame)) << t;
        ASSERT_EQ(intro_pads(frame, -0.4).size(), static_cast<size_t>(c.start_pads)) << t;

        std::vector<int> want;  // live pads in view, bottom first
        for (int d = 0; d < pads; ++d)
            if (t <= 491 - 10 * d) want.push_back(d);
        if (c.gained == 1 && t <= top_from && t % 10 <= 2) want.pop_back();
        const auto live = intro_pads(frame, -0.85);
        ASSERT_EQ(live.size(), want.size()) << "T " << t;
        for (size_t n = 0; n < live.size(); ++n) {
            EXPECT_EQ(live[n].x, 380);
            EXPECT_EQ(live[n].y, 210 - want[n] * 25) << "T " << t;
            EXPECT_EQ(live[n].w, 60);
            EXPECT_EQ(live[n].h, 14);
        }

        int want37 = 0;
        for (int d = 0; d < pads; ++d) want37 += t == 490 - 10 * d;
        ASSERT_EQ(sounds(37, frame), want37) << "T " << t;
        ASSERT_EQ(sounds(40, frame), c.gained == 1 && t == top_from - 1 ? 1 : 0) << "T " << t;
    }
    EXPECT_EQ(sounds(37), pads);
    EXPECT_EQ(sounds(40), c.gained == 1 ? 1 : 0);

    // Its 500th frame hands over: the next level, its sound, music, a new
    // background, and nothing more drawn by the intro.
    const double colour = g.background_colour_index;
    const long last = pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().level, 6);
    EXPECT_EQ(g.screen_timer, 100);
    EXPECT_FALSE(panel_drawn(last));
    EXPECT_TRUE(intro_pads(last, -0.85).empty());
    EXPECT_EQ(sounds(34, last), 1);
    EXPECT_EQ(dev.of("music_play", last).size(), 1u);
    EXPECT_NE(g.background_colour_index, colour);
    EXPECT_GE(g.background_sprite, 6);
    EXPECT_LE(g.background_sprite, 20);
}

INSTANTIATE_TEST_SUITE_P(AfterACompletedLevel, IntroCountTest,
                         ::testing::Values(CountCase{"FivePadsTheFifthGained", 5, 6, 1},
                                           CountCase{"SixPadsNoneGained", 6, 6, 0},
                                           CountCase{"TwoPadsOfThree", 2, 3, 0}),
                         CaseName());

// After a lost pad: every remaining pad from the first frame, none flashing,
// no sound, for 99 frames; the 100th starts the level again.
TEST_F(IntroTest, IntroOf100ShowsAllPadsAtOnceWithoutSound) {
    enter_intro(100, 4, 6, 0);
    game_state().score = 123456;
    game_state().level = 4;  // lowered by the lost pad
    for (int t = 99; t >= 1; --t) {
        const long frame = pass_at(240, 100);
        ASSERT_EQ(intro_pads(frame, -0.85).size(), 4u) << t;
        for (const FakeCall& p : intro_pads(frame, -0.85)) ASSERT_EQ(p.frame_index, 0) << t;
        ASSERT_EQ(sounds(37, frame) + sounds(40, frame), 0) << t;
        // The score is never cut to the row's five places.
        ASSERT_EQ(dev.texts("SCORE  123456", frame).size(), 2u) << t;
        ASSERT_EQ(dev.texts("LEVEL  5", frame).size(), 1u) << t;  // no shadow at -0.5
    }
    pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().level, 5);
}

// A new game enters with 0: its first frame hands over, without a panel, and
// the LEVEL banner follows in the next frame.
TEST_F(IntroTest, IntroOf0HandsOverOnItsFirstFrame) {
    new_game(5, 2, 6);
    g.game_mode = MODE_INTRO;
    g.screen_timer = 0;
    const long first = pass_at(240, 100);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().level, 5);
    EXPECT_FALSE(panel_drawn(first));
    EXPECT_TRUE(dev.of("text", first).empty());
    EXPECT_EQ(sounds(30, first), 1);
    EXPECT_EQ(dev.of("music_play", first).size(), 1u);
    EXPECT_EQ(dev.texts("LEVEL  5", pass_at(240, 100)).size(), 1u);
}

// A release of the button ends any intro at once, even on its first frame.
TEST_F(IntroTest, ReleaseOnTheFirstFrameStartsTheNextLevelThere) {
    enter_intro(500, 6, 6, 0);
    g.game_mode = MODE_PLAY;
    pass_at(240, 100, 1);  // the button still down as the level ends
    g.game_mode = MODE_INTRO;
    g.screen_timer = 500;
    dev.clear_calls();
    const long frame = pass_at(240, 100, 0);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().level, 6);
    EXPECT_FALSE(panel_drawn(frame));
}

}  // namespace
