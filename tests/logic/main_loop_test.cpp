// The main loop's own work, frame by frame: the title fade's choices, mode 8,
// the play overlay and pause trigger, the game-over countdown, the social
// tick and the pointer sampling.
#include <cstdlib>
#include <filesystem>

#include "tests/support/game_fixture.h"

namespace {

class MainLoopTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start_game();
    }
    // Play of the first level, before the first press.
    void enter_play() {
        g.game_mode = MODE_PLAY;
        begin_level(1);
        dev.clear_calls();
    }
};

struct FadeCase {
    double choice;
    double mode;
};

class TitleFadeTest : public MainLoopTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(TitleFadeTest, ChoiceActsOnTheFiftiethFrameOfTheFade) {
    const FadeCase c = GetParam();
    g.menu_choice = c.choice;
    g.menu_fade = 100;  // as the title menu sets it when an item is chosen
    g.screen_timer = 77;
    g.help_page = 3;
    passes(49);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(g.menu_choice, c.choice);

    // In the 50th frame SETTINGS reloads the settings. Point the documents
    // folder at an empty one, so that the reload brings the defaults back in
    // place of the value in memory (the title menu saves every frame).
    active_settings().start_level = 77;
    const std::string elsewhere = platform_profile().documents_folder + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    platform_profile().documents_folder = elsewhere;
    const long frame = pass();

    EXPECT_EQ(g.game_mode, c.mode);
    EXPECT_EQ(g.menu_choice, 0);
    EXPECT_EQ(g.menu_fade, 0);
    EXPECT_EQ(g.screen_timer, c.choice == 4 ? 20 : 0);
    EXPECT_EQ(active_settings().start_level, c.choice == 2 ? 5 : 77);
    EXPECT_EQ(g.help_page, c.choice == 3 ? 0 : 3);
    EXPECT_EQ(dev.of("music_stop", frame).size(), c.choice == 4 ? 1u : 0u);
    if (c.choice == 4) {
        ASSERT_FALSE(dev.blends_set.empty());
        EXPECT_EQ(dev.blends_set.back().frame, frame);
        EXPECT_EQ(dev.blends_set.back().value, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, TitleFadeTest,
                         ::testing::Values(FadeCase{1, MODE_INTRO}, FadeCase{2, MODE_PANEL}, FadeCase{3, MODE_HELP},
                                           FadeCase{4, MODE_SOCIAL}, FadeCase{7, MODE_TITLE}),
                         [](const auto& info) { return "Choice" + std::to_string(static_cast<int>(info.param.choice)); });

// The title's gem grid is rebuilt whenever the frame counter reaches a
// multiple of 30; above 700 the counter starts again from 0.
TEST_F(MainLoopTest, TitleRebuildsItsGridEveryThirtyFramesAndWrapsItsCounter) {
    struct Case {
        double counter_before, counter_after;
        bool rebuilt;
    };
    const Case cases[] = {
        {0, 1, false},    {28, 29, false},   {29, 30, true},  {59, 60, true},
        {689, 690, true}, {699, 700, false}, {700, 0, false},  // 701: not a multiple, then wrapped
    };
    for (const Case& c : cases) {
        g.title_frame_counter = c.counter_before;
        g.gems.at(1).width = 99;  // a fresh grid gives every gem width 16
        pass();
        ASSERT_EQ(g.game_mode, MODE_TITLE);
        EXPECT_EQ(g.title_frame_counter, c.counter_after) << c.counter_before;
        EXPECT_EQ(g.gems.at(1).width == 16, c.rebuilt) << c.counter_before;
    }
}

// Only the listed modes have a screen; any other value, a fractional one
// included, draws the background and nothing else.
TEST_F(MainLoopTest, ModesWithoutAScreenDrawOnlyTheBackground) {
    struct Case {
        double mode;
        size_t gems_drawn;
    };
    const Case cases[] = {{9, 0}, {-1, 0}, {2.5, 0}, {0.5, 0}};
    for (const Case& c : cases) {
        g.game_mode = c.mode;
        const double ticks = g.social_ticks;
        const long frame = pass();
        EXPECT_EQ(g.game_mode, c.mode);
        EXPECT_EQ(g.social_ticks, ticks + 1) << c.mode;
        size_t fills = 0, backgrounds = 0, gems = 0, others = 0;
        for (const auto& call : dev.calls) {
            if (call.frame != frame) continue;
            if (call.op == "fill_rect")
                ++fills;
            else if (call.op == "sprite" && call.slot == g.background_sprite)
                ++backgrounds;
            else if (call.op == "frame_rotated" && call.slot == 0)
                ++gems;
            else
                ++others;
        }
        EXPECT_EQ(fills, 1u) << c.mode;
        EXPECT_EQ(backgrounds, 7u) << c.mode;
        EXPECT_EQ(gems, c.gems_drawn) << c.mode;
        EXPECT_EQ(others, 0u) << c.mode;
    }
}

TEST_F(MainLoopTest, ModeEightPresentsOneEmptyFrameThenTheTitleWithTheDashboard) {
    g.menu_choice = 4;
    g.menu_fade = 2;
    const long choice_frame = pass();
    ASSERT_EQ(g.game_mode, MODE_SOCIAL);
    EXPECT_EQ(dev.of("music_stop", choice_frame).size(), 1u);

    const long empty_frame = pass();
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(g.social_message, "DASHBOARD");
    EXPECT_EQ(g.social_message_kind, 1);
    EXPECT_EQ(g.social_message_timer, 500);
    EXPECT_EQ(dev.frames_ended, empty_frame + 1);
    for (const auto& c : dev.calls) EXPECT_NE(c.frame, empty_frame) << c.op;

    const long title_frame = pass();
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_FALSE(dev.of("fill_rect", title_frame).empty());  // the background again
    passes(20);
    EXPECT_TRUE(dev.of("music_play").empty());  // silent until play starts
}

TEST_F(MainLoopTest, RightClickInPlayPausesAtOnce) {
    enter_play();
    game_state().sound_volume = 0.6;
    const long before = pass();
    EXPECT_FALSE(dev.texts("(RIGHT CLICK TO PAUSE)", before).empty());

    dev.set_pointer(240, 160, 0, 1);
    const long frame = pass();
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    EXPECT_EQ(game_state().paused, 1);
    EXPECT_EQ(game_state().pause_hint_shown, 1);
    EXPECT_EQ(g.screen_timer, 0);
    const auto sounds = dev.of("sound", frame);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].slot, 36);
    EXPECT_EQ(sounds[0].value, 0.6);

    // Back in play (still paused, before a press): the hint stays hidden.
    dev.set_pointer(240, 160, 0, 0);
    g.game_mode = MODE_PLAY;
    for (int i = 0; i < 60; ++i) {
        const long f = pass();
        EXPECT_TRUE(dev.texts("(RIGHT CLICK TO PAUSE)", f).empty());
    }
}

TEST_F(MainLoopTest, SecondTouchPausesWhileTheLevelBannerShows) {
    enter_play();
    ASSERT_GT(g.screen_timer, 0);
    dev.set_pointer(240, 160, 0, 0, 0);
    dev.set_pointer(100, 100, 1, 0, 1);
    pass();
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    EXPECT_EQ(game_state().paused, 1);
}

// A right click in the frame that ends play (the level done, a pad lost, the
// last pad lost) leaves that ending alone: no pause menu over it.
TEST_F(MainLoopTest, RightClickInTheFrameThatLeavesPlayDoesNotPause) {
    struct Case {
        const char* name;
        double pads, countdown;  // countdown: the pad-lost countdown before the frame
        bool level_done;
        double mode;
    };
    const Case cases[] = {
        {"LastPadLost", 0, 1, false, MODE_GAME_OVER},
        {"PadLostWithPadsLeft", 2, 1, false, MODE_INTRO},
        {"LevelDone", 3, 0, true, MODE_INTRO},
    };
    for (const Case& c : cases) {
        enter_play();
        GameState& gs = game_state();
        gs.started = 1;
        gs.paused = 0;
        gs.pause_hint_shown = 0;
        gs.pads = c.pads;
        g.pad_lost_countdown = c.countdown;
        g.screen_timer = 0;
        if (c.level_done) {
            gs.caught = gs.rows * 25;
            g.gems.at(1).state = 2;
        }
        dev.set_pointer(240, 160, 0, 1);
        const long frame = pass();
        EXPECT_EQ(g.game_mode, c.mode) << c.name;
        if (c.mode == MODE_INTRO) {
            EXPECT_GT(g.screen_timer, 0) << c.name;  // the intro's panel, not the pause's 0
        } else {
            EXPECT_EQ(g.game_over_countdown, 100);
        }
        EXPECT_EQ(gs.paused, 0) << c.name;
        EXPECT_EQ(gs.pause_hint_shown, 0) << c.name;
        for (const auto& s : dev.of("sound", frame)) EXPECT_NE(s.slot, 36) << c.name;
        dev.set_pointer(240, 160, 0, 0);
    }
    // The game that ended still comes to its end: the countdown runs out to a
    // fresh title screen.
    g.game_mode = MODE_GAME_OVER;
    g.game_over_countdown = 100;
    passes(331);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
}

struct BlinkCase {
    double ms_in_period;
    bool shown;
};

class GetReadyTest : public MainLoopTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(GetReadyTest, BlinksWhilePausedOrBeforeTheFirstPressAndTheHintDoesNot) {
    const BlinkCase c = GetParam();
    enter_play();
    for (int form = 0; form < 3; ++form) {  // before the first press, paused, playing
        game_state().started = form == 0 ? 0 : 1;
        game_state().paused = form == 1 ? 1 : 0;
        dev.clock_ms = 8000 + c.ms_in_period;
        g.game_mode = MODE_PLAY;
        const long frame = pass();
        const bool waiting = form != 2;
        const auto ready = dev.texts("GET READY", frame);
        if (c.shown && waiting) {
            ASSERT_EQ(ready.size(), 2u) << form;
            EXPECT_EQ(ready[0].x, 188);  // shadow first, 30 percent
            EXPECT_EQ(ready[0].y, 127);
            EXPECT_EQ(ready[0].blend, -0.3);
            EXPECT_EQ(ready[1].x, 185);
            EXPECT_EQ(ready[1].y, 124);
            EXPECT_EQ(ready[1].blend, -0.85);
            EXPECT_EQ(ready[1].font, 6);
        } else {
            EXPECT_TRUE(ready.empty()) << form;
        }
        const auto hint = dev.texts("(RIGHT CLICK TO PAUSE)", frame);
        if (waiting) {
            ASSERT_EQ(hint.size(), 2u) << form;
            EXPECT_EQ(hint[1].x, 115);
            EXPECT_EQ(hint[1].y, 190);
            EXPECT_EQ(hint[1].blend, -0.85);
            EXPECT_EQ(hint[1].font, 6);
        } else {
            EXPECT_TRUE(hint.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blink, GetReadyTest,
                         ::testing::Values(BlinkCase{0, false}, BlinkCase{300, false}, BlinkCase{300.9, false},
                                           BlinkCase{301, true}, BlinkCase{799.5, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MainLoopTest, PauseHintOnPhonesSpeaksOfMultiTap) {
    platform_profile().platform_name = "IPHONE";
    enter_play();
    const long frame = pass();
    EXPECT_TRUE(dev.texts("(RIGHT CLICK TO PAUSE)", frame).empty());
    const auto hint = dev.texts("(MULTI-TAP TO PAUSE)", frame);
    ASSERT_EQ(hint.size(), 2u);
    EXPECT_EQ(hint[1].x, 125);
    EXPECT_EQ(hint[1].y, 190);
}

TEST_F(MainLoopTest, ScoreBoxIsFramedAndRightAligned) {
    game_state().score = 1234;
    g.text_alpha = g.draw_alpha = -0.5;
    draw_score_box();
    EXPECT_EQ(g.text_alpha, 0);
    EXPECT_EQ(g.draw_alpha, 0);
    const auto lines = dev.of("line");
    ASSERT_EQ(lines.size(), 4u);
    const int expected[4][4] = {{200, 4, 280, 4}, {200, 17, 280, 17}, {200, 4, 200, 17}, {280, 4, 280, 17}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].x, expected[i][0]);
        EXPECT_EQ(lines[i].y, expected[i][1]);
        EXPECT_EQ(lines[i].w, expected[i][2]);
        EXPECT_EQ(lines[i].h, expected[i][3]);
        EXPECT_EQ(lines[i].colour, 0x404040);
        EXPECT_EQ(lines[i].blend, -0.85);
    }
    const auto text = dev.of("text");
    ASSERT_EQ(text.size(), 1u);  // no shadow
    EXPECT_EQ(text[0].text, "   1234");
    EXPECT_EQ(text[0].x, 200);
    EXPECT_EQ(text[0].y, 3);
    EXPECT_EQ(text[0].font, 6);

    enter_play();
    game_state().score = 56;
    const long frame = pass();
    EXPECT_EQ(dev.texts("     56", frame).size(), 1u);
}

TEST_F(MainLoopTest, GameOverLasts331FramesAndEndsInAFreshTitle) {
    enter_play();
    g.game_mode = MODE_GAME_OVER;
    g.game_over_countdown = 100;
    game_state().score = 777;
    const double track = g.music_track;
    int frames = 0;
    long last = 0;
    while (g.game_mode == MODE_GAME_OVER && frames < 1000) {
        last = pass();
        ++frames;
    }
    EXPECT_EQ(frames, 331);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(g.game_over_countdown, 0);
    EXPECT_EQ(game_state().score, 0);
    EXPECT_EQ(g.social_message, "HIGHSCORE: 777");
    EXPECT_EQ(g.social_message_kind, 2);
    const auto music = dev.of("music_play");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].frame, last);
    EXPECT_NE(g.music_track, track);
    EXPECT_EQ(game_state().rows, 6);  // the title screen's grid
    EXPECT_EQ(game_state().level, active_settings().start_level - 1);
}

TEST_F(MainLoopTest, SocialTickFollowsEveryFrameThatDoesNotEndInPlay) {
    enter_play();
    g.game_mode = MODE_TITLE;
    double ticks = g.social_ticks;
    pass();
    EXPECT_EQ(g.social_ticks, ticks + 1);

    // The frame that enters play (the intro hands over) gets none.
    g.game_mode = MODE_INTRO;
    g.screen_timer = 0;
    ticks = g.social_ticks;
    pass();
    ASSERT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(g.social_ticks, ticks);
    pass();
    EXPECT_EQ(g.social_ticks, ticks);

    // The frame that leaves play (the pause trigger) gets one.
    dev.set_pointer(240, 160, 0, 1);
    pass();
    ASSERT_EQ(g.game_mode, MODE_PANEL);
    EXPECT_EQ(g.social_ticks, ticks + 1);

    // So does the empty frame of mode 8.
    g.game_mode = MODE_SOCIAL;
    pass();
    EXPECT_EQ(g.social_ticks, ticks + 2);
}

TEST_F(MainLoopTest, PointerSamplingClampsToTheScreenAndRemembersThePress) {
    struct Case {
        double x, y, left;
        double want_x, want_y, press_x, press_y, prev_left;
    };
    const Case cases[] = {
        {-5, 400, 0, 0, 320, 0, 0, 0},        // outside: clamped
        {480, 320, 0, 480, 320, 0, 0, 0},     // the bounds themselves stay
        {100, 50, 1, 100, 50, 100, 50, 0},    // pressed: the press begins here
        {200, 80, 1, 200, 80, 100, 50, 1},    // held: the press origin stays
        {500, -1, 0, 480, 0, 100, 50, 1},     // released
        {600, 10, 1, 480, 10, 600, 10, 0},    // a new press: origin before the clamp
    };
    for (const Case& c : cases) {
        dev.set_pointer(c.x, c.y, c.left, 0);
        poll_pointers();
        const PointerState& p = pointer(0);
        EXPECT_EQ(p.x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.want_y) << c.x << "," << c.y;
        EXPECT_EQ(p.left_down, c.left);
        EXPECT_EQ(p.prev_left_down, c.prev_left);
        EXPECT_EQ(p.press_x, c.press_x);
        EXPECT_EQ(p.press_y, c.press_y);
    }
}

TEST_F(MainLoopTest, PointerSamplingReadsTheAxesAndNeverPassesTheFifthPoint) {
    platform_profile().pointer_x_offset = 319;
    dev.mouse_values[0] = 300;
    dev.mouse_values[1] = 40;
    dev.set_pointer(10, 20, 1, 0, 7);  // eight points reported
    dev.set_pointer(30, 40, 1, 1, 4);
    poll_pointers();
    EXPECT_EQ(pointer(4).x, 30);
    EXPECT_EQ(pointer(4).right_down, 1);
    EXPECT_EQ(pointer(4).axis_x, -19);
    EXPECT_EQ(pointer(4).held_axis_y, 40);
    EXPECT_EQ(pointer(0).held_axis_y, 0);  // not held
    dev.set_pointer(30, 40, 1, 1, 4);
    poll_pointers();
    EXPECT_EQ(pointer(4).prev_axis_x, -19);
}

}  // namespace
