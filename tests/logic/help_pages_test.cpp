// The help pager, frame by frame through the main loop: page turns by the
// arrows (strict hot areas, the previous arrow from the screen edge), the
// back button's 35-frame fade and its return to the title, the page dots,
// and the texts and demos of pages 0 to 3.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/logic/menus_fixture.h"

namespace {

class HelpPagesTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        click(240, 260);  // HELP on the title menu
        idle(49);         // the title's fade
        ASSERT_EQ(g.game_mode, MODE_HELP);
        ASSERT_EQ(g.help_page, 0);
        ASSERT_EQ(g.screen_timer, 0);
    }
    const FakeCall* frame_call(int sheet, int picture, int x, int y, long f) const {
        const long i = frame_index(sheet, picture, x, y, f);
        return i < 0 ? nullptr : &dev.calls[static_cast<size_t>(i)];
    }
    bool has_sprite(int slot, int x, int y, long f) const { return sprite_index(slot, x, y, f) >= 0; }
    bool has_shadow(const std::string& text, int x, int y, long f) const {
        const FakeCall* c = text_call(text, x + 3, y + 3, f);
        return c != nullptr && c->blend == -0.3;
    }
};

std::string named(const char* name) {
    return name;
}

// ---- page turns

struct TurnCase {
    const char* name;
    double page;
    double x, y;  // the release
    double page_after;
};

class HelpPageTurn : public HelpPagesTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(HelpPageTurn, OnlyAReleaseStrictlyInsideAnArrowTurnsThePage) {
    const TurnCase& c = GetParam();
    g.help_page = c.page;
    const double colour_index = g.background_colour_index;
    pass(240, 160, 1);  // the press begins elsewhere: only the release counts
    const long f = pass(c.x, c.y, 0);
    const bool turned = c.page_after != c.page;
    EXPECT_EQ(g.help_page, c.page_after);
    EXPECT_EQ(sounds(36, f), turned ? 1 : 0);
    // Every turn picks a new background, whose colour index never repeats.
    EXPECT_EQ(g.background_colour_index != colour_index, turned);
    EXPECT_EQ(g.game_mode, MODE_HELP);
    EXPECT_EQ(g.screen_timer, 0);
}

// Previous: x < 45, y > 275 (from page 1 on); next: 435 < x < 475, y > 275
// (up to page 3).
INSTANTIATE_TEST_SUITE_P(
    Arrows, HelpPageTurn,
    testing::Values(
        TurnCase{"NextFromAim", 0, 455, 300, 1}, TurnCase{"NextJustInsideTopLeft", 0, 435.1, 275.1, 1},
        TurnCase{"NextJustInsideRight", 2, 474.9, 300, 3}, TurnCase{"NextAtTheBottomEdge", 1, 455, 320, 2},
        TurnCase{"NextLeftEdge", 0, 435, 300, 0}, TurnCase{"NextRightEdge", 0, 475, 300, 0},
        TurnCase{"NextTopEdge", 0, 455, 275, 0}, TurnCase{"NextToAboutFromSettings", 3, 455, 300, 4},
        TurnCase{"NoNextOnAbout", 4, 455, 300, 4}, TurnCase{"PreviousFromTheScreenEdge", 1, 2, 300, 0},
        TurnCase{"PreviousJustInside", 3, 44.9, 275.1, 2}, TurnCase{"PreviousFromAbout", 4, 20, 300, 3},
        TurnCase{"PreviousRightEdge", 1, 45, 300, 1}, TurnCase{"PreviousTopEdge", 1, 20, 275, 1},
        TurnCase{"NoPreviousOnAim", 0, 20, 300, 0}, TurnCase{"BetweenTheArrows", 2, 240, 300, 2}),
    [](const auto& info) { return named(info.param.name); });

TEST_F(HelpPagesTest, ClickingThroughReachesAboutAndStopsThereAndBackAtAim) {
    for (int i = 0; i < 6; ++i) click(455, 300);
    EXPECT_EQ(g.help_page, 4);  // nothing leads on to the hi-score page
    for (int i = 0; i < 6; ++i) click(20, 300);
    EXPECT_EQ(g.help_page, 0);
}

TEST_F(HelpPagesTest, AHeldArrowShowsItsHighlightAndTurnsNothingUntilTheRelease) {
    g.help_page = 2;
    const long next_held = pass(455, 300, 1);
    EXPECT_TRUE(has_sprite(33, 435, 275, next_held));
    EXPECT_FALSE(has_sprite(33, 5, 275, next_held));
    EXPECT_EQ(g.help_page, 2);
    const long prev_held = pass(20, 300, 1);
    EXPECT_TRUE(has_sprite(33, 5, 275, prev_held));
    // The highlight lies under the arrow.
    EXPECT_LT(sprite_index(33, 5, 275, prev_held), frame_index(3, 4, 5, 275, prev_held));
    const long idle_frame = pass(20, 300, 0);
    EXPECT_FALSE(has_sprite(33, 5, 275, idle_frame));
    EXPECT_EQ(g.help_page, 1);
}

// ---- what every page draws

struct PageCase {
    const char* name;
    double page;
    const char* title;
    int title_x;
};

class HelpPageFrame : public HelpPagesTest, public testing::WithParamInterface<PageCase> {};

TEST_P(HelpPageFrame, ShowsItsArrowsTitleAndDots) {
    const PageCase& c = GetParam();
    g.help_page = c.page;
    const long f = pass(240, 160);

    EXPECT_EQ(frame_call(3, 4, 5, 275, f) != nullptr, c.page > 0) << "previous arrow";
    EXPECT_EQ(frame_call(3, 5, 435, 275, f) != nullptr, c.page < 4) << "next arrow";

    const FakeCall* title = text_call(c.title, c.title_x, 60, f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, 2);
    if (c.page < 4) {  // the about page leaves its own opacity for the title
        EXPECT_EQ(title->blend, -0.85);
        EXPECT_TRUE(has_shadow(c.title, c.title_x, 60, f));
    }

    // Five dots, the current page's filled, the others outlined.
    int filled = 0, outline_lines = 0;
    for (const FakeCall& call : dev.of("fill_rect", f))
        if (call.y == 310) {
            ++filled;
            EXPECT_EQ(call.x, 210 + 15 * static_cast<int>(c.page));
            EXPECT_EQ(call.w, 5);
            EXPECT_EQ(call.h, 5);
            EXPECT_EQ(call.colour, 0xFFFFFF);
        }
    for (const FakeCall& call : dev.of("line", f))
        if (call.y >= 310 && call.colour == 0xFFFFFF) ++outline_lines;
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(outline_lines, 16);
    for (int k = 0; k < 5; ++k) {
        if (k == c.page) continue;
        const int x = 210 + 15 * k;
        EXPECT_GE(call_index(f,
                             [&](const FakeCall& l) {
                                 return l.op == "line" && l.x == x + 5 && l.y == 310 && l.w == x + 5 &&
                                        l.h == 315;
                             }),
                  0)
            << "right side of dot " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageFrame,
                         testing::Values(PageCase{"Aim", 0, "AIM", 205}, PageCase{"Pads", 1, "PADS", 190},
                                         PageCase{"PowerUps", 2, "POWER-UPS", 130},
                                         PageCase{"Settings", 3, "SETTINGS", 140},
                                         PageCase{"About", 4, "ABOUT", 180}),
                         [](const auto& info) { return named(info.param.name); });

struct Text {
    const char* text;
    int x, y;
    bool shadow;
};

struct PageTextCase {
    const char* name;
    double page;
    const char* platform;
    double online_enabled;
    std::vector<Text> texts;
};

class HelpPageTexts : public HelpPagesTest, public testing::WithParamInterface<PageTextCase> {};

TEST_P(HelpPageTexts, DrawsItsTextsInTheSmallFont) {
    const PageTextCase& c = GetParam();
    g.help_page = c.page;
    platform_profile().platform_name = c.platform;
    g.online_enabled = c.online_enabled;
    const long f = pass(240, 160);
    size_t texts_drawn = 0;
    for (const Text& t : c.texts) {
        const FakeCall* call = text_call(t.text, t.x, t.y, f);
        ASSERT_NE(call, nullptr) << t.text;
        EXPECT_EQ(call->font, 6) << t.text;
        EXPECT_EQ(call->blend, -0.85) << t.text;
        EXPECT_EQ(has_shadow(t.text, t.x, t.y, f), t.shadow) << t.text;
        texts_drawn += t.shadow ? 2 : 1;
    }
    // Only these, the title with its shadow and the header with its shadow.
    EXPECT_EQ(dev.of("text", f).size(), texts_drawn + 4);
}

const std::vector<Text> kAimTexts = {{"Slide the catch pads from", 105, 130, true},
                                     {"side to side to catch the gems.", 75, 150, true}};
std::vector<Text> with(std::vector<Text> texts, Text more) {
    texts.push_back(more);
    return texts;
}
const std::vector<Text> kSettingsRows = {
    {"SOUND", 80, 110, true}, {"Sound effects volume", 160, 110, false},
    {"MUSIC", 80, 140, true}, {"Background music volume", 160, 140, false},
    {"LEVEL", 80, 170, true}, {"Start level", 160, 170, false},
    {" PADS", 80, 200, true}, {"Start pad lives", 160, 200, false},
    {" ROWS", 80, 230, true}, {"Start gem rows", 160, 230, false},
};

INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPageTexts,
    testing::Values(PageTextCase{"AimOnWin32", 0, "WIN32", 0,
                                 with(kAimTexts, {" Right mouse button to pause. ", 80, 180, true})},
                    PageTextCase{"AimOnMacOsX", 0, "MACOSX", 0,
                                 with(kAimTexts, {" Right mouse button to pause. ", 80, 180, true})},
                    PageTextCase{"AimOnIPhone", 0, "IPHONE", 0,
                                 with(kAimTexts, {"Multi tap the screen to pause.", 80, 180, true})},
                    PageTextCase{"AimOnWinCe", 0, "WINCE", 0,
                                 with(kAimTexts, {"Multi tap the screen to pause.", 80, 180, true})},
                    PageTextCase{"AimOnAnyOtherPlatform", 0, "LINUX", 0,
                                 with(kAimTexts, {"Multi tap the screen to pause.", 80, 180, true})},
                    PageTextCase{"Pads",
                                 1,
                                 "WIN32",
                                 0,
                                 {{"Complete a level to gain a pad.", 70, 100, true},
                                  {"Miss a gem; pad lost.", 125, 120, true},
                                  {"Lose a bat; level streak lost.", 80, 140, true}}},
                    PageTextCase{"PowerUps",
                                 2,
                                 "WIN32",
                                 0,
                                 {{"Pad becomes wide", 160, 110, true},
                                  {"Pad becomes narrow", 160, 140, true},
                                  {"Increases falling speed", 160, 170, true},
                                  {"Decreases falling speed", 160, 200, true},
                                  {"Bonus points", 160, 230, true},
                                  {"Clear all falling", 160, 260, true}}},
                    PageTextCase{"SettingsWithoutOnlineScores", 3, "WIN32", 0, kSettingsRows},
                    PageTextCase{"SettingsWithOnlineScoresHasTheScoreRow", 3, "WIN32", 1,
                                 with(with(kSettingsRows, {"SCORE", 80, 260, true}),
                                      {"Local or online hi-scores.", 160, 260, false})}),
    [](const auto& info) { return named(info.param.name); });

// ---- the demos

TEST_F(HelpPagesTest, AimPageSwaysSixPadsWithTheClock) {
    struct Case {
        double ms;
        int x;
    };
    // x = 210 + 100 sin(ms / 40 degrees)
    const Case cases[] = {{0, 210}, {3600, 310}, {7200, 210}, {10800, 110}, {1200, 260}};
    for (const Case& c : cases) {
        dev.clock_ms = c.ms;
        const long f = pass(240, 160);
        const auto pads = dev.of("frame", f);
        int found = 0;
        for (const FakeCall& call : pads)
            if (call.slot == 1) {
                EXPECT_EQ(call.frame_index, 0);
                EXPECT_EQ(call.x, c.x) << c.ms;
                EXPECT_EQ(call.y, 230 + 12 * found) << c.ms;
                ++found;
            }
        EXPECT_EQ(found, 6) << c.ms;
    }
}

TEST_F(HelpPagesTest, GemDemoMovesTheGemOfTheCurrentFifthOfTheScroll) {
    struct Case {
        double scroll;  // background_y once this frame's background has moved it
        int moving_gem;
        int y;
    };
    const Case cases[] = {
        {0, -1, 100},  {10, 0, 110},     {63.75, 0, 163}, {64, -1, 100}, {100, 1, 136},    {150, 2, 122},
        {200, 3, 108}, {255.75, 3, 163}, {256, -1, 100},  {300, 4, 144}, {319.75, 4, 163},
    };
    for (const Case& c : cases) {
        g.background_y = c.scroll - 0.25;
        const long f = pass(240, 160);
        int gems = 0, away = 0;
        for (const FakeCall& call : dev.of("frame", f)) {
            if (call.slot != 0) continue;
            EXPECT_EQ(call.frame_index, gems);
            EXPECT_EQ(call.x, 110 + 50 * gems);
            const int expected_y = call.frame_index == c.moving_gem ? c.y : 100;
            EXPECT_EQ(call.y, expected_y) << "scroll " << c.scroll << ", gem " << gems;
            if (call.y != 100) ++away;
            ++gems;
        }
        EXPECT_EQ(gems, 6) << c.scroll;
        EXPECT_EQ(away, c.moving_gem < 0 ? 0 : 1) << c.scroll;
    }
}

TEST_F(HelpPagesTest, PadsPageBlinksItsTopPad) {
    g.help_page = 1;
    struct Case {
        double ms;
        bool top_shown;
    };
    // sin(ms x 0.25 degrees): shown for 720 ms, hidden for the next 720.
    const Case cases[] = {{360, true}, {719, true}, {721, false}, {1000, false}, {1439, false}, {1441, true}};
    for (const Case& c : cases) {
        dev.clock_ms = c.ms;
        const long f = pass(240, 160);
        std::vector<int> ys;
        for (const FakeCall& call : dev.of("frame_rotated", f))
            if (call.slot == 1) {
                EXPECT_EQ(call.x, 225);
                EXPECT_EQ(call.zoom, 1.5);
                EXPECT_EQ(call.angle, 0);
                ys.push_back(call.y);
            }
        std::vector<int> expected;
        for (int k = c.top_shown ? 0 : 1; k <= 5; ++k) expected.push_back(180 + 20 * k);
        EXPECT_EQ(ys, expected) << c.ms;
    }
}

TEST_F(HelpPagesTest, PowerUpLegendShowsTheSixPicturesAtHalfSize) {
    g.help_page = 2;
    const long f = pass(240, 160);
    const auto pictures = dev.of("frame_rotated", f);
    ASSERT_EQ(pictures.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pictures[k].slot, 4);
        EXPECT_EQ(pictures[k].frame_index, k);
        EXPECT_EQ(pictures[k].x, 70);
        EXPECT_EQ(pictures[k].y, 100 + 30 * k);
        EXPECT_EQ(pictures[k].zoom, 0.5);
    }
}

// ---- the header and the back button

TEST_F(HelpPagesTest, BackButtonFadesTheHeaderForThirtyFourFramesThenReturnsToTheTitle) {
    g.help_page = 2;
    const long before = pass(455, 20, 1);
    EXPECT_TRUE(has_sprite(33, 435, 5, before));  // held
    const long f = pass(455, 20, 0);
    EXPECT_EQ(sounds(36, f), 1);
    EXPECT_EQ(g.screen_timer, 34);  // set to 35 and lowered in the same call
    EXPECT_EQ(g.help_page, 2);      // the page stays
    const FakeCall* header = text_call("HELP", 175, 10, f);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->font, 4);
    EXPECT_EQ(header->blend, -0.85);
    EXPECT_TRUE(has_shadow("HELP", 175, 10, f));

    for (int k = 1; k <= 33; ++k) {
        const long fade = pass(455, 20, 0);
        ASSERT_EQ(g.game_mode, MODE_HELP) << k;
        const FakeCall* h = text_call("HELP", 175, 10, fade);
        ASSERT_NE(h, nullptr);
        EXPECT_DOUBLE_EQ(h->blend, (35 - k) / -50.0) << k;  // -0.68 down to -0.04
        EXPECT_FALSE(has_shadow("HELP", 175, 10, fade)) << k;
        EXPECT_NE(text_call("POWER-UPS", 130, 60, fade), nullptr);  // the page stays drawn
    }
    EXPECT_EQ(g.screen_timer, 1);
    const long last = pass(455, 20, 0);
    EXPECT_DOUBLE_EQ(text_call("HELP", 175, 10, last)->blend, -0.02);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(g.screen_timer, 1);  // left for the next screen to set
    const long title = pass(0, 0);
    EXPECT_FALSE(dev.texts("START", title).empty());
}

TEST_F(HelpPagesTest, DuringTheFadeTheButtonsIgnoreThePointer) {
    g.help_page = 2;
    click(455, 20);
    const double colour_index = g.background_colour_index;
    const long next_held = pass(455, 300, 1);
    EXPECT_FALSE(has_sprite(33, 435, 275, next_held));
    const long next_released = pass(455, 300, 0);
    const long prev_held = pass(20, 300, 1);
    EXPECT_FALSE(has_sprite(33, 5, 275, prev_held));
    pass(20, 300, 0);
    const long back_held = pass(455, 20, 1);
    EXPECT_FALSE(has_sprite(33, 435, 5, back_held));
    const long back_released = pass(455, 20, 0);
    EXPECT_EQ(g.help_page, 2);
    EXPECT_EQ(g.background_colour_index, colour_index);
    EXPECT_EQ(sounds(36, next_released) + sounds(36, back_released), 0);
    EXPECT_EQ(g.screen_timer, 34 - 6);  // the second release did not restart the fade
}

TEST_F(HelpPagesTest, BackButtonReactsOnlyStrictlyInsideItsHotArea) {
    struct Case {
        double x, y;
        bool closes;
    };
    // 435 < x < 475, y < 45
    const Case cases[] = {{455, 20, true},  {435.1, 0, true}, {474.9, 44.9, true}, {435, 20, false},
                          {475, 20, false}, {455, 45, false}, {455, 100, false}};
    for (const Case& c : cases) {
        g.screen_timer = 0;
        pass(240, 160, 1);
        const long f = pass(c.x, c.y, 0);
        EXPECT_EQ(g.screen_timer, c.closes ? 34 : 0) << c.x << ", " << c.y;
        EXPECT_EQ(sounds(36, f), c.closes ? 1 : 0) << c.x << ", " << c.y;
        EXPECT_GE(frame_index(3, 0, 435, 5, f), 0);
    }
}

TEST_F(HelpPagesTest, OnASmallerScreenTheButtonsFollowItsCorners) {
    platform_profile().screen_width = 320;
    platform_profile().screen_height = 240;
    g.help_page = 1;
    const long f = pass(0, 0);
    EXPECT_GE(frame_index(3, 4, 5, 195, f), 0);
    EXPECT_GE(frame_index(3, 5, 275, 195, f), 0);
    EXPECT_GE(frame_index(3, 0, 275, 5, f), 0);
    click(300, 220);
    EXPECT_EQ(g.help_page, 2);
    click(300, 20);
    EXPECT_EQ(g.screen_timer, 34);
}

}  // namespace
