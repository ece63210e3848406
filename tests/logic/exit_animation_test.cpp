// The exit animation: the splash shrinking over 21 frames, its two holds, and
// the end of the program opening the web site or the store page.
#include <gtest/gtest.h>

#include "tests/logic/menus_fixture.h"
#include "tests/support/case_name.h"

namespace {

class ExitAnimationTest : public MenusTest {
protected:
    void enter_exit(double timer, double action) {
        g.game_mode = MODE_EXIT;
        g.screen_timer = timer;
        game_state().exit_action = action;
    }
    // Runs passes until the program ends; gives how it ended and counts the passes.
    ProgramEnded run_to_end(int& passes_run) {
        passes_run = 0;
        for (; passes_run < 100; ++passes_run) {
            try {
                pass(240, 160, passes_run % 2);  // clicks change nothing
            } catch (const ProgramEnded& end) {
                ++passes_run;
                return end;
            }
        }
        ADD_FAILURE() << "the animation never ended";
        return ProgramEnded{-1, ""};
    }
    std::vector<FakeCall> splashes(long frame = -1) const {
        std::vector<FakeCall> out;
        for (const FakeCall& c : dev.of("sprite_stretched", frame))
            if (c.slot == 39) out.push_back(c);
        return out;
    }
};

TEST_F(ExitAnimationTest, RunsTwentyOneFramesWithTwoHoldsAndAnEmptyFrameAfterTheFirst) {
    enter_exit(20, 0);
    const long first = dev.frames_ended;
    const double start_ms = dev.clock_ms;
    int passes_run = 0;
    const ProgramEnded end = run_to_end(passes_run);

    EXPECT_EQ(passes_run, 21);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.url, "");
    EXPECT_TRUE(dev.urls_opened.empty());
    // The first and the last pass each present their own frame; the first
    // pass's loop frame end adds an empty one.
    EXPECT_EQ(dev.frames_ended - first, 22);
    EXPECT_NEAR(dev.clock_ms - start_ms, 22 * 1000.0 / 60 + 1000, 1e-6);  // 22 frames, two holds

    EXPECT_EQ(splashes(first).size(), 1u);
    long in_empty_frame = 0;
    for (const FakeCall& c : dev.calls) in_empty_frame += c.frame == first + 1;
    EXPECT_EQ(in_empty_frame, 0) << "the frame after the hold is presented empty";
    // The picture shrinks on every frame after it, down to nothing.
    const auto all = splashes();
    ASSERT_EQ(all.size(), 21u);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i].w, all[i - 1].w) << i;
    EXPECT_EQ(all.back().w, 0);
    EXPECT_EQ(all.back().frame, first + 21);
}

struct SizeCase {
    const char* name;
    double timer;
    int x, y, w, h;
    double blend;
};

class ExitAnimationSize : public ExitAnimationTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(ExitAnimationSize, DrawsTheSplashCentredAtItsShareOfTheScreenAdditively) {
    const SizeCase& c = GetParam();
    enter_exit(c.timer, 0);
    const long frame = dev.frames_ended;
    try {
        pass(0, 0);
    } catch (const ProgramEnded&) {
        EXPECT_EQ(c.timer, 0) << "only the last frame ends the program";
    }
    const auto drawn = splashes(frame);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, c.x);
    EXPECT_EQ(drawn[0].y, c.y);
    EXPECT_EQ(drawn[0].w, c.w);
    EXPECT_EQ(drawn[0].h, c.h);
    EXPECT_DOUBLE_EQ(drawn[0].blend, c.blend);
    EXPECT_EQ(g.text_alpha, c.timer / 20);
    EXPECT_EQ(g.screen_timer, c.timer == 0 ? 0 : c.timer - 1);
}

INSTANTIATE_TEST_SUITE_P(Timers, ExitAnimationSize,
                         testing::Values(SizeCase{"FullScreenAtTwenty", 20, 0, 0, 480, 320, 1},
                                         SizeCase{"ThreeQuarters", 15, 60, 40, 360, 240, 0.75},
                                         SizeCase{"HalfAtTen", 10, 120, 80, 240, 160, 0.5},
                                         SizeCase{"AQuarter", 5, 180, 120, 120, 80, 0.25},
                                         SizeCase{"NothingAtZeroSentAsNormalBlend", 0, 240, 160, 0, 0,
                                                  -0.85}),
                         CaseName());

struct EndingCase {
    const char* name;
    double action;
    const char* server;  // the Server setting at the last frame; null keeps the default
    const char* url;     // "" the default host's site; "store" the store page; "-" none opened
};

class ExitAnimationEnding : public ExitAnimationTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(ExitAnimationEnding, EndsWithCodeZeroOpeningWhatTheExitActionNames) {
    const EndingCase& c = GetParam();
    enter_exit(3, c.action);
    pass(0, 0);
    // The address is built at the last frame from the setting as it then stands.
    if (c.server) active_settings().server = c.server;
    int passes_run = 0;
    const ProgramEnded end = run_to_end(passes_run);
    EXPECT_EQ(passes_run, 3);
    EXPECT_EQ(end.exit_code, 0);
    const std::string url = c.url;
    const std::string expected = url == ""        ? "http://" + default_server_host
                                 : url == "store" ? store_page_url
                                 : url == "-"     ? ""
                                                  : url;
    EXPECT_EQ(end.url, expected);
    EXPECT_EQ(dev.urls_opened.size(), expected.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, ExitAnimationEnding,
                         testing::Values(EndingCase{"WebsiteOfTheDefaultServer", 1, nullptr, ""},
                                         EndingCase{"WebsiteOfTheServerAsItStandsAtTheEnd", 1,
                                                    "scores.example.org", "http://scores.example.org"},
                                         EndingCase{"WebsiteWithAnEmptyServerStillEnds", 1, "", "http://"},
                                         EndingCase{"AServerWithABlankOpensNothing", 1, "x.org -e", "-"},
                                         EndingCase{"StorePage", 2, nullptr, "store"},
                                         EndingCase{"NoActionJustEnds", 0, nullptr, "-"},
                                         EndingCase{"UnknownActionJustEnds", 3, nullptr, "-"}),
                         CaseName());

// The ways in. Every button that leaves sets the timer to 20, but on the
// about page the help header runs after the page in the same pass and lowers
// it to 19: that way starts a step shrunk, without the full-size picture and
// its hold, as the game's call order has always had it. Only the game-over
// screen's store button shows the farewell whole.
struct WayInCase {
    const char* name;
    bool about_page;  // else the game-over screen
    double x, y;      // where the button is pressed and released
    double exit_action;
    double timer;  // `screen_timer` when the animation's first frame runs
    int first_w, first_h;
    bool held;  // the first frame presented at once and held 500 ms
};

class ExitAnimationWayIn : public ExitAnimationTest, public testing::WithParamInterface<WayInCase> {};

TEST_P(ExitAnimationWayIn, OnlyTheGameOverScreenShowsTheFullSizeFarewellAndItsHold) {
    const WayInCase& c = GetParam();
    if (c.about_page) {
        g.game_mode = MODE_HELP;
        g.help_page = 4;
        g.screen_timer = 0;
    } else {
        g.game_mode = MODE_GAME_OVER;
        g.game_over_countdown = 100;
    }
    pass(c.x, c.y, 1);
    pass(c.x, c.y, 0);
    ASSERT_EQ(g.game_mode, MODE_EXIT);
    EXPECT_EQ(g.screen_timer, c.timer);
    EXPECT_EQ(game_state().exit_action, c.exit_action);

    const long first = dev.frames_ended;
    const double start_ms = dev.clock_ms;
    pass(0, 0);
    const auto drawn = splashes(first);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, (480 - c.first_w) / 2);
    EXPECT_EQ(drawn[0].w, c.first_w);
    EXPECT_EQ(drawn[0].h, c.first_h);
    EXPECT_DOUBLE_EQ(drawn[0].blend, c.timer / 20);
    EXPECT_EQ(dev.frames_ended - first, c.held ? 2 : 1);
    EXPECT_NEAR(dev.clock_ms - start_ms, c.held ? 2 * 1000.0 / 60 + 500 : 1000.0 / 60, 1e-6);
    EXPECT_EQ(g.screen_timer, c.timer - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ExitAnimationWayIn,
    testing::Values(WayInCase{"AboutPageWebsiteStartsAtNineteen", true, 240, 205, 1, 19, 456, 304, false},
                    WayInCase{"AboutPageStoreStartsAtNineteen", true, 240, 255, 2, 19, 456, 304, false},
                    WayInCase{"GameOverStoreStartsAtTwentyWithTheHold", false, 240, 255, 2, 20, 480, 320,
                              true}),
    CaseName());

}  // namespace
