// The settings panel and the pause menu: the -/+ buttons, the close with its
// reachability test, the fade and the three endings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/logic/menus_fixture.h"
#include "tests/support/case_name.h"

namespace {

// Row tops of the settings panel without online features, and of the pause menu.
constexpr double kSound = 105, kMusic = 145, kLevel = 185, kPads = 225, kRows = 265;
// Both rows named above sit ten lower in the pause menu, at 115 and 155, so kSound and kMusic are
// not their tops there. A click at kSound + 15 = 120 still hits only SOUND, whose box then holds y
// from 113 to 155, while MUSIC's begins at 153.
constexpr double kQuit = 195;
// Both lie well inside the buttons' hot areas, not on their drawings: 300 is over the value box,
// which counts as part of "-" (179 < x < 404), and 420 is near the middle of "+" (404 < x < 444).
constexpr double kMinusX = 300, kPlusX = 420;

// Starts on the title menu, not on the panel. Each test opens the panel itself, because a value
// set before the opening travels through the settings file, while one set afterwards acts on the
// open panel directly.
class SettingsPanelTest : public MenusTest {
protected:
    // Releases in the close box, then runs the fade out to the ending.
    void close_and_wait() {
        click(455, 20);
        // A failed ASSERT in this helper returns from the helper alone; the test body that called
        // it goes on with its own checks.
        ASSERT_EQ(g.screen_timer, 34);
        // The release frame leaves the timer at 34 and each later pass takes one off, so 33 passes
        // bring it to 1 with the panel still up. One pass more or less here would put the ending
        // on the wrong frame.
        idle(33);
        ASSERT_EQ(g.game_mode, MODE_PANEL);
        pass(0, 0);  // the ending, 34 frames after the close
    }
};

// Follows one click through its two passes. The press picks the sound from the value as it stands,
// 38 when a step is possible and 39 at the limit; the value itself moves on the release, here from
// the default 5 to 6.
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
    // The panel works on the live settings, so the 2 written between two passes already counts as
    // the lower limit for this press.
    const long limit = pass(kMinusX, kPads + 15, 1);
    EXPECT_EQ(sounds(39, limit), 1);
    EXPECT_EQ(sounds(38, limit), 0);
    pass(kMinusX, kPads + 15, 0);
    EXPECT_EQ(active_settings().start_pads, 2);
}

// Traces a long hold on SOUND: the press, then 40 held frames with a step on each eighth, then the
// release. That makes five steps from 0.80 to 0.85 and a sixth on the release, to 0.86.
TEST_F(SettingsPanelTest, HoldingRepeatsEveryEightFramesAndTheReleaseAddsOne) {
    open_settings_panel();
    ASSERT_EQ(game_state().sound_volume, 0.8);
    const long press = pass(kPlusX, kSound + 10, 1);
    EXPECT_EQ(sounds(38, press), 1);
    // Counting starts after the press frame, so held frame 1 is the second frame with the button
    // down. The press sound is checked separately and does not appear in this list.
    std::vector<int> stepped_on;  // held frames that played the step sound
    for (int held = 1; held <= 40; ++held) {
        const long f = pass(kPlusX, kSound + 10, 1);
        if (sounds(38, f) == 1) stepped_on.push_back(held);
        // Adding up both slots also catches a limit sound played by mistake, which the list of
        // step sounds alone would not show.
        EXPECT_EQ(sounds(38, f) + sounds(39, f), held % 8 == 0 ? 1 : 0) << "held frame " << held;
        // The highlight lies under the held "+", which is drawn over it.
        const long highlight = sprite_index(33, 404, 105, f);
        // The index is -1 when the highlight was not drawn. Without this check the comparison
        // below would pass on a bare "+", since its index is greater than -1.
        EXPECT_GE(highlight, 0) << "held frame " << held;
        EXPECT_GT(frame_index(3, 3, 404, 105, f), highlight);
    }
    EXPECT_EQ(stepped_on, (std::vector<int>{8, 16, 24, 32, 40}));
    // Repeated steps of 0.01 gather rounding errors in a double, so the volume is compared with a
    // tolerance and not for equality.
    EXPECT_NEAR(game_state().sound_volume, 0.85, 1e-12);
    const long release = pass(kPlusX, kSound + 10, 0);
    EXPECT_TRUE(dev.of("sound", release).empty());
    EXPECT_NEAR(game_state().sound_volume, 0.86, 1e-12);
    EXPECT_EQ(text_at(265, 115, pass(0, 0)), " 86");
}

// Looks at MUSIC at its upper limit, then at how each volume takes effect: a MUSIC step sends a
// call to the device, whereas a SOUND step shows up in the value of the next effect played.
TEST_F(SettingsPanelTest, MusicAtItsMaximumRepeatsSilentlyAndAppliesAtOnce) {
    open_settings_panel();
    game_state().music_volume = 1;
    const long press = pass(kPlusX, kMusic + 10, 1);
    EXPECT_EQ(sounds(39, press), 1);
    int held_sounds = 0;
    // Sixteen held frames include the eighth and the sixteenth, the two on which a hold below the
    // limit would step and sound. Fewer than eight would prove nothing about the repeat.
    for (int i = 0; i < 16; ++i) held_sounds += static_cast<int>(dev.of("sound", pass(kPlusX, kMusic + 10, 1)).size());
    pass(kPlusX, kMusic + 10, 0);
    EXPECT_EQ(held_sounds, 0);
    EXPECT_EQ(game_state().music_volume, 1);

    // A step of MUSIC goes to the engine in the same frame.
    pass(kMinusX, kMusic + 10, 1);
    // The step comes with the release, so the call is looked for in that frame: 1 - 0.01 = 0.99.
    const long release = pass(kMinusX, kMusic + 10, 0);
    const auto volumes = dev.of("music_volume", release);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_DOUBLE_EQ(volumes[0].value, 0.99);
    // The sound volume needs no call: the next effect reads it.
    pass(kMinusX, kSound + 10, 1);
    EXPECT_TRUE(dev.of("music_volume", pass(kMinusX, kSound + 10, 0)).empty());
    // This press has not stepped yet; its sound carries the volume left by the click before, 0.80
    // - 0.01 = 0.79.
    const long next = pass(kMinusX, kSound + 10, 1);
    ASSERT_EQ(dev.of("sound", next).size(), 1u);
    EXPECT_DOUBLE_EQ(dev.of("sound", next)[0].value, 0.79);
}

// A point on the panel and the change it should cause. The steps are in hundredths of the volume,
// the unit the panel shows, so +1 takes 0.50 to 0.51 and 0 means that the row's boxes do not hold
// the point.
struct BoxCase {
    const char* name;
    double x, y;
    double sound_step, music_step;  // change of each row's value after a click
};

class PanelButtonBox : public SettingsPanelTest, public testing::WithParamInterface<BoxCase> {};

// Both volumes start at 0.5, far from either limit, so any box that is hit can step and plays
// sound 38. The same click is then judged against both rows, which shows a hit on the neighbouring
// row as well.
TEST_P(PanelButtonBox, ClickStepsEveryRowWhoseBoxHoldsThePointer) {
    const BoxCase& c = GetParam();
    open_settings_panel();
    game_state().sound_volume = 0.5;
    game_state().music_volume = 0.5;
    const long press = pass(c.x, c.y, 1);
    // Each comparison counts as 0 or 1. At y = 144 the point is above SOUND's lower edge of 145
    // and below MUSIC's upper edge of 143, so both rows are hit and the press plays two sounds. At
    // y = 145 only MUSIC is left.
    const int rows_hit = (c.sound_step != 0) + (c.music_step != 0);
    EXPECT_EQ(sounds(38, press), rows_hit);  // one press sound per box
    pass(c.x, c.y, 0);
    // Scaled by 100 to match the table's steps; the tolerance absorbs the rounding of the 0.01
    // step and of the scaling.
    EXPECT_NEAR(game_state().sound_volume * 100, 50 + c.sound_step, 1e-9);
    EXPECT_NEAR(game_state().music_volume * 100, 50 + c.music_step, 1e-9);
}

// SOUND's top is 105: its boxes hold y 103 < y < 145; MUSIC's 143 < y < 185.
// "-" holds 179 < x < 404 (the value box included), "+" 404 < x < 444.
INSTANTIATE_TEST_SUITE_P(Boxes, PanelButtonBox,
                         testing::Values(BoxCase{"MinusJustInsideLeft", 180, 120, -1, 0},
                                         BoxCase{"MinusJustInsideRight", 403, 120, -1, 0},
                                         BoxCase{"MinusOverTheValueBox", 260, 120, -1, 0},
                                         BoxCase{"PlusJustInsideLeft", 405, 120, +1, 0},
                                         BoxCase{"PlusJustInsideRight", 443, 120, +1, 0},
                                         BoxCase{"MinusLeftEdge", 179, 120, 0, 0},
                                         BoxCase{"BetweenMinusAndPlus", 404, 120, 0, 0},
                                         BoxCase{"PlusRightEdge", 444, 120, 0, 0},
                                         BoxCase{"SoundTopEdge", 300, kSound - 2, 0, 0},
                                         BoxCase{"SoundJustInsideTop", 300, kSound - 1, -1, 0},
                                         BoxCase{"SharedLineMinus", 300, kSound + 39, -1, -1},
                                         BoxCase{"SharedLinePlus", 420, kSound + 39, +1, +1},
                                         BoxCase{"SoundBottomEdge", 300, kSound + 40, 0, -1}),
                         CaseName());

// One click on LEVEL with a start value that may lie outside 1 to 100.
struct RangeCase {
    const char* name;
    double level;  // as the file holds it
    bool plus;
    // 39 when the value is at or past the limit the button moves towards, otherwise 38. At 500 "+"
    // therefore gives 39 while "-" gives 38, and at 0 it is the other way round.
    double press_sound;
    double expected;
};

class PanelOutOfRange : public SettingsPanelTest, public testing::WithParamInterface<RangeCase> {};

// Opening the panel must leave an odd value alone; the click then moves it by one or sets it to
// the limit. The value has to be set before the opening, since the trip through the file is part
// of what is tested.
TEST_P(PanelOutOfRange, ComesInOnlyByAStepTowardTheRange) {
    const RangeCase& c = GetParam();
    // The title menu stores the value in the file; SETTINGS reads it back.
    active_settings().start_level = c.level;
    open_settings_panel();
    // The number is turned to text by the engine's own function, so the search does not depend on
    // how the test would format it. The next check then shows that loading did not force the value
    // into range.
    ASSERT_NE(settings_file().find("Level=" + eng_string_from_number(c.level) + "\r\n"), std::string::npos);
    ASSERT_EQ(active_settings().start_level, c.level);
    const double x = c.plus ? kPlusX : kMinusX;
    const long press = pass(x, kLevel + 15, 1);
    EXPECT_EQ(sounds(static_cast<int>(c.press_sound), press), 1);
    pass(x, kLevel + 15, 0);
    EXPECT_EQ(active_settings().start_level, c.expected);
}

// The limit acts in the button's own direction. From 500, "+" lands on 100 but "-" gives 499,
// still out of range; from -7, "+" gives -6. From 0 both buttons arrive at 1, "-" by the limit
// with sound 39 and "+" by a plain step with sound 38.
INSTANTIATE_TEST_SUITE_P(Levels, PanelOutOfRange,
                         testing::Values(RangeCase{"AboveMaxPlusSetsMax", 500, true, 39, 100},
                                         RangeCase{"AboveMaxMinusStepsOne", 500, false, 38, 499},
                                         RangeCase{"MissingKeyMinusSetsMin", 0, false, 39, 1},
                                         RangeCase{"MissingKeyPlusStepsOne", 0, true, 38, 1},
                                         RangeCase{"NegativePlusStepsOne", -7, true, 38, -6},
                                         RangeCase{"AtMaxPlusStays", 100, true, 39, 100},
                                         RangeCase{"AtMinMinusStays", 1, false, 39, 1}),
                         CaseName());

// The value is drawn without being forced into range. Its x depends on the length: three digits
// start at 275, one digit with its two leading blanks at 255.
TEST_F(SettingsPanelTest, OutOfRangeValueIsShownAsItIs) {
    active_settings().start_level = 500;
    open_settings_panel();
    EXPECT_EQ(text_at(275, 195, pass(0, 0)), "500");
    // Needs no reopening: the next frame draws the value it finds in the settings.
    active_settings().start_level = 0;
    EXPECT_EQ(text_at(255, 195, pass(0, 0)), "  0");
}

TEST_F(SettingsPanelTest, VolumeFromTheFileShowsItsTruncatedPercentage) {
    game_state().sound_volume = 0.29;  // 0.29 x 100 is just below 29
    game_state().music_volume = 0.29;
    open_settings_panel();
    ASSERT_NE(settings_file().find("Sound=0.29\r\n"), std::string::npos) << settings_file();
    // Equality is intended here. The text 0.29 has to read back as the very same double, or the
    // truncated percentage below would be tested on another number.
    ASSERT_EQ(game_state().sound_volume, 0.29);
    const long f = pass(0, 0);
    EXPECT_EQ(text_at(265, 115, f), " 28");
    EXPECT_EQ(text_at(265, 155, f), " 28");
    // Rows of the settings panel without online features: labels 5 below each top.
    const struct {
        const char* label;
        int y;
    } rows[] = {{"SOUND", 110}, {"MUSIC", 150}, {"LEVEL", 190}, {"PADS", 230}, {"ROWS", 270}};
    for (const auto& r : rows) EXPECT_EQ(text_at(40, r.y, f), r.label);
    // SCORE belongs to the layout with online features, which this test has not switched on.
    EXPECT_TRUE(dev.texts("SCORE", f).empty());
}

// Checks the drawing order through positions in the list of recorded calls: a greater index means
// drawn later, so on top where two things overlap.
TEST_F(SettingsPanelTest, RowDrawsItsBoxButtonsLabelAndValueInOrder) {
    open_settings_panel();
    const long f = pass(0, 0);
    // The panel starts at 95, ten above the first row's top, and ends at 95 + 215 = 310.
    const long panel = call_index(f, [](const FakeCall& c) {
        return c.op == "fill_rect" && c.x == 25 && c.y == 95 && c.w == 430 && c.h == 215;
    });
    ASSERT_GE(panel, 0);
    EXPECT_EQ(dev.calls[panel].blend, -0.15);
    const FakeCall* title = text_call("SETTINGS", 113, 5, f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, 4);
    EXPECT_EQ(title->blend, -0.85);
    EXPECT_NE(text_call("SETTINGS", 116, 8, f), nullptr);  // its shadow
    for (double top : {kSound, kMusic, kLevel, kPads, kRows}) {
        const int y = static_cast<int>(top);
        SCOPED_TRACE(testing::Message() << "row at " << y);
        const long box = sprite_index(30, 220, y, f);
        const long minus = frame_index(3, 2, 179, y, f);
        const long plus = frame_index(3, 3, 404, y, f);
        // Label and value are found by position, not by text, so that one loop serves the five
        // rows. The value lies ten below the row's top and at x 245 or more, which keeps it apart
        // from the label at 40.
        const long label = call_index(f, [&](const FakeCall& c) { return c.op == "text" && c.x == 40 && c.y == y + 5; });
        const long value = call_index(f, [&](const FakeCall& c) { return c.op == "text" && c.y == y + 10 && c.x >= 245; });
        // The panel's index is known to be 0 or more and each part must come after the one before
        // it. A part that was not drawn has index -1 and so fails its own comparison.
        ASSERT_GT(box, panel);
        EXPECT_GT(minus, box);
        EXPECT_GT(plus, minus);
        EXPECT_GT(label, plus);
        EXPECT_GT(value, label);
        EXPECT_EQ(dev.calls[label].font, 2);
        EXPECT_EQ(dev.calls[value].font, 1);
    }
    // The close button, frame 0 of the strip, without its highlight.
    EXPECT_GE(frame_index(3, 0, 435, 5, f), 0);
    EXPECT_EQ(sprite_index(33, 435, 5, f), -1);
    const long held = pass(455, 20, 1);
    EXPECT_GT(frame_index(3, 0, 435, 5, held), sprite_index(33, 435, 5, held));
    // Guards the comparison above, which would also hold if the highlight were absent and its
    // index -1.
    EXPECT_GE(sprite_index(33, 435, 5, held), 0);
}

// Follows one close from the release to the title, frame by frame: the connection test on the
// close frame, 34 frames of fading without input, then the change of mode on the last of them.
TEST_F(SettingsPanelTest, CloseTestsTheServerFadesAndReturnsToTheTitle) {
    open_settings_panel();
    pass(455, 20, 1);
    const long close = pass(455, 20, 0);
    EXPECT_EQ(sounds(36, close), 1);
    const FakeCall* connecting = text_call("CONNECTING...", 115, 150, close);
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(connecting->font, 2);
    EXPECT_EQ(connecting->blend, -0.85);  // the close frame is drawn before the fade
    // The sound has to be recorded ahead of the text, so the order within the close frame is
    // checked as well as the presence of both.
    EXPECT_LT(call_index(close, [](const FakeCall& c) { return c.op == "sound" && c.slot == 36; }),
              text_index("CONNECTING...", 115, 150, close));
    EXPECT_EQ(g.settings_confirmed, 1);
    EXPECT_EQ(g.screen_timer, 34);
    // No host has been registered as reachable on the fake device, so the attempt fails and leaves
    // 0.
    EXPECT_EQ(game_state().server_reachable, 0);
    ASSERT_EQ(dev.connects.size(), 1u);  // the test runs without online features too
    // Without online features there is no status box.
    auto status_box = [&](long f) {
        return call_index(f, [](const FakeCall& c) {
            return c.op == "fill_rect" && c.x == 30 && c.y == 100 && c.w == 420 && c.h == 205;
        });
    };
    EXPECT_EQ(status_box(close), -1);

    // The contents fade as the timer runs down; input is ignored meanwhile,
    // so neither a step nor a second close can happen.
    const long first = pass(kPlusX, kLevel + 15, 1);
    // The last "SETTINGS" of the frame is the title itself, drawn over its shadow. Its blend is
    // the timer over 50 as it stood before this pass took one off, hence 34 and not 33.
    EXPECT_EQ(dev.texts("SETTINGS", first).back().blend, -34.0 / 50);
    EXPECT_EQ(sounds(38, first), 0);
    EXPECT_EQ(sprite_index(33, 404, 185, first), -1);
    pass(kPlusX, kLevel + 15, 0);
    EXPECT_EQ(active_settings().start_level, 5);
    pass(455, 20, 1);
    pass(455, 20, 0);
    EXPECT_EQ(dev.connects.size(), 1u);
    // Four passes since the close frame, 34 - 4 = 30: the ignored clicks neither stopped the timer
    // nor started it again.
    EXPECT_EQ(g.screen_timer, 30);
    idle(28);
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    EXPECT_EQ(g.screen_timer, 2);
    const long second_last = pass(0, 0);
    EXPECT_EQ(status_box(second_last), -1);
    EXPECT_EQ(g.screen_timer, 1);
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    const long ending = pass(0, 0);  // 34 frames after the close
    // The ending still draws the panel, with the timer at 1: -1 / 50 = -0.02. The mode changes
    // within the same pass.
    EXPECT_EQ(dev.texts("SETTINGS", ending).back().blend, -0.02);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(game_state().started, 0);
    // The title's music volume is applied as the panel leaves.
    const auto volumes = dev.of("music_volume", ending);
    ASSERT_FALSE(volumes.empty());
    EXPECT_DOUBLE_EQ(volumes.back().value, game_state().music_volume);
}

struct ServerCase {
    const char* name;
    const char* server;
    bool reachable;       // the fake device accepts the host
    bool connect_tried;   // the host passed the host-name check
};

class PanelReachability : public SettingsPanelTest, public testing::WithParamInterface<ServerCase> {};

// The server name is set after the opening, because opening the panel loads the settings from the
// file and would replace it. One click on the close button then runs the whole test within the
// release frame.
TEST_P(PanelReachability, CloseConnectsToTheServerAndClosesAtOnce) {
    const ServerCase& c = GetParam();
    open_settings_panel();
    active_settings().server = c.server;
    if (c.reachable) dev.reachable_hosts[c.server] = 7;
    // Starts from the opposite of the expected result, so a close that left the flag alone would
    // fail in either case.
    game_state().server_reachable = c.reachable ? 0 : 1;  // the test must overwrite it
    click(455, 20);
    EXPECT_EQ(game_state().server_reachable, c.reachable ? 1 : 0);
    if (c.connect_tried) {
        ASSERT_EQ(dev.connects.size(), 1u);
        EXPECT_EQ(dev.connects.back(), c.server);
    } else {
        EXPECT_TRUE(dev.connects.empty());
    }
    // Says something chiefly for the hosts that answer, where a socket was really opened; for the
    // others the count never rose.
    EXPECT_EQ(dev.open_sockets, 0);  // a socket obtained is closed at once
}

// The name check turns down blanks, control characters and a port after a colon, and no connection
// is tried for them. An underscore or the short form 127.1 passes. "NO_DATA", the text standing
// for an absent key, is tried like any other name and simply finds no host.
INSTANTIATE_TEST_SUITE_P(
    Servers, PanelReachability,
    testing::Values(ServerCase{"HostThatAnswers", "scores.example.org", true, true},
                    ServerCase{"AddressThatAnswers", "127.0.0.1", true, true},
                    ServerCase{"HostThatDoesNotAnswer", "nobody.example.org", false, true},
                    ServerCase{"Empty", "", false, false}, ServerCase{"MissingKey", "NO_DATA", false, true},
                    ServerCase{"ShortAddressForm", "127.1", true, true},
                    ServerCase{"UnderscoreName", "my_host", true, true},
                    ServerCase{"HostWithPort", "scores.example.org:80", false, false},
                    ServerCase{"Blanks", "   ", false, false},
                    ServerCase{"InnerBlank", "bad host", false, false},
                    ServerCase{"Tab", "tab\there", false, false},
                    ServerCase{"ControlCharacter", "evil\x01.example.org", false, false}),
    CaseName());

// The score type and server answer to start from, the texts the status box should then show, and
// the type left in the settings after the ending.
struct StatusCase {
    const char* name;
    double hiscore_type;
    bool reachable;
    std::vector<std::pair<const char*, std::pair<int, int>>> texts;  // text, (x, y)
    // Runs parallel to the texts: entry t is the font of text t, so both lists need the same
    // length.
    std::vector<int> fonts;
    double saved_type;
};

class PanelOnlineStatus : public SettingsPanelTest, public testing::WithParamInterface<StatusCase> {};

// With online features on, the close also draws a box that tells the result. The type and the
// reachable host are set after the opening, which has by then loaded the settings from the file.
TEST_P(PanelOnlineStatus, FadeShowsTheOutcomeOfTheTest) {
    const StatusCase& c = GetParam();
    g.online_enabled = 1;
    open_settings_panel();
    active_settings().hiscore_type = c.hiscore_type;
    if (c.reachable) dev.reachable_hosts[active_settings().server] = 4;
    // Six rows from top 55; SCORE at 265 shows the type.
    const long open = pass(0, 0);
    EXPECT_EQ(text_at(40, 270, open), "SCORE");
    EXPECT_EQ(text_at(40, 70, open), "SOUND");
    // Each further letter moves the start ten to the left: LOCAL with five begins at 255, ONLINE
    // with six at 245.
    EXPECT_EQ(text_at(c.hiscore_type == 0 ? 255 : 245, 275, open), c.hiscore_type == 0 ? "LOCAL" : "ONLINE");
    // The sixth row makes the panel grow upwards by 40. Its lower edge stays at 55 + 255 = 310,
    // where it is with five rows.
    EXPECT_GE(call_index(open, [](const FakeCall& k) {
                  return k.op == "fill_rect" && k.x == 25 && k.y == 55 && k.w == 430 && k.h == 255;
              }),
              0);

    pass(455, 20, 1);
    const long close = pass(455, 20, 0);
    // Both frames are recorded before the loop body first runs. They must look alike: the box and
    // its texts keep their blend while the timer runs.
    for (long f : {close, pass(0, 0)}) {
        SCOPED_TRACE(testing::Message() << (f == close ? "close frame" : "fading frame"));
        const long box = call_index(f, [](const FakeCall& k) {
            return k.op == "fill_rect" && k.x == 30 && k.y == 100 && k.w == 420 && k.h == 205;
        });
        ASSERT_GE(box, 0);
        EXPECT_EQ(dev.calls[box].blend, -0.65);
        EXPECT_EQ(dev.calls[box].colour, 0x808080);
        for (size_t t = 0; t < c.texts.size(); ++t) {
            const FakeCall* text = text_call(c.texts[t].first, c.texts[t].second.first, c.texts[t].second.second, f);
            ASSERT_NE(text, nullptr) << c.texts[t].first;
            EXPECT_EQ(text->font, c.fonts[t]) << c.texts[t].first;
            EXPECT_EQ(text->blend, -0.85) << c.texts[t].first;  // with its shadow, over the box
            EXPECT_GT(text_index(c.texts[t].first, c.texts[t].second.first, c.texts[t].second.second, f), box);
        }
    }
    // The loop above has already used one fading pass, so 32 more bring the timer from 33 to 1 and
    // the next pass is the ending.
    idle(32);
    EXPECT_EQ(g.game_mode, MODE_PANEL);
    pass(0, 0);  // the ending
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(active_settings().hiscore_type, c.saved_type);
    EXPECT_NE(settings_file().find("HiScoreType=" + eng_string_from_number(c.saved_type) + "\r\n"), std::string::npos)
        << settings_file();
}

// Type 0 reports LOCAL ONLY even though the server answers. Type 10 stays when it answers; without
// an answer the box lists five lines and the type falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PanelOnlineStatus,
    testing::Values(StatusCase{"LocalType", 0, true, {{"LOCAL ONLY", {80, 170}}}, {3}, 0},
                    StatusCase{"OnlineWithServer", 10, true, {{"NOW ONLINE", {80, 170}}}, {4}, 10},
                    StatusCase{"OnlineWithoutServer",
                               10,
                               false,
                               {{"NO NETWORK", {75, 115}},
                                {"OR", {215, 150}},
                                {"SERVER", {145, 185}},
                                {"OFFLINE", {130, 215}},
                                {"LOCAL ONLY", {80, 260}}},
                               {3, 3, 3, 3, 4},
                               0}),
    CaseName());

// The fallback to type 0 does not depend on online features being on: the server is tested at each
// close, and no host is reachable here.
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

// The first click meets the upper limit of ROWS. Had it gone to 7, the "-" after it would give 6
// and not the 5 expected in the file.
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

// A volume stepped one by one to either end of its row, from every start a
// file can hold, is at that end after a save and a load. The steps leave what
// the double arithmetic gives (8.9e-18 for MUSIC stepped from 20 to 0): the
// file holds that, and it reads back as the same volume, shown as the end.
TEST_F(SettingsPanelTest, VolumesSteppedToEitherEndStayThereThroughTheFile) {
    open_settings_panel();
    const struct {
        double x, end;
        int shown_x;
        const char* shown;
    } ends[] = {{kMinusX, 0, 255, "  0"}, {kPlusX, 1, 275, "100"}};
    for (const auto& e : ends) {
        for (int start = 0; start <= 100; ++start) {
            SCOPED_TRACE("from " + std::to_string(start) + " to " + std::to_string(int(e.end * 100)));
            // Goes through text and back, so the start is the double that loading a file would
            // give.
            game_state().sound_volume = eng_string_to_number(eng_string_from_number(start / 100.0));
            game_state().music_volume = game_state().sound_volume;
            // From 20, for example, 20 clicks lead down to 0 and 80 lead up to 1. Both rows start
            // equal and take the same steps, since each click hits both.
            const int steps = e.end == 0 ? start : 100 - start;
            for (int k = 0; k < steps; ++k) {
                click(e.x, kSound + 39);  // the line both rows' boxes share
                dev.clear_calls();        // only the last frame is looked at
            }
            const double sound = game_state().sound_volume, music = game_state().music_volume;
            // The order matters: the save must be flushed to the disk before the copy in memory is
            // dropped, and only then does the load show what the file really holds.
            save_settings();
            eng_config_flush();
            eng_config_discard();  // read from the disk, not from memory
            load_settings();
            const std::string file = settings_file();
            // The leading line break ties the search to the start of a line, so a longer key that
            // ends in the same word cannot match.
            EXPECT_NE(file.find("\nSound=" + eng_string_from_number(sound) + "\r\n"), std::string::npos)
                << file;
            EXPECT_NE(file.find("\nMusic=" + eng_string_from_number(music) + "\r\n"), std::string::npos)
                << file;
            EXPECT_NEAR(game_state().sound_volume, e.end, 1e-15);
            EXPECT_NEAR(game_state().music_volume, e.end, 1e-15);
            const long f = pass(0, 0);
            EXPECT_EQ(text_at(e.shown_x, 115, f), e.shown);
            EXPECT_EQ(text_at(e.shown_x, 155, f), e.shown);
        }
    }
}

class NarrowScreenPanelTest : public SettingsPanelTest {
protected:
    // SetUp asks for this name before it starts the game. The call reaches this override because
    // the test object is fully built by then.
    const char* platform() const override { return "WINCE"; }
};

// The screen is 320 wide here, so the button moves to 320 - 45 = 275. The two clicks exactly on
// its edges must leave the timer at 0; one pixel inside, at (276, 44), starts the fade.
TEST_F(NarrowScreenPanelTest, CloseButtonSitsFortyFivePixelsFromTheRightEdge) {
    open_settings_panel();
    const long f = pass(0, 0);
    EXPECT_GE(frame_index(3, 0, 275, 5, f), 0);
    click(315, 20);  // the box's right edge: 275 < x < 315
    click(300, 45);  // its lower edge: y < 45
    EXPECT_EQ(g.screen_timer, 0);
    click(276, 44);
    EXPECT_EQ(g.screen_timer, 34);
}

// Takes its panel from play by a right click, through open_pause_menu, in place of the title's
// SETTINGS. The rows differ, but the close button and the 34 frames of fading are the same.
class PauseMenuTest : public SettingsPanelTest {};

TEST_F(PauseMenuTest, ShowsVolumesAndQuitOnly) {
    open_pause_menu();
    const long f = pass(0, 0);
    // Three rows need less height: the panel runs from 105, ten above SOUND's top, to 250.
    EXPECT_GE(call_index(f, [](const FakeCall& c) {
                  return c.op == "fill_rect" && c.x == 25 && c.y == 105 && c.w == 430 && c.h == 145;
              }),
              0);
    EXPECT_EQ(text_at(55, kQuit, f), "QUIT");
    EXPECT_EQ(dev.texts("QUIT", f).back().font, 2);
    EXPECT_EQ(text_at(65, kQuit + 25, f), "TO MENU");
    EXPECT_EQ(dev.texts("TO MENU", f).back().font, 6);
    EXPECT_EQ(text_at(285, kQuit + 10, f), "NO");
    EXPECT_TRUE(dev.texts("LEVEL", f).empty());
    EXPECT_EQ(text_at(40, 120, f), "SOUND");  // rows at 115 and 155
    EXPECT_EQ(text_at(40, 160, f), "MUSIC");
    EXPECT_EQ(text_at(113, 5, f), "SETTINGS");
}

TEST_F(PauseMenuTest, QuitYesReturnsToTheTitleWithANewGame) {
    open_pause_menu();
    game_state().score = 321;
    // "+" on the QUIT row turns the choice from NO to YES, held as 10. The choice takes effect at
    // the end of the fade, not at this click.
    click(kPlusX, kQuit + 15);
    EXPECT_EQ(game_state().quit_choice, 10);
    EXPECT_EQ(text_at(275, kQuit + 10, pass(0, 0)), "YES");
    click(kPlusX, kSound + 15);
    click(455, 20);
    idle(33);
    const long ending = pass(0, 0);
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(sounds(35, ending), 1);
    EXPECT_NEAR(dev.of("sound", ending).back().value, 0.81, 1e-12);  // at the volume just set
    EXPECT_EQ(game_state().paused, 0);
    EXPECT_EQ(game_state().quit_choice, 0);
    EXPECT_EQ(game_state().started, 0);
    EXPECT_EQ(game_state().pads, active_settings().start_pads);
    EXPECT_EQ(game_state().score, 0);  // the quit game's points are gone
    // No flush is needed first: the new game has read its settings back, which brought the save to
    // the disk.
    EXPECT_NE(settings_file().find("Sound=0.81\r\n"), std::string::npos) << settings_file();
    // The title menu runs again, and START begins from level 5 with no points.
    const long title = pass(0, 0);
    EXPECT_EQ(text_at(160, 175, title), "START");
    // Goes the way of open_pause_menu, START, 50 frames of fade and one intro pass, to show that
    // the quit game left nothing behind that blocks a new one.
    click(240, 190);
    idle(49);
    pass(240, 250);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(game_state().score, 0);
}

// With the choice left at NO the close leads back into the same game: score and level are kept and
// the new volume is saved, but play stays paused until a press.
TEST_F(PauseMenuTest, QuitNoResumesPlayPausedBehindGetReadyUntilTheNextPress) {
    open_pause_menu();
    game_state().score = 321;
    const double level = game_state().level;
    click(kPlusX, kSound + 15);
    click(455, 20);
    idle(33);
    const long ending = pass(240, 250);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(sounds(35, ending), 0);
    EXPECT_EQ(dev.of("music_volume", ending).size(), 1u);
    EXPECT_EQ(game_state().paused, 1);
    EXPECT_EQ(game_state().quit_choice, 0);
    EXPECT_EQ(game_state().score, 321);
    EXPECT_EQ(game_state().level, level);
    EXPECT_NEAR(game_state().sound_volume, 0.81, 1e-12);
    eng_config_flush();  // the save reaches the disk at the next file opened
    EXPECT_NE(settings_file().find("Sound=0.81\r\n"), std::string::npos) << settings_file();
    // Play waits, blinking "GET READY", until the next press.
    bool get_ready = false;
    // The text blinks, so a single frame could fall in a dark phase; 60 passes allow for that.
    // Once it has been seen, the || skips the remaining passes.
    for (int i = 0; i < 60; ++i) get_ready = get_ready || !dev.texts("GET READY", pass(240, 250)).empty();
    EXPECT_TRUE(get_ready);
    EXPECT_EQ(game_state().paused, 1);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    pass(240, 250, 1);
    EXPECT_EQ(game_state().paused, 0);
    EXPECT_EQ(game_state().started, 1);
    bool shown = false;
    // The button stays down throughout, so no new press occurs. As long as the text does not
    // appear, all 60 passes run.
    for (int i = 0; i < 60; ++i) shown = shown || !dev.texts("GET READY", pass(240, 250, 1)).empty();
    EXPECT_FALSE(shown);
}

}  // namespace
