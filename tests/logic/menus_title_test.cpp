// The title menu: items, preset boxes, the fade, the LEVEL line and the logo.
#include <gtest/gtest.h>

#include "tests/logic/menus_fixture.h"
#include "tests/support/case_name.h"

namespace {

// The game stands on the title menu when a test body begins, with no pass made yet by this
// fixture.
class TitleMenuTest : public MenusTest {};

// A case of a table-driven test: a release at (x, y) and what it should do.
struct ReleaseCase {
    const char* name;
    double x, y;
    double chosen;  // item or preset chosen; 0: nothing
};

class TitleItemRelease : public TitleMenuTest, public testing::WithParamInterface<ReleaseCase> {};

// The press at (10, 10) lies outside the items and the preset boxes, so whatever happens comes
// from the release alone. The edges belong to no item: at y = 210, between START and SETTINGS,
// nothing is chosen.
TEST_P(TitleItemRelease, ChoosesOnlyStrictlyInsideTheHotArea) {
    const ReleaseCase& c = GetParam();
    pass(10, 10, 1);  // the press begins elsewhere: only the release counts
    const long f = pass(c.x, c.y, 0);
    EXPECT_EQ(g.menu_choice, c.chosen);
    // The fade starts at 100 and loses 2 a frame, the release frame included, which makes it 50
    // frames long.
    EXPECT_EQ(g.menu_fade, c.chosen != 0 ? 98 : 0);  // the main loop has taken its first 2
    EXPECT_EQ(sounds(36, f), c.chosen != 0 ? 1 : 0);
}

// START 160.5..325.5 x 175..210, SETTINGS 111..375 x 210..245,
// HELP 177..309 x 245..280, the social strip 94.5..391.5 x 280..315.
INSTANTIATE_TEST_SUITE_P(Items, TitleItemRelease,
                         testing::Values(ReleaseCase{"StartCentre", 240, 190, 1},
                                         ReleaseCase{"StartJustInsideTopLeft", 160.6, 175.1, 1},
                                         ReleaseCase{"StartJustInsideBottomRight", 325.4, 209.9, 1},
                                         ReleaseCase{"StartLeftEdge", 160.5, 190, 0},
                                         ReleaseCase{"StartRightEdge", 325.5, 190, 0},
                                         ReleaseCase{"StartTopEdge", 240, 175, 0},
                                         ReleaseCase{"StartSettingsSharedEdge", 240, 210, 0},
                                         ReleaseCase{"SettingsCentre", 240, 225, 2},
                                         ReleaseCase{"SettingsJustInsideLeft", 111.1, 225, 2},
                                         ReleaseCase{"SettingsJustInsideRight", 374.9, 244.9, 2},
                                         ReleaseCase{"SettingsLeftEdge", 111, 225, 0},
                                         ReleaseCase{"SettingsRightEdge", 375, 225, 0},
                                         ReleaseCase{"HelpCentre", 240, 260, 3},
                                         ReleaseCase{"HelpJustInsideLeft", 177.1, 260, 3},
                                         ReleaseCase{"HelpJustInsideBottomRight", 308.9, 279.9, 3},
                                         ReleaseCase{"HelpLeftEdge", 177, 260, 0},
                                         ReleaseCase{"HelpRightEdge", 309, 260, 0},
                                         ReleaseCase{"HelpSettingsSharedEdge", 240, 245, 0},
                                         ReleaseCase{"BesideHelpInSettingsWidth", 150, 260, 0},
                                         ReleaseCase{"SocialStripCentre", 240, 300, 4},
                                         ReleaseCase{"SocialStripJustInsideLeft", 94.6, 280.1, 4},
                                         ReleaseCase{"SocialStripJustInsideRight", 391.4, 314.9, 4},
                                         ReleaseCase{"SocialStripLeftEdge", 94.5, 300, 0},
                                         ReleaseCase{"SocialStripRightEdge", 391.5, 300, 0},
                                         ReleaseCase{"SocialStripTopEdge", 240, 280, 0},
                                         ReleaseCase{"SocialStripBottomEdge", 240, 315, 0}),
                         CaseName());

// A release at x 240, the middle of the menu, and the state expected once the fade has ended.
struct FadeCase {
    const char* name;
    double y;  // of a release over the item
    double choice;
    double mode;
    // The timer the new screen starts with: 20 for the social screen, 0 for the others.
    double screen_timer;
};

class TitleChoiceFade : public TitleMenuTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(TitleChoiceFade, ActsOnTheFiftiethFrame) {
    const FadeCase& c = GetParam();
    click(240, c.y);  // frame 1 of the fade
    idle(48);         // frames 2..49
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    // 100 - 49 x 2 = 2: one frame before the end, with the choice still pending and the title
    // still up.
    EXPECT_EQ(g.menu_fade, 2);
    EXPECT_EQ(g.menu_choice, c.choice);
    pass(0, 0);  // frame 50
    EXPECT_EQ(g.game_mode, c.mode);
    EXPECT_EQ(g.menu_choice, 0);
    EXPECT_EQ(g.menu_fade, 0);
    EXPECT_EQ(g.screen_timer, c.screen_timer);
}

INSTANTIATE_TEST_SUITE_P(Items, TitleChoiceFade,
                         testing::Values(FadeCase{"StartOpensTheIntro", 190, 1, MODE_INTRO, 0},
                                         FadeCase{"SettingsOpensThePanel", 225, 2, MODE_PANEL, 0},
                                         FadeCase{"HelpOpensTheHelpPages", 260, 3, MODE_HELP, 0},
                                         FadeCase{"SocialItemOpensTheDashboard", 300, 4, MODE_SOCIAL, 20}),
                         CaseName());

// The two kinds of hot area differ during a fade: a second item is ignored without a sound, while
// a preset box still sets its level and plays sound 56.
TEST_F(TitleMenuTest, ItemsIgnoreThePointerDuringTheFadeButPresetsStayLive) {
    click(240, 190);  // START
    const long f = click(240, 225);  // SETTINGS, ignored
    EXPECT_EQ(g.menu_choice, 1);
    EXPECT_EQ(sounds(36, f), 0);
    // The pending choice shows at opacity 0 (sent as -0.85), the others at -0.4.
    EXPECT_EQ(dev.texts("START", f).back().blend, -0.85);
    // The last call with this text is the item itself, drawn after its shadow.
    EXPECT_EQ(dev.texts("SETTINGS", f).back().blend, -0.4);

    const long p = click(50, 190);  // SOFT
    EXPECT_EQ(active_settings().preset, 1);
    EXPECT_EQ(active_settings().start_level, 1);
    EXPECT_EQ(sounds(56, p), 1);
    // The release on START was frame 1, the two clicks took frames 2 to 5, and 45 more make 50.
    // The ignored click has therefore not restarted the fade.
    idle(45);
    EXPECT_EQ(g.game_mode, MODE_INTRO);
}

class TitlePresetRelease : public TitleMenuTest, public testing::WithParamInterface<ReleaseCase> {};

// Uses the same cases as the items, with the chosen number now meaning the preset.
TEST_P(TitlePresetRelease, SetsPresetAndStartLevelOnlyStrictlyInsideTheHotArea) {
    const ReleaseCase& c = GetParam();
    // Indexed by preset number. Entry 0 is a filler, as 0 stands for no preset in the cases.
    const double start_level_of[5] = {0, 1, 50, 25, 75};
    // A reference, so the checks below see what the release changed; the copies taken next keep
    // the old values for comparison.
    SettingsSet& s = active_settings();
    s.preset = 9;  // no box of its own, so any change shows
    // 33 is the start level of no preset, so a level set by a box cannot be mistaken for the old
    // one.
    s.start_level = 33;
    const SettingsSet before = s;
    const GameState game_before = game_state();
    pass(240, 20, 1);  // pressed in the banner, released over the case's point
    const long f = pass(c.x, c.y, 0);
    EXPECT_EQ(s.preset, c.chosen != 0 ? c.chosen : 9);
    EXPECT_EQ(s.start_level, c.chosen != 0 ? start_level_of[static_cast<int>(c.chosen)] : 33);
    // Presets and items have sounds of their own, 56 and 36; checking both shows that the release
    // was not taken for an item too.
    EXPECT_EQ(sounds(56, f), c.chosen != 0 ? 1 : 0);
    EXPECT_EQ(sounds(36, f), 0);
    EXPECT_EQ(g.menu_choice, 0);
    // A preset changes nothing else.
    EXPECT_EQ(s.start_rows, before.start_rows);
    EXPECT_EQ(s.start_pads, before.start_pads);
    EXPECT_EQ(s.hiscore_type, before.hiscore_type);
    EXPECT_EQ(s.server, before.server);
    EXPECT_EQ(game_state().sound_volume, game_before.sound_volume);
    EXPECT_EQ(game_state().music_volume, game_before.music_volume);
}

// The left boxes are drawn to x 85 but react to x 95; the upper ones are
// drawn to y 220 but react to y 230. The right and lower boxes react exactly
// over their drawing.
INSTANTIATE_TEST_SUITE_P(Presets, TitlePresetRelease,
                         testing::Values(ReleaseCase{"SoftCentre", 50, 190, 1},
                                         ReleaseCase{"SoftPastTheBoxRight", 90, 200, 1},
                                         ReleaseCase{"SoftPastTheBoxBottom", 50, 225, 1},
                                         ReleaseCase{"SoftJustInsideTopLeft", 15.1, 150.1, 1},
                                         ReleaseCase{"SoftLeftEdge", 15, 190, 0},
                                         ReleaseCase{"SoftRightEdge", 95, 190, 0},
                                         ReleaseCase{"SoftTopEdge", 50, 150, 0},
                                         ReleaseCase{"SoftBottomEdge", 50, 230, 0},
                                         ReleaseCase{"BetweenLeftBoxes", 50, 237, 0},
                                         ReleaseCase{"MildCentre", 50, 280, 2},
                                         ReleaseCase{"MildPastTheBoxRight", 90, 300, 2},
                                         ReleaseCase{"MildJustInsideBottom", 50, 314.9, 2},
                                         ReleaseCase{"MildTopEdge", 50, 245, 0},
                                         ReleaseCase{"MildBottomEdge", 50, 315, 0},
                                         ReleaseCase{"EasyCentre", 430, 190, 3},
                                         ReleaseCase{"EasyPastTheBoxBottom", 400, 225, 3},
                                         ReleaseCase{"EasyLeftEdge", 395, 190, 0},
                                         ReleaseCase{"EasyRightEdge", 465, 190, 0},
                                         ReleaseCase{"BeyondEasyRight", 470, 200, 0},
                                         ReleaseCase{"BetweenRightBoxes", 400, 240, 0},
                                         ReleaseCase{"FastCentre", 430, 280, 4},
                                         ReleaseCase{"FastJustInsideTopLeft", 395.1, 245.1, 4},
                                         ReleaseCase{"FastJustInsideBottomRight", 464.9, 314.9, 4},
                                         ReleaseCase{"FastLeftEdge", 395, 280, 0},
                                         ReleaseCase{"FastRightEdge", 465, 280, 0},
                                         ReleaseCase{"FastTopEdge", 430, 245, 0},
                                         ReleaseCase{"FastBottomEdge", 430, 315, 0}),
                         CaseName());

// The line is drawn before the boxes handle the release, so the frame of the release still shows
// the old level and the next one shows 75. Numbers are padded to two places: " 5", "75", and "100"
// in full.
TEST_F(TitleMenuTest, LevelLineShowsTheNewStartLevelFromTheFrameAfterAPreset) {
    const long before = pass(0, 0);
    EXPECT_EQ(text_at(190, 155, before), "LEVEL:  5");  // a one-digit level gets a leading blank
    EXPECT_EQ(text_at(193, 158, before), "LEVEL:  5");  // with its shadow
    pass(430, 280, 1);
    const long release = pass(430, 280, 0);  // FAST
    EXPECT_EQ(text_at(190, 155, release), "LEVEL:  5");
    const long after = pass(0, 0);
    EXPECT_EQ(text_at(190, 155, after), "LEVEL: 75");
    EXPECT_EQ(game_state().level, 74);  // start level - 1, on every title frame

    active_settings().start_level = 100;
    EXPECT_EQ(text_at(190, 155, pass(0, 0)), "LEVEL: 100");
}

// While the button is held over START, the item and the LEVEL line are drawn 3 higher, at 172 and
// 152. The release puts START back at 175 in the same frame in which it is chosen.
TEST_F(TitleMenuTest, HoldingOverStartRaisesItAndItsLevelLine) {
    const long f = pass(240, 190, 1);
    EXPECT_EQ(text_at(160, 172, f), "START");
    EXPECT_EQ(text_at(190, 152, f), "LEVEL:  5");
    const long hover = pass(240, 190, 0 /* released: chosen */);
    EXPECT_EQ(text_at(160, 175, hover), "START");
    // Mere hovering changes nothing.
    g.menu_fade = 0;
    g.menu_choice = 0;
    const long h = pass(240, 225);
    EXPECT_EQ(text_at(111, 210, h), "SETTINGS");
    EXPECT_EQ(g.menu_choice, 0);
}

// Three shades are told apart: -0.15 for a box not chosen, -0.25 for the chosen one and -0.5 while
// the button is held over it.
TEST_F(TitleMenuTest, BoxShadesFollowThePresetAndTheHeldButton) {
    auto box_blend = [&](int x, int y, long frame) {
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == x && c.y == y && c.w == 70 && c.h == 70) return c.blend;
        // Stands for "no such box in this frame"; it equals none of the shades, so an undrawn box
        // fails the check.
        return 99.0;
    };
    const long f = pass(240, 20);
    EXPECT_EQ(box_blend(15, 150, f), -0.15);
    EXPECT_EQ(box_blend(395, 150, f), -0.25);  // preset 3 (EASY) is the default
    const long held = pass(400, 160, 1);
    EXPECT_EQ(box_blend(395, 150, held), -0.5);
    // This release picks EASY once more, so the box goes back to the chosen shade and not to the
    // plain one.
    const long released = pass(400, 160, 0);
    EXPECT_EQ(box_blend(395, 150, released), -0.25);

    active_settings().preset = 7;  // hand-edited: no box shows as chosen
    const long odd = pass(240, 20);
    for (int x : {15, 395})
        for (int y : {150, 245}) EXPECT_EQ(box_blend(x, y, odd), -0.15);
}

// The save of a frame comes before its boxes handle the release, so FAST reaches the settings one
// save too late for its own frame. The extra pass writes it, and the flush brings it to the disk
// for reading.
TEST_F(TitleMenuTest, TitleFrameSavesTheSettings) {
    pass(430, 280, 1);
    pass(430, 280, 0);  // FAST
    pass(0, 0);         // the next save writes the previous frame's values
    eng_config_flush();
    EXPECT_NE(settings_file().find("Level=75\r\n"), std::string::npos) << settings_file();
    EXPECT_NE(settings_file().find("Preset=4\r\n"), std::string::npos);
}

// The two copies circle around x 110 at a distance of 4. At t = 0 the cosine puts one at 110 + 4 =
// 114 and the other at 110 - 4 = 106, and the zero sine leaves the height at 55.
TEST_F(TitleMenuTest, LogoCirclesTwoCopiesOnOppositeSides) {
    dev.clock_ms = 0;  // t = 0: cos 1, sin 0
    // The logo is drawn outside a pass, so its calls carry the number of the frame not yet ended,
    // which is the count of those already ended.
    const long f = dev.frames_ended;
    draw_title_logo();
    const auto logo = dev.texts("TOVALEN", f);
    ASSERT_EQ(logo.size(), 3u);  // red copy without shadow, green shadow, green copy
    EXPECT_EQ(logo[0].x, 114);
    EXPECT_EQ(logo[0].y, 55);
    EXPECT_EQ(logo[0].font, 3);
    EXPECT_EQ(logo[0].blend, -0.4);
    EXPECT_EQ(logo[1].blend, -0.3);
    EXPECT_EQ(logo[2].x, 106);
    EXPECT_EQ(logo[2].font, 4);
    EXPECT_EQ(logo[2].blend, -0.85);
}

// Walks through one idle frame in drawing order. The variable last holds the index of the latest
// part found, and the next part must lie beyond it, so a part that is absent, with index -1, fails
// too.
TEST_F(TitleMenuTest, FrameDrawsBannerPanelItemsAndBoxLabelsWhereAndHowTheyBelong) {
    const long f = pass(0, 0);
    // The banner, faint, with its white outline at R = 465.
    const long banner = call_index(f, [](const FakeCall& c) {
        return c.op == "fill_rect" && c.x == 15 && c.y == 1 && c.w == 450 && c.h == 145;
    });
    ASSERT_GE(banner, 0);
    EXPECT_EQ(dev.calls[banner].colour, 0x808080);
    EXPECT_EQ(dev.calls[banner].blend, -0.5);
    // Start and end point of each line. For a line call the fields w and h hold the end point, not
    // a size, so the right edge is 465 = 15 + 450 and the lower one 146 = 1 + 145.
    const int outline[4][4] = {{15, 1, 465, 1}, {15, 146, 465, 146}, {15, 1, 15, 146}, {465, 1, 465, 146}};
    for (const auto& l : outline) {
        const long i = call_index(f, [&](const FakeCall& c) {
            return c.op == "line" && c.x == l[0] && c.y == l[1] && c.w == l[2] && c.h == l[3] && c.colour == 0xFFFFFF;
        });
        ASSERT_GT(i, banner) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        EXPECT_EQ(dev.calls[i].blend, -0.5);
    }
    // The centre panel.
    const long panel = call_index(f, [](const FakeCall& c) {
        return c.op == "fill_rect" && c.x == 90 && c.y == 150 && c.w == 302 && c.h == 165;
    });
    ASSERT_GT(panel, banner);
    EXPECT_EQ(dev.calls[panel].blend, -0.15);

    // The LEVEL line, then START, SETTINGS and HELP, each with its shadow.
    const struct {
        const char* text;
        int x, y, font;
    } items[] = {{"LEVEL:  5", 190, 155, 6}, {"START", 160, 175, 4}, {"SETTINGS", 111, 210, 4}, {"HELP", 177, 245, 4}};
    long last = panel;
    for (const auto& t : items) {
        SCOPED_TRACE(t.text);
        // The shadow has the same text, 3 to the right and 3 down, and must come first or it would
        // cover the item.
        const long shadow = text_index(t.text, t.x + 3, t.y + 3, f);
        const long text = text_index(t.text, t.x, t.y, f);
        ASSERT_GT(shadow, last);
        ASSERT_GT(text, shadow);
        EXPECT_EQ(dev.calls[shadow].blend, -0.3);
        EXPECT_EQ(dev.calls[text].blend, -0.85);
        EXPECT_EQ(dev.calls[text].font, t.font);
        last = text;
    }
    EXPECT_EQ(sprite_index(43, 190, 285, f), -1);  // WIN32: the social strip stays blank

    // The boxes, then their labels in reading order, faint and without shadow.
    const int boxes[4][2] = {{15, 150}, {15, 245}, {395, 150}, {395, 245}};
    for (const auto& b : boxes) {
        const long i = call_index(f, [&](const FakeCall& c) {
            return c.op == "fill_rect" && c.x == b[0] && c.y == b[1] && c.w == 70 && c.h == 70;
        });
        ASSERT_GT(i, last) << "box at " << b[0] << "," << b[1];
        last = i;
    }
    const struct {
        const char* text;
        // Each label sits 12 right and 28 below its box's corner: 15 + 12 = 27 and 150 + 28 = 178
        // for SOFT.
        int x, y;
    } labels[] = {{"SOFT", 27, 178}, {"EASY", 407, 178}, {"MILD", 27, 273}, {"FAST", 407, 273}};
    for (const auto& t : labels) {
        SCOPED_TRACE(t.text);
        const long i = text_index(t.text, t.x, t.y, f);
        ASSERT_GT(i, last);
        EXPECT_EQ(dev.calls[i].blend, -0.75);
        EXPECT_EQ(dev.calls[i].font, 6);
        // Exactly one call with this text in the frame means that no shadow was drawn.
        EXPECT_EQ(dev.texts(t.text, f).size(), 1u);
        last = i;
    }
}

// Runs the title menu under a profile other than WIN32, as the strip's picture is not drawn there.
class SocialStripTest : public TitleMenuTest {
protected:
    const char* platform() const override { return "MACOSX"; }
};

class NarrowScreenTitleTest : public TitleMenuTest {
protected:
    const char* platform() const override { return "WINCE"; }
};

// On the 320 wide screen the margins of 15 stay, so the banner is 320 - 30 = 290 wide and its
// right outline stands at 305.
TEST_F(NarrowScreenTitleTest, BannerFollowsTheScreenWidth) {
    const long f = pass(0, 0);
    EXPECT_GE(call_index(f, [](const FakeCall& c) {
                  return c.op == "fill_rect" && c.x == 15 && c.y == 1 && c.w == 290 && c.h == 145;
              }),
              0);
    EXPECT_GE(call_index(f, [](const FakeCall& c) {
                  return c.op == "line" && c.x == 305 && c.y == 1 && c.w == 305 && c.h == 146;
              }),
              0);
}

TEST_F(SocialStripTest, OffWin32TheStripShowsItsPictureAdditivelyAndRisesWhileHeld) {
    const long f = pass(0, 0);
    const long i = sprite_index(43, 190, 285, f);
    ASSERT_GE(i, 0);
    EXPECT_EQ(dev.calls[i].blend, 0.9);
    // The opacity goes back for what follows: the boxes are drawn at their shades.
    const long held = pass(240, 300, 1);
    EXPECT_GE(sprite_index(43, 190, 282, held), 0);
    // The picture has moved up by 3 and was not drawn a second time in its resting place.
    EXPECT_EQ(sprite_index(43, 190, 285, held), -1);
    pass(240, 300, 0);
    EXPECT_EQ(g.menu_choice, 4);
}

// At x 94.8 both conditions hold, 94.5 < x for the strip and x < 95 for MILD, and y 300 is inside
// both. The two are tested independently, so both results and both sounds appear in one frame.
TEST_F(TitleMenuTest, SocialStripAndMildBoxOverlapBetweenX94_5And95) {
    // The strip starts at x 94.5 and the left boxes react up to x 95: one
    // release there chooses the social item and the MILD preset at once.
    pass(240, 20, 1);
    const long f = pass(94.8, 300, 0);
    EXPECT_EQ(g.menu_choice, 4);
    EXPECT_EQ(active_settings().preset, 2);
    EXPECT_EQ(sounds(36, f), 1);
    EXPECT_EQ(sounds(56, f), 1);
}

// Counts the fade through: the release on HELP is frame 1, the idle passes run to 11, and the
// press and release on FAST are 12 and 13. The preset click neither lengthens the fade nor changes
// the pending choice.
TEST_F(TitleMenuTest, PresetReleaseDuringTheFadeCountsAndTheChoiceStillActs) {
    click(240, 260);  // HELP
    idle(10);
    pass(430, 280, 1);
    const long f = pass(430, 280, 0);  // FAST, mid-fade
    EXPECT_EQ(sounds(56, f), 1);
    EXPECT_EQ(active_settings().preset, 4);
    EXPECT_EQ(active_settings().start_level, 75);
    EXPECT_EQ(g.menu_choice, 3);
    idle(36);  // fade frames 14..49
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    pass(0, 0);  // frame 50
    EXPECT_EQ(g.game_mode, MODE_HELP);
}

}  // namespace
