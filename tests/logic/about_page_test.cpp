// The about page: name, version, maker, the platform's wording, the website
// button labelled with the server host, and the store button on the desktop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/logic/menus_fixture.h"
#include "tests/support/case_name.h"

namespace {

class AboutPageTest : public MenusTest {
protected:
    // One frame of the about page as the help pager draws it: the pointer
    // sampled, the background, the page at the pager's opacity 0, the frame end.
    long about_frame(double x, double y, double left = 0) {
        dev.set_pointer(x, y, left, 0);
        const long frame = dev.frames_ended;
        g.text_alpha = 0;
        apply_alpha();
        poll_pointers();
        draw_background();
        g.text_alpha = 0;
        apply_alpha();
        draw_about_page();
        eng_end_frame();
        return frame;
    }
    int shade_at(int top, long frame) const {
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == 95 && c.y == top && c.w == 300 && c.h == 30) return c.colour;
        return -1;
    }
};

struct PlatformCase {
    const char* name;
    const char* visit_line;
    int visit_x;
    bool store_button;
};

class AboutPageLayout : public AboutPageTest, public testing::WithParamInterface<PlatformCase> {
protected:
    const char* platform() const override { return GetParam().name; }
};

TEST_P(AboutPageLayout, DrawsTheTextsTheWebsiteButtonAndTheStoreButtonOnlyOnTheDesktop) {
    const PlatformCase& c = GetParam();
    const long frame = about_frame(0, 0);
    struct Shadowed {
        std::string text;
        int x, y;
    };
    const Shadowed shadowed[] = {{"TOVALEN", 195, 110},
                                 {"Version 1.2", 180, 130},
                                 {"Built by Team Tovalen", 125, 150},
                                 {default_server_host, 145, 195}};
    for (const Shadowed& s : shadowed) {
        const FakeCall* text = text_call(s.text, s.x, s.y, frame);
        ASSERT_NE(text, nullptr) << s.text;
        EXPECT_EQ(text->font, 6) << s.text;
        EXPECT_EQ(text->blend, -0.85) << s.text;
        EXPECT_NE(text_call(s.text, s.x + 3, s.y + 3, frame), nullptr) << s.text << " has its shadow";
    }
    const FakeCall* visit = text_call(c.visit_line, c.visit_x, 170, frame);
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->blend, -0.85);  // as the maker's line left it
    EXPECT_EQ(text_call(c.visit_line, c.visit_x + 3, 173, frame), nullptr) << "drawn without a shadow";

    EXPECT_EQ(shade_at(190, frame), 0);
    EXPECT_EQ(shade_at(240, frame), c.store_button ? 0 : -1);
    EXPECT_EQ(dev.of("line", frame).size(), c.store_button ? 8u : 4u);
    EXPECT_EQ(dev.texts("GET THE IPHONE VERSION", frame).size(), c.store_button ? 2u : 0u);

    // A click where the store button stands does something only where it is drawn.
    about_frame(240, 255, 1);
    about_frame(240, 255, 0);
    EXPECT_EQ(g.game_mode, c.store_button ? MODE_EXIT : MODE_TITLE);
    EXPECT_EQ(game_state().exit_action, c.store_button ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Platforms, AboutPageLayout,
                         testing::Values(PlatformCase{"WIN32", "Click to visit the website", 105, true},
                                         PlatformCase{"MACOSX", "Click to visit the website", 105, false},
                                         PlatformCase{"IPHONE", "Tap to visit the website", 115, false},
                                         PlatformCase{"WINCE", "Tap to visit the website", 115, false}),
                         CaseName());

TEST_F(AboutPageTest, TheButtonLabelIsTheServerSettingInUse) {
    active_settings().server = "scores.example.org";
    const long frame = about_frame(0, 0);
    EXPECT_NE(text_call("scores.example.org", 145, 195, frame), nullptr);
}

// The website button: hot for 85 < x < 380 and 190 < y < 220, all strict;
// the box is drawn from x 95 to 395.
struct HotCase {
    const char* name;
    double x, y;
    bool hot;
};

class WebsiteButtonHotArea : public AboutPageTest, public testing::WithParamInterface<HotCase> {};

TEST_P(WebsiteButtonHotArea, ShadesAndActsOnlyStrictlyInsideItsHotArea) {
    const HotCase& c = GetParam();
    EXPECT_EQ(shade_at(190, about_frame(c.x, c.y)), c.hot ? 0x101010 : 0) << "hovering";
    EXPECT_EQ(shade_at(190, about_frame(c.x, c.y, 1)), c.hot ? 0x404040 : 0) << "held";
    const long release = about_frame(c.x, c.y, 0);
    EXPECT_EQ(shade_at(190, release), c.hot ? 0x202020 : 0) << "released";
    EXPECT_EQ(g.game_mode, c.hot ? MODE_EXIT : MODE_TITLE);
    EXPECT_EQ(dev.of("music_stop", release).size(), c.hot ? 1u : 0u);
    if (!c.hot) return;
    EXPECT_EQ(g.screen_timer, 20);
    EXPECT_EQ(game_state().exit_action, 1);
    const long fill =
        call_index(release, [](const FakeCall& f) { return f.op == "fill_rect" && f.y == 190; });
    EXPECT_EQ(dev.calls[static_cast<size_t>(fill)].blend, 0) << "opaque on the frame of the click";
    EXPECT_EQ(shade_at(240, release), 0) << "the store button below is not touched";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WebsiteButtonHotArea,
    testing::Values(HotCase{"Centre", 240, 205, true}, HotCase{"LeftOfTheBoxStillHot", 90, 205, true},
                    HotCase{"JustInsideTopLeft", 85.5, 190.5, true},
                    HotCase{"JustInsideBottomRight", 379.5, 219.5, true},
                    HotCase{"LeftBound", 85, 205, false}, HotCase{"RightBound", 380, 205, false},
                    HotCase{"InsideTheBoxButPastTheHotArea", 385, 205, false},
                    HotCase{"TopBound", 240, 190, false}, HotCase{"BottomBound", 240, 220, false},
                    HotCase{"OverTheVisitLine", 240, 175, false}),
    CaseName());

// Through the help pager: the header's timer step in the same frame lowers
// the exit animation's start from 20 to 19, so it starts without the hold,
// already shrunk a step, and runs 20 frames to the web site.
TEST_F(AboutPageTest, FromHelpPageFourTheWebsiteOpensAfterTwentyFramesWithoutTheHold) {
    g.game_mode = MODE_HELP;
    g.help_page = 4;
    g.screen_timer = 0;
    const long first = pass(0, 0);
    ASSERT_EQ(dev.texts("Version 1.2", first).size(), 2u)
        << "help page 4 is the about page";  // with its shadow

    active_settings().server = "scores.example.org";
    pass(240, 205, 1);
    pass(240, 205, 0);
    ASSERT_EQ(g.game_mode, MODE_EXIT);
    EXPECT_EQ(g.screen_timer, 19);

    const long start = dev.frames_ended;
    const double start_ms = dev.clock_ms;
    int passes_run = 0;
    try {
        for (; passes_run < 30; ++passes_run) pass(0, 0);
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(passes_run + 1, 20);
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(end.url, "http://scores.example.org");
        EXPECT_EQ(dev.frames_ended - start, 20);
        EXPECT_NEAR(dev.clock_ms - start_ms, 20 * 1000.0 / 60 + 500, 1e-6);  // only the last hold
        const auto splash = dev.of("sprite_stretched", start);
        ASSERT_EQ(splash.size(), 1u);
        EXPECT_NEAR(splash[0].w, 456, 1);
        EXPECT_NEAR(splash[0].blend, 0.95, 1e-9);
        return;
    }
    FAIL() << "the program did not end";
}

}  // namespace
