// The settings panel and the pause menu: the -/+ buttons, the close with its
// reachability test, the fade and the three endings.
#include <gtest/gtest.h>

#include "tests/logic/menus_fixture.h"

namespace {

// Row tops of the settings panel without online features, and of the pause menu.
constexpr double kSound = 105, kMusic = 145, kLevel = 185, kPads = 225, kRows = 265;
constexpr double kQuit = 195;
constexpr double kMinusX = 300, kPlusX = 420;

class SettingsPanelTest : public MenusTest {
protected:
    // Releases in the close box, then runs the fade out to the ending.
    void close_and_wait() {
        click(455, 20);
        ASSERT_EQ(g.screen_timer, 34);
        idle(33);
        ASSERT_EQ(g.game_mode, MODE_PANEL);
        pass(0, 0);  // the ending, 34 frames after the close
    }
};

TEST_F(SettingsPanelTest, ClickSoundsAtThePressAndStepsAtTheRelease) {
    open_settings_panel();
    const long press = pass(kPlusX, kLevel + 15, 1);
    EXPECT_EQ(sounds(38, press), 1);
    EXPECT_EQ(active_settings().start_level, 5);
    const long release = pass(kPlusX, kLevel + 15, 0);
    EXPECT_EQ(sounds(38, release), 0);
    EXPECT_EQ(active_settings().start_level, 6);
    EXPECT_EQ(text_at(255, 195, release), "  6");  // a one-digit value sits 20 to the left of 275

    // A press at the limit plays the other sound and the value stays.
    active_settings().start_pads = 2;
    const long limit = pass(kMinusX, kPads + 15, 1);
    EXPECT_EQ(sounds(39, limit), 1);
    EXPECT_EQ(sounds(38, limit), 0);
    pass(kMinusX, kPads + 15, 0);
    EXPECT_EQ(active_settings().start_pads, 2);
}

TEST_F(SettingsPanelTest, HoldingRepeatsEveryEightFramesAndTheReleaseAddsOne) {
    open_settings_panel();
    ASSERT_EQ(game_state().sound_volume, 0.8);
    pass(kPlusX, kSound + 10, 1);
    int repeat_sounds = 0;
    for (int held = 1; held <= 40; ++held) {
        const long f = pass(kPlusX, kSound + 10, 1);
        repeat_sounds += sounds(38, f);
        bool highlight = false;  // sprite 33 under the held "+"
        for (const FakeCall& c : dev.of("sprite", f)) highlight = highlight || (c.slot == 33 && c.x == 404 && c.y == 105);
        EXPECT_TRUE(highlight);
    }
    pass(kPlusX, kSound + 10, 0);
    EXPECT_EQ(repeat_sounds, 5);  // held frames 8, 16, 24, 32 and 40
    EXPECT_EQ(eng_int(game_state().sound_volume * 100 + 0.5), 86);
    EXPECT_NEAR(game_state().sound_volume, 0.86, 1e-12);
}

TEST_F(SettingsPanelTest, MusicAtItsMaximumRepeatsSilentlyAndAppliesAtOnce) {
    open_settings_panel();
    game_state().music_volume = 1;
    const long press = pass(kPlusX, kMusic + 10, 1);
    EXPECT_EQ(sounds(39, press), 1);
    int held_sounds = 0;
    for (int i = 0; i < 16; ++i) held_sounds += static_cast<int>(dev.of("sound", pass(kPlusX, kMusic + 10, 1)).size());
    pass(kPlusX, kMusic + 10, 0);
    EXPECT_EQ(held_sounds, 0);
    EXPECT_EQ(game_state().music_volume, 1);

    // A step of MUSIC goes to the engine in the same frame.
    pass(kMinusX, kMusic + 10, 1);
    const long release = pass(kMinusX, kMusic + 10, 0);
    const auto volumes = dev.of("music_volume", release);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_DOUBLE_EQ(volumes[0].value, 0.99);
    // The sound volume needs no call: the next effect reads it.
    pass(kMinusX, kSound + 10, 1);
    EXPECT_TRUE(dev.of("music_volume", pass(kMinusX, kSound + 10, 0)).empty());
    const long next = pass(kMinusX, kSound + 10, 1);
    ASSERT_EQ(dev.of("sound", next).size(), 1u);
    EXPECT_DOUBLE_EQ(dev.of("sound", next)[0].value, 0.79);
}

struct BoxCase {
    double x, y;
    double sound_step, music_step;  // change of each row's shown value
};

TEST_F(SettingsPanelTest, ButtonBoxesAreStrictAndNeighbouringRowsShareOneLine) {
    const BoxCase cases[] = {
        {180, 120, -1, 0},   {403, 120, -1, 0},   {260, 120, -1, 0},  // "-" covers the value box
        {405, 120, +1, 0},   {443, 120, +1, 0},                       // "+"
        {179, 120, 0, 0},    {404, 120, 0, 0},    {444, 120, 0, 0},  // edges
        {300, kSound - 2, 0, 0},  {300, kSound - 1, -1, 0},
        {300, kSound + 39, -1, -1},  // y 144: both rows at once
        {420, kSound + 39, +1, +1},
        {300, kSound + 40, 0, -1},
    };
    open_settings_panel();
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        game_state().sound_volume = 0.5;
        game_state().music_volume = 0.5;
        click(c.x, c.y);
        EXPECT_NEAR(game_state().sound_volume * 100, 50 + c.sound_step, 1e-9);
        EXPECT_NEAR(game_state().music_volume * 100, 50 + c.music_step, 1e-9);
    }
}

struct RangeCase {
    double level;
    double x;
    double expected;
};

TEST_F(SettingsPanelTest, OutOfRangeValuesComeInOnlyByAStepTowardTheRange) {
    const RangeCase cases[] = {
        {500, kPlusX, 100}, {500, kMinusX, 499}, {0, kMinusX, 1}, {0, kPlusX, 1}, {-7, kPlusX, -6}, {100, kPlusX, 100},
    };
    open_settings_panel();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.x == kPlusX ? " +" : " -"));
        active_settings().start_level = c.level;
        click(c.x, kLevel + 15);
        EXPECT_EQ(active_settings().start_level, c.expected);
    }
    active_settings().start_level = 500;
    EXPECT_EQ(text_at(275, 195, pass(0, 0)), "500");  // shown as it is
}

TEST_F(SettingsPanelTest, VolumeFromTheFileShowsItsTruncatedPercentage) {
    game_state().sound_volume = 0.29;  // 0.29 x 100 is just below 29
    g.game_mode = MODE_PANEL;
    const long f = pass(0, 0);
    EXPECT_EQ(text_at(265, 115, f), " 28");
    EXPECT_EQ(text_at(40, 110, f), "SOUND");
    EXPECT_EQ(text_at(40, 270, f), "ROWS");
}

TEST_F(SettingsPanelTest, CloseTestsTheServerFadesAndReturnsToTheTitle) {
    open_settings_panel();
    const std::string server = active_settings().server;
    pass(455, 20, 1);
    const long close = pass(455, 20, 0);
    EXPECT_EQ(sounds(36, close), 1);
    EXPECT_EQ(text_at(115, 150, close), "CONNECTING...");
    EXPECT_EQ(g.settings_confirmed, 1);
    EXPECT_EQ(g.screen_timer, 34);
    EXPECT_EQ(game_state().server_reachable, 0);

    // Input is ignored while the contents fade.
    const long fading = click(kPlusX, kLevel + 15);
    EXPECT_EQ(active_settings().start_level, 5);
    EXPECT_EQ(dev.texts("SETTINGS", fading).back().blend, -33.0 / 50);  // the release frame counts the timer from 33
    idle(31);
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    EXPECT_EQ(g.screen_timer, 1);
    pass(0, 0);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(game_state().started, 0);
}

TEST_F(SettingsPanelTest, ReachabilityTestConnectsToTheServerAndClosesAtOnce) {
    open_settings_panel();
    active_settings().server = "scores.example.org";
    dev.reachable_hosts["scores.example.org"] = 7;
    click(455, 20);
    EXPECT_EQ(game_state().server_reachable, 1);
    ASSERT_FALSE(dev.connects.empty());
    EXPECT_EQ(dev.connects.back(), "scores.example.org");
    EXPECT_EQ(dev.open_sockets, 0);
}

TEST_F(SettingsPanelTest, ServerTextThatIsNoHostNameFailsWithoutAConnect) {
    open_settings_panel();
    for (const char* server : {"", "NO_DATA", "   ", "bad host", "tab\there"}) {
        SCOPED_TRACE(testing::Message() << "server \"" << server << "\"");
        dev.connects.clear();
        active_settings().server = server;
        g.screen_timer = 0;
        game_state().server_reachable = 1;
        click(455, 20);
        EXPECT_EQ(game_state().server_reachable, 0);
        EXPECT_TRUE(dev.connects.empty());
    }
}

TEST_F(SettingsPanelTest, OnlineTypeWithoutAServerIsSavedAsLocal) {
    open_settings_panel();
    active_settings().hiscore_type = 10;
    close_and_wait();
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(active_settings().hiscore_type, 0);
    EXPECT_NE(settings_file().find("HiScoreType=0\r\n"), std::string::npos) << settings_file();
}

TEST_F(SettingsPanelTest, OnlineTypeStaysWhenTheServerAnswers) {
    open_settings_panel();
    active_settings().hiscore_type = 10;
    dev.reachable_hosts[active_settings().server] = 3;
    close_and_wait();
    EXPECT_EQ(active_settings().hiscore_type, 10);
    EXPECT_NE(settings_file().find("HiScoreType=10\r\n"), std::string::npos) << settings_file();
}

TEST_F(SettingsPanelTest, SettingsChangedOnThePanelReachTheFile) {
    open_settings_panel();
    click(kPlusX, kRows + 15);  // ROWS 6 stays 6
    click(kMinusX, kRows + 15);
    click(kMinusX, kPads + 15);
    close_and_wait();
    const std::string file = settings_file();
    EXPECT_NE(file.find("Row=5\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Pad=5\r\n"), std::string::npos) << file;
    EXPECT_EQ(active_settings().start_rows, 5);  // the new game has read them back
}

class PauseMenuTest : public SettingsPanelTest {};

TEST_F(PauseMenuTest, ShowsVolumesAndQuitOnly) {
    open_pause_menu();
    const long f = pass(0, 0);
    EXPECT_EQ(text_at(55, kQuit, f), "QUIT");
    EXPECT_EQ(text_at(65, kQuit + 25, f), "TO MENU");
    EXPECT_EQ(text_at(285, kQuit + 10, f), "NO");
    EXPECT_TRUE(dev.texts("LEVEL", f).empty());
    EXPECT_EQ(text_at(40, 160, f), "MUSIC");  // rows at 115 and 155
}

TEST_F(PauseMenuTest, QuitYesReturnsToTheTitleWithANewGame) {
    open_pause_menu();
    game_state().score = 321;
    click(kPlusX, kQuit + 15);
    EXPECT_EQ(game_state().quit_choice, 10);
    EXPECT_EQ(text_at(275, kQuit + 10, pass(0, 0)), "YES");
    click(455, 20);
    idle(33);
    const long ending = pass(0, 0);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(sounds(35, ending), 1);
    EXPECT_EQ(game_state().paused, 0);
    EXPECT_EQ(game_state().quit_choice, 0);
    EXPECT_EQ(game_state().started, 0);
    EXPECT_EQ(game_state().pads, active_settings().start_pads);
}

TEST_F(PauseMenuTest, QuitNoResumesPlayPausedBehindGetReady) {
    open_pause_menu();
    game_state().score = 321;
    click(kPlusX, kSound + 15);
    click(455, 20);
    idle(33);
    const long ending = pass(0, 0);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(sounds(35, ending), 0);
    EXPECT_EQ(game_state().paused, 1);
    EXPECT_EQ(game_state().score, 321);
    EXPECT_NEAR(game_state().sound_volume, 0.81, 1e-12);
    // Play waits, blinking "GET READY", until the next press.
    bool get_ready = false;
    for (int i = 0; i < 60; ++i) get_ready = get_ready || !dev.texts("GET READY", pass(240, 250)).empty();
    EXPECT_TRUE(get_ready);
    EXPECT_EQ(game_state().paused, 1);
}

}  // namespace
