// The title menu: items, preset boxes, the fade, the LEVEL line and the logo.
#include <gtest/gtest.h>

#include "tests/logic/menus_fixture.h"

namespace {

class TitleMenuTest : public MenusTest {};

struct ItemCase {
    double x, y;
    double choice;  // 0: nothing chosen
};

TEST_F(TitleMenuTest, ReleaseOverEachItemChoosesItStrictlyInsideItsHotArea) {
    const ItemCase cases[] = {
        {240, 190, 1},      {160.6, 176, 1},   {325.4, 209, 1},  // START 160.5..325.5 x 175..210
        {160.5, 190, 0},    {325.5, 190, 0},  {240, 175, 0},    // its edges
        {240, 225, 2},      {111.1, 225, 2},  {374.9, 225, 2},  // SETTINGS 111..375 x 210..245
        {111, 225, 0},      {375, 225, 0},    {240, 210, 0},
        {240, 260, 3},      {177.1, 260, 3},  {308.9, 279, 3},  // HELP 177..309 x 245..280
        {177, 260, 0},      {309, 260, 0},    {240, 245, 0},
        {240, 300, 4},      {94.6, 281, 4},   {391.4, 314, 4},  // the blank social strip on WIN32
        {94.5, 300, 0},     {391.5, 300, 0},  {240, 280, 0},    {240, 315, 0},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at (" << c.x << ", " << c.y << ")");
        g.menu_choice = 0;
        g.menu_fade = 0;
        g.game_mode = MODE_TITLE;
        pass(10, 10, 1);  // the press begins elsewhere: only the release counts
        const long f = pass(c.x, c.y, 0);
        EXPECT_EQ(g.menu_choice, c.choice);
        EXPECT_EQ(g.menu_fade, c.choice != 0 ? 98 : 0);
        EXPECT_EQ(sounds(36, f), c.choice != 0 ? 1 : 0);
    }
}

TEST_F(TitleMenuTest, ChoiceActsOnTheFiftiethFrameOfTheFade) {
    const struct {
        double y;
        double mode;
    } cases[] = {{190, MODE_INTRO}, {225, MODE_PANEL}, {260, MODE_HELP}, {300, MODE_SOCIAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item at y " << c.y);
        g.game_mode = MODE_TITLE;
        click(240, c.y);  // frame 1 of the fade
        idle(48);         // frames 2..49
        EXPECT_EQ(g.game_mode, MODE_TITLE);
        EXPECT_EQ(g.menu_fade, 2);
        pass(0, 0);  // frame 50
        EXPECT_EQ(g.game_mode, c.mode);
        EXPECT_EQ(g.menu_choice, 0);
        EXPECT_EQ(g.screen_timer, c.mode == MODE_SOCIAL ? 20 : 0);
    }
}

TEST_F(TitleMenuTest, ItemsIgnoreThePointerDuringTheFadeButPresetsStayLive) {
    click(240, 190);  // START
    const long f = click(240, 225);  // SETTINGS, ignored
    EXPECT_EQ(g.menu_choice, 1);
    EXPECT_EQ(sounds(36, f), 0);
    // The pending choice shows at opacity 0 (sent as -0.85), the others at -0.4.
    EXPECT_EQ(dev.texts("START", f).back().blend, -0.85);
    EXPECT_EQ(dev.texts("SETTINGS", f).back().blend, -0.4);

    const long p = click(50, 190);  // SOFT
    EXPECT_EQ(active_settings().preset, 1);
    EXPECT_EQ(active_settings().start_level, 1);
    EXPECT_EQ(sounds(56, p), 1);
    idle(45);
    EXPECT_EQ(g.game_mode, MODE_INTRO);
}

struct PresetCase {
    double x, y;
    double preset;  // 0: no change
    double level;
};

TEST_F(TitleMenuTest, PresetHotAreasAreStrictAndReachPastTheLeftAndUpperBoxes) {
    const PresetCase cases[] = {
        {50, 190, 1, 1},   {90, 200, 1, 1},   {50, 225, 1, 1},   // past the box's right and lower edge
        {50, 280, 2, 50},  {90, 300, 2, 50},                     //
        {430, 190, 3, 25}, {400, 225, 3, 25},                    //
        {430, 280, 4, 75}, {464, 314, 4, 75}, {396, 246, 4, 75},  //
        {15, 190, 0, 0},   {95, 190, 0, 0},   {50, 150, 0, 0},   {50, 230, 0, 0},  // edges
        {50, 245, 0, 0},   {50, 315, 0, 0},   {395, 280, 0, 0},  {465, 280, 0, 0},
        {470, 200, 0, 0},  {400, 240, 0, 0},  {50, 237, 0, 0},   // between and beyond the boxes
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at (" << c.x << ", " << c.y << ")");
        active_settings().preset = 9;
        active_settings().start_level = 33;
        pass(240, 20, 1);
        const long f = pass(c.x, c.y, 0);
        EXPECT_EQ(active_settings().preset, c.preset != 0 ? c.preset : 9);
        EXPECT_EQ(active_settings().start_level, c.preset != 0 ? c.level : 33);
        EXPECT_EQ(sounds(56, f), c.preset != 0 ? 1 : 0);
        // A preset changes nothing else.
        EXPECT_EQ(active_settings().start_rows, 6);
        EXPECT_EQ(active_settings().start_pads, 6);
    }
}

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

TEST_F(TitleMenuTest, BoxShadesFollowThePresetAndTheHeldButton) {
    auto box_blend = [&](int x, int y, long frame) {
        for (const FakeCall& c : dev.of("fill_rect", frame))
            if (c.x == x && c.y == y && c.w == 70 && c.h == 70) return c.blend;
        return 99.0;
    };
    const long f = pass(240, 20);
    EXPECT_EQ(box_blend(15, 150, f), -0.15);
    EXPECT_EQ(box_blend(395, 150, f), -0.25);  // preset 3 (EASY) is the default
    const long held = pass(400, 160, 1);
    EXPECT_EQ(box_blend(395, 150, held), -0.5);
    const long released = pass(400, 160, 0);
    EXPECT_EQ(box_blend(395, 150, released), -0.25);

    active_settings().preset = 7;  // hand-edited: no box shows as chosen
    const long odd = pass(240, 20);
    for (int x : {15, 395})
        for (int y : {150, 245}) EXPECT_EQ(box_blend(x, y, odd), -0.15);
}

TEST_F(TitleMenuTest, TitleFrameSavesTheSettings) {
    pass(430, 280, 1);
    pass(430, 280, 0);  // FAST
    pass(0, 0);         // the next save writes the previous frame's values
    eng_config_flush();
    EXPECT_NE(settings_file().find("Level=75\r\n"), std::string::npos) << settings_file();
    EXPECT_NE(settings_file().find("Preset=4\r\n"), std::string::npos);
}

TEST_F(TitleMenuTest, LogoCirclesTwoCopiesOnOppositeSides) {
    dev.clock_ms = 0;  // t = 0: cos 1, sin 0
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

}  // namespace
