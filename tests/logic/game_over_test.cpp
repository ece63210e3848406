// The game-over screen: "GAME OVER" fading in with the countdown, the score
// line, and the store button that leads out through the exit animation.
#include <gtest/gtest.h>

#include "tests/logic/menus_fixture.h"
#include "tests/support/case_name.h"

namespace {

class GameOverTest : public MenusTest {
protected:
    void enter_game_over(double score = 0) {
        g.game_mode = MODE_GAME_OVER;
        g.game_over_countdown = 100;
        game_state().score = score;
    }
    int fills_at(int x, int y, int w, int h, long frame, int colour = -1) const {
        int n = 0;
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == x && c.y == y && c.w == w && c.h == h && (colour < 0 || c.colour == colour)) ++n;
        return n;
    }
    // The store button's box fill of this frame, -1 when it is not drawn.
    int store_shade(long frame) const {
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == 95 && c.y == 240 && c.w == 300 && c.h == 30) return c.colour;
        return -1;
    }
};

struct FadeCase {
    const char* name;
    int frames;  // mode-3 frames drawn, this one included
    double blend;
};

class GameOverFade : public GameOverTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(GameOverFade, GameOverGrowsFirmerAsTheCountdownRunsOut) {
    const FadeCase& c = GetParam();
    enter_game_over(4321);
    idle(c.frames - 1);
    const long frame = pass(0, 0);
    const FakeCall* text = text_call("GAME OVER", 95, 150, frame);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font, 3);
    EXPECT_NEAR(text->blend, c.blend, 1e-9);
    EXPECT_EQ(text_call("GAME OVER", 98, 153, frame), nullptr) << "no shadow at a fading opacity";
    // The score line and the logo are drawn firmly from the first frame.
    const std::string score_line = c.frames == 331 ? "SCORE:      0" : "SCORE:   4321";
    const FakeCall* score = text_call(score_line, 80, 200, frame);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->font, 2);
    EXPECT_EQ(score->blend, -0.85);
    ASSERT_NE(text_call(score_line, 83, 203, frame), nullptr);
    EXPECT_EQ(text_call(score_line, 83, 203, frame)->blend, -0.3);
    EXPECT_EQ(dev.texts("TOVALEN", frame).size(), 3u);  // the logo: red copy, green copy and its shadow
}

// The last frame is the one on which the game ends: the new game has already
// reset the score, and "GAME OVER" is drawn once more, fully.
INSTANTIATE_TEST_SUITE_P(Frames, GameOverFade,
                         testing::Values(FadeCase{"FirstFrameFaint", 1, -0.003},
                                         FadeCase{"HundredthFrame", 100, -0.3},
                                         FadeCase{"LastButOne", 330, -0.99},
                                         FadeCase{"FrameOnWhichTheGameEnds", 331, -1}),
                         CaseName());

struct ScoreCase {
    const char* name;
    double score;
    const char* line;
};

class GameOverScore : public GameOverTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(GameOverScore, ShowsTheScoreRightAlignedInSixPlacesAndLongerScoresWhole) {
    const ScoreCase& c = GetParam();
    enter_game_over(c.score);
    const long frame = pass(0, 0);
    EXPECT_NE(text_call(c.line, 80, 200, frame), nullptr) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOverScore,
                         testing::Values(ScoreCase{"Nothing", 0, "SCORE:      0"},
                                         ScoreCase{"ThreeDigits", 777, "SCORE:    777"},
                                         ScoreCase{"SixDigits", 999999, "SCORE: 999999"},
                                         ScoreCase{"SevenDigitsOverflow", 1234567, "SCORE: 1234567"}),
                         CaseName());

// The store button: hot for 85 < x < 380 and 240 < y < 270, all strict; the
// box is drawn from x 95 to 395.
struct HotCase {
    const char* name;
    double x, y;
    bool hot;
};

class StoreButtonHotArea : public GameOverTest, public testing::WithParamInterface<HotCase> {};

TEST_P(StoreButtonHotArea, ShadesAndActsOnlyStrictlyInsideItsHotArea) {
    const HotCase& c = GetParam();
    enter_game_over(50);
    EXPECT_EQ(store_shade(pass(c.x, c.y)), c.hot ? 0x101010 : 0) << "hovering";
    EXPECT_EQ(store_shade(pass(c.x, c.y, 1)), c.hot ? 0x404040 : 0) << "held";
    const long release = pass(c.x, c.y, 0);
    EXPECT_EQ(store_shade(release), c.hot ? 0x202020 : 0) << "released";
    if (!c.hot) {
        EXPECT_EQ(g.game_mode, MODE_GAME_OVER);
        EXPECT_EQ(dev.of("music_stop").size(), 0u);
        return;
    }
    EXPECT_EQ(g.game_mode, MODE_EXIT);
    EXPECT_EQ(g.screen_timer, 20);  // from here the animation begins at its full size
    EXPECT_EQ(game_state().exit_action, 2);
    EXPECT_EQ(dev.of("music_stop", release).size(), 1u);
    // The box is drawn opaque on the frame of the click; its label as usual.
    const long fill =
        call_index(release, [](const FakeCall& f) { return f.op == "fill_rect" && f.y == 240; });
    EXPECT_EQ(dev.calls[static_cast<size_t>(fill)].blend, 0);
    EXPECT_EQ(text_call("GET THE IPHONE VERSION", 125, 247, release)->blend, -0.85);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StoreButtonHotArea,
    testing::Values(HotCase{"Centre", 240, 255, true}, HotCase{"LeftOfTheBoxStillHot", 90, 255, true},
                    HotCase{"JustInsideLeft", 85.5, 255, true},
                    HotCase{"JustInsideTopRight", 379.5, 240.5, true},
                    HotCase{"JustInsideBottom", 240, 269.5, true}, HotCase{"LeftBound", 85, 255, false},
                    HotCase{"RightBound", 380, 255, false},
                    HotCase{"InsideTheBoxButPastTheHotArea", 385, 255, false},
                    HotCase{"TopBound", 240, 240, false}, HotCase{"BottomBound", 240, 270, false},
                    HotCase{"OverTheScore", 240, 205, false}),
    CaseName());

TEST_F(GameOverTest, StoreButtonIsDrawnLastWithItsFrameAndLabel) {
    enter_game_over();
    const long frame = pass(0, 0);
    const long fill = call_index(frame, [](const FakeCall& f) { return f.op == "fill_rect" && f.y == 240; });
    ASSERT_GE(fill, 0);
    EXPECT_GT(fill, text_index("SCORE:      0", 80, 200, frame));
    const int lines[4][4] = {
        {95, 240, 395, 240}, {95, 270, 395, 270}, {95, 240, 95, 270}, {395, 240, 395, 270}};
    const auto drawn = dev.of("line", frame);
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].x, lines[i][0]);
        EXPECT_EQ(drawn[i].y, lines[i][1]);
        EXPECT_EQ(drawn[i].w, lines[i][2]);
        EXPECT_EQ(drawn[i].h, lines[i][3]);
        EXPECT_EQ(drawn[i].colour, 0xFFFFFF);
        EXPECT_EQ(drawn[i].blend, -0.85);
    }
    const FakeCall* label = text_call("GET THE IPHONE VERSION", 125, 247, frame);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font, 6);
    EXPECT_NE(text_call("GET THE IPHONE VERSION", 128, 250, frame), nullptr);
}

TEST_F(GameOverTest, PressInsideReleasedOutsideDoesNothingAndPressOutsideReleasedInsideActs) {
    enter_game_over();
    pass(240, 255, 1);
    pass(240, 300, 0);
    EXPECT_EQ(g.game_mode, MODE_GAME_OVER);
    pass(240, 300, 1);
    pass(240, 255, 0);
    EXPECT_EQ(g.game_mode, MODE_EXIT);
}

TEST_F(GameOverTest, AClickOnTheFrameTheGameEndsStillLeavesThroughTheStorePage) {
    enter_game_over(90);
    g.game_over_countdown = 1.5;  // 1.2 after the press, below 1 at the release
    pass(240, 255, 1);
    ASSERT_EQ(g.game_mode, MODE_GAME_OVER);
    pass(240, 255, 0);
    EXPECT_EQ(g.game_over_countdown, 0);  // the game has ended ...
    EXPECT_EQ(g.game_mode, MODE_EXIT);    // ... and the button set the exit after it
    // The exit animation runs from its full size to the store page.
    int passes_run = 0;
    try {
        for (; passes_run < 30; ++passes_run) pass(0, 0);
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(passes_run, 20);  // the 21st pass ends the program
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.url, store_page_url);
        return;
    }
    FAIL() << "the program did not end";
}

class GameOverOffDesktop : public GameOverTest, public testing::WithParamInterface<const char*> {
protected:
    const char* platform() const override { return GetParam(); }
};

TEST_P(GameOverOffDesktop, ShowsNoStoreButtonAndAClickThereDoesNothing) {
    enter_game_over();
    pass(240, 255, 1);
    const long release = pass(240, 255, 0);
    EXPECT_EQ(g.game_mode, MODE_GAME_OVER);
    EXPECT_EQ(store_shade(release), -1);
    EXPECT_TRUE(dev.of("line", release).empty());
    EXPECT_TRUE(dev.texts("GET THE IPHONE VERSION").empty());
    EXPECT_NE(text_call("SCORE:      0", 80, 200, release), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Platforms, GameOverOffDesktop, testing::Values("MACOSX", "IPHONE", "WINCE"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
