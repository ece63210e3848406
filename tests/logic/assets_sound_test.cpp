// Assets, sound effects and music against the recording device: the asset
// table every drawing and sound relies on, one asset per presented frame
// behind the progress bar, the archive switched only on a change of kind,
// the bell walk, and music that never plays the same track twice running.
#include <set>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

// The numbers matter, not just the names: the tests hand them to register_asset and compare them
// with asset_kind. The enum is unscoped, so its values convert to double inside AssetRow.
enum Kind { SPRITE = 0, SHEET = 1, SOUND = 2, FONT = 3, NORMAL_MAP = 4, MESH = 5 };

// One row of the table as the tests expect it. The field key_or_copies has two meanings, both
// stored in the entry's colour_key: the colour key for pictures and fonts, the number of copies
// for sounds. The id is a slot within its kind, so the same number can occur twice: 30 is both
// input2.png and in1.wav.
struct AssetRow {
    std::string file;
    double kind, id, key_or_copies, width, height;
};

// Not the same value as the 0xFF00FF in the pick3.png row, so that row can't use this constant.
constexpr double MAGENTA = 0xFF02FF;

// Builds the rows in registration order, which is also load order: 5 fonts (entries 1 to 5), 6
// sprites (6 to 11), 4 sheets (12 to 15), 15 backgrounds (16 to 30), 17 effects (31 to 47) and 25
// bells (48 to 72). Moving a row shifts the frame numbers and the archive switches expected
// further down.
std::vector<AssetRow> expected_table() {
    std::vector<AssetRow> rows = {
        {"font11white.png", FONT, 6, 0, 0, 0},
        {"font22grey.png", FONT, 1, 0, 0, 0},
        {"font25blue.png", FONT, 2, 0, 0, 0},
        {"font33red.png", FONT, 3, 0, 0, 0},
        {"font33green.png", FONT, 4, 0, 0, 0},
        {"border_top.png", SPRITE, 34, MAGENTA, 480, 20},
        {"input2.png", SPRITE, 30, 0, 177, 32},
        {"help1.png", SPRITE, 42, 0, 480, 320},
        {"keyboard1.png", SPRITE, 31, -1, 480, 161},
        {"key1.png", SPRITE, 33, 0, 39, 32},
        {"shade1.png", SPRITE, 38, 0, 40, 120},
        {"bat2.png", SHEET, 1, MAGENTA, 30, 10},
        {"button3.png", SHEET, 3, 0, 39, 34},
        {"gems2.png", SHEET, 0, MAGENTA, 16, 16},
        {"pick3.png", SHEET, 4, 0xFF00FF, 64, 36},
    };
    // Background n goes into sprite slot n + 5, so back1.png takes 6 and back15.png takes 20.
    for (int n = 1; n <= 15; ++n) rows.push_back({"back" + std::to_string(n) + ".png", SPRITE, n + 5.0, MAGENTA, 480, 320});
    const std::vector<AssetRow> effects = {
        {"bat1.wav", SOUND, 37, 4, 0, 0},       {"button1.wav", SOUND, 38, 4, 0, 0},
        {"button2.wav", SOUND, 39, 4, 0, 0},    {"in1.wav", SOUND, 30, 1, 0, 0},
        {"level1a.wav", SOUND, 33, 1, 0, 0},    {"out1.wav", SOUND, 31, 1, 0, 0},
        {"over1.wav", SOUND, 35, 1, 0, 0},      {"menu3.wav", SOUND, 36, 4, 0, 0},
        {"start1.wav", SOUND, 34, 1, 0, 0},     {"batnew1.wav", SOUND, 40, 4, 0, 0},
        {"batlong1.wav", SOUND, 50, 4, 0, 0},   {"batshort1.wav", SOUND, 51, 4, 0, 0},
        {"bomb1.wav", SOUND, 55, 4, 0, 0},      {"bonus1.wav", SOUND, 54, 4, 0, 0},
        {"speedup1.wav", SOUND, 52, 4, 0, 0},   {"speeddown1.wav", SOUND, 53, 4, 0, 0},
        {"preset2.wav", SOUND, 56, 4, 0, 0},
    };
    rows.insert(rows.end(), effects.begin(), effects.end());
    // Bell n sits in sound slot n, which lets the bell note serve directly as the slot to play.
    for (int n = 1; n <= 25; ++n) rows.push_back({"bell" + std::to_string(n) + ".wav", SOUND, double(n), 4, 0, 0});
    return rows;
}

// True for the calls that load an asset. Playing an effect is recorded as "sound" and so doesn't
// count.
bool is_load(const FakeCall& c) {
    return c.op == "load_sprite" || c.op == "load_sheet" || c.op == "load_font" || c.op == "sound_load" ||
           c.op == "load_normal_map" || c.op == "load_mesh";
}

class AssetsTest : public FakeDeviceTest {
protected:
    // The calls are cleared last, so what the tests find in the record comes from the test body
    // and not from the setup.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
        setup_platform();
        dev.clear_calls();
    }
    // Keeps the order of the calls, so the load at index i can be paired with row i of the
    // expected table.
    std::vector<FakeCall> loads() const {
        std::vector<FakeCall> out;
        for (const auto& c : dev.calls)
            if (is_load(c)) out.push_back(c);
        return out;
    }
};

TEST_F(AssetsTest, RegistersTheSeventyTwoAssetsInTableOrder) {
    load_assets();
    const std::vector<AssetRow> table = expected_table();
    ASSERT_EQ(table.size(), 72u);
    ASSERT_EQ(platform_profile().asset_count, 72);
    EXPECT_EQ(g.assets.at(0).file_name, "") << "entry 0 is never used";
    EXPECT_EQ(g.assets.at(73).file_name, "");
    // Rows count from 0 and entries from 1, so row i is compared with entry i + 1. Entries 0 and
    // 73 on either side must have empty names.
    for (size_t i = 0; i < table.size(); ++i) {
        const AssetRow& want = table[i];
        const AssetEntry& got = g.assets.at(static_cast<EngineInt>(i + 1));
        SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + want.file);
        EXPECT_EQ(got.file_name, want.file);
        EXPECT_EQ(got.asset_kind, want.kind);
        EXPECT_EQ(got.asset_id, want.id);
        EXPECT_EQ(got.colour_key, want.key_or_copies);
        EXPECT_EQ(got.frame_width, want.width);
        EXPECT_EQ(got.frame_height, want.height);
    }
}

TEST_F(AssetsTest, EachAssetLoadsAfterItsFrameWithItsKeyNameAndSize) {
    load_assets();
    const std::vector<AssetRow> table = expected_table();
    const std::vector<FakeCall> loaded = loads();
    ASSERT_EQ(loaded.size(), 72u);
    EXPECT_EQ(dev.frames_ended, 72);
    for (size_t i = 0; i < table.size(); ++i) {
        const AssetRow& want = table[i];
        const FakeCall& got = loaded[i];
        SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + want.file);
        // A call carries the number of the frame it falls in, counted from 0. The first frame is
        // shown as frame 0 and ended before anything loads, so entry 1 is loaded in frame 1 and
        // entry 72 in frame 72.
        EXPECT_EQ(got.frame, static_cast<long>(i + 1)) << "one asset per frame, after the frame is shown";
        EXPECT_EQ(got.slot, want.id);
        if (want.kind == SOUND) {
            EXPECT_EQ(got.op, "sound_load");
            EXPECT_EQ(got.text, "wav/" + want.file);
            EXPECT_EQ(got.w, want.key_or_copies) << "copies";
        } else {
            EXPECT_EQ(got.text, want.file) << "pictures and fonts get no prefix";
            EXPECT_EQ(got.op, want.kind == FONT ? "load_font" : want.kind == SHEET ? "load_sheet" : "load_sprite");
            // The frame size is compared for sheets alone; for sprites, the width and height are
            // checked in the registration test.
            if (want.kind == SHEET) {
                EXPECT_EQ(got.w, want.width);
                EXPECT_EQ(got.h, want.height);
            }
        }
    }
    // The colour key is set just before every picture or font, never for a sound.
    for (size_t i = 0; i < dev.calls.size(); ++i) {
        const FakeCall& c = dev.calls[i];
        if (!is_load(c)) continue;
        // Looks at the call directly before the load, so any other call between setting the key
        // and loading would fail here. The i > 0 test keeps the index valid on the first call.
        const bool keyed = i > 0 && dev.calls[i - 1].op == "color_key";
        EXPECT_EQ(keyed, c.op != "sound_load") << c.text;
    }
    const std::vector<FakeCall> keys = dev.of("color_key");
    // 72 entries less the 42 sounds (17 effects and 25 bells) leaves 30 keyed loads. Since sounds
    // set no key, index 8 is entry 9, keyboard1.png.
    ASSERT_EQ(keys.size(), 30u);
    EXPECT_EQ(keys[8].value, -1) << "keyboard1.png";
    EXPECT_EQ(keys.back().value, MAGENTA) << "the key of the last background stays in force";
}

TEST_F(AssetsTest, EveryFrameShowsTheSplashAndABarOneStepLonger) {
    load_assets();
    EXPECT_EQ(dev.of("font").front().slot, 2);
    // Frames 0 to 71 each show one bar. The last load falls in frame 72, after the final bar,
    // which is why that frame must have no fill_rect.
    for (long frame = 0; frame < 72; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto sprites = dev.of("sprite", frame);
        ASSERT_EQ(sprites.size(), 1u);
        // No sprite row of the table uses slot 39, so the splash doesn't depend on the assets
        // being loaded behind it.
        EXPECT_EQ(sprites[0].slot, 39);
        EXPECT_EQ(sprites[0].x, 0);
        EXPECT_EQ(sprites[0].y, 0);
        const auto bars = dev.of("fill_rect", frame);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(bars[0].x, 120);
        EXPECT_EQ(bars[0].y, 240);
        EXPECT_EQ(bars[0].w, 240);
        EXPECT_EQ(bars[0].h, 10);
        EXPECT_EQ(bars[0].colour, 0xE0E0E0);
        EXPECT_EQ(bars[1].x, 120);
        EXPECT_EQ(bars[1].y, 240);
        // Whole-number division, multiplying first: frame 0 gives 240 / 72 = 3, frame 1 gives 480
        // / 72 = 6 and frame 71 gives exactly 240. Dividing first would end at 3 * 72 = 216, short
        // of the full bar.
        EXPECT_EQ(bars[1].w, (frame + 1) * 240 / 72);
        EXPECT_EQ(bars[1].h, 10);
        EXPECT_EQ(bars[1].colour, 0xC0C0C0);
    }
    EXPECT_EQ(dev.of("fill_rect", 0)[1].w, 3) << "a step long before anything is loaded";
    EXPECT_EQ(dev.of("fill_rect", 71)[1].w, 240);
    const auto last = loads().back();
    EXPECT_EQ(last.text, "wav/bell25.wav");
    EXPECT_EQ(last.frame, 72) << "the full bar is shown before the last bell loads";
    EXPECT_TRUE(dev.of("fill_rect", 72).empty());
}

struct ArchiveSwitch {
    long frame;       // the frame (= table entry) whose load it precedes
    std::string arc;  // "media|music"
};

TEST_F(AssetsTest, ArchivesSwitchOnlyWhenTheKindChanges) {
    load_assets();
    const std::vector<ArchiveSwitch> want = {
        {1, "png.sbx|"},   // first font (the previous kind starts as sprite)
        {6, "png.sbx|"},   // first sprite
        {12, "png.sbx|"},  // first animation
        {16, "png.sbx|"},  // first background, a sprite after the animations
        {31, "|"},         // first sound: plain files under wav/
    };
    const auto got = dev.of("archives");
    // The count matters as much as the contents: a switch repeated within a run of one kind, such
    // as between two fonts, would add a sixth entry.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].frame, want[i].frame) << i;
        EXPECT_EQ(got[i].text, want[i].arc) << i;
    }
}

// Entries registered ahead of the table load first: a sprite placed first
// loads with no archive selected, a 3D object changes nothing, a normal map
// selects the picture archive, and an unknown kind loads nothing.
TEST_F(AssetsTest, KindsOutsideTheTableFollowTheLoaderRules) {
    // These four calls must come before load_assets, which appends the 72 table entries after
    // them. They become entries 1 to 4, the first font becomes entry 5, and the total is 76.
    register_asset("first.png", 50, SPRITE, 0x123456, 8, 8);
    register_asset("ship.obj", 2, MESH, 7, 0, 0);
    register_asset("bumps.png", 3, NORMAL_MAP, 0, 0, 0);
    register_asset("mystery.bin", 4, 9, 0, 0, 0);
    load_assets();
    ASSERT_EQ(platform_profile().asset_count, 76);
    std::vector<std::string> sequence;
    for (const auto& c : dev.calls) {
        // Frame 5 holds the load of the first font, so stopping after it covers the four extra
        // entries and the switch back to a table kind. Calls are recorded in order, so nothing
        // wanted follows the break.
        if (c.frame > 5) break;
        if (c.op == "archives" || c.op == "color_key" || is_load(c)) sequence.push_back(c.op + " " + c.text);
    }
    // The mesh has neither a key nor an archive switch before it, and kind 9 leaves no trace at
    // all. A color_key call carries no text, hence the trailing space.
    const std::vector<std::string> want = {
        "color_key ",       "load_sprite first.png",
        "load_mesh ship.obj",
        "archives png.sbx|", "color_key ",       "load_normal_map bumps.png",
        "archives png.sbx|", "color_key ",       "load_font font11white.png",
    };
    EXPECT_EQ(sequence, want);
    EXPECT_EQ(dev.of("fill_rect", 0)[1].w, 240 / 76);
}

// ---- sound effects

class SoundTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        size_global_arrays();
        dev.clear_calls();
    }
    // The slots of the effects played, in order; loads and music calls are left out.
    std::vector<int> played() const {
        std::vector<int> out;
        for (const auto& c : dev.of("sound")) out.push_back(c.slot);
        return out;
    }
};

// One call of play_effect with its random numbers fixed. draws_left tells how many were used: a
// spare 4 at the end of draws that is still queued afterwards shows that the call drew no more
// than it needed.
struct EffectCase {
    const char* label;
    double id, bell_note, last_bell_note;
    std::vector<int> draws;  // random numbers queued
    int sound;               // slot played
    double bell_after;
    size_t draws_left;
};

class PlayEffectTest : public SoundTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(PlayEffectTest, PlaysTheSoundItNames) {
    const EffectCase& c = GetParam();
    g.bell_note = c.bell_note;
    g.last_bell_note = c.last_bell_note;
    game_state().sound_volume = 0.65;
    dev.random_queue.assign(c.draws.begin(), c.draws.end());
    play_effect(c.id);
    const auto sounds = dev.of("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].slot, c.sound);
    EXPECT_EQ(sounds[0].pan, 0);
    EXPECT_EQ(sounds[0].value, 0.65);
    EXPECT_EQ(g.bell_note, c.bell_after);
    EXPECT_EQ(dev.random_queue.size(), c.draws_left);
    // After id 100, last_bell_note must hold the bell just played, because the next call with 100
    // compares against it. For other ids this test makes no claim about it.
    if (c.id == 100) {
        EXPECT_EQ(g.last_bell_note, c.bell_after);
    }
}

// Id 0 plays bell_note as it stands and draws nothing. Id 100 steps only while bell_note equals
// last_bell_note: from 10 and 10, the draws 1, 0 stay on 10, then 1, 2 reach 12, which differs,
// and the 4 is left. From 90, the draws 0, 1 give 89, which is above 25, so the 3 is drawn as well
// and the note becomes 25 - 3 = 22.
INSTANTIATE_TEST_SUITE_P(
    Ids, PlayEffectTest,
    ::testing::Values(
        EffectCase{"plain_id", 36, 12, 0, {4}, 36, 12, 1},
        EffectCase{"zero_plays_the_bell_note", 0, 12, 12, {4}, 12, 12, 1},
        EffectCase{"zero_after_a_new_game_names_no_sound", 0, 90, 0, {}, 90, 90, 0},
        EffectCase{"hundred_differing_plays_at_once", 100, 7, 3, {4}, 7, 7, 1},
        // The same bell: step (up, 0) leaves it, step (up, 2) moves it on.
        EffectCase{"hundred_steps_until_it_differs", 100, 10, 10, {1, 0, 1, 2, 4}, 12, 12, 1},
        // From 90 (a new game) the first step lands on 25 - 3.
        EffectCase{"hundred_repeat_from_ninety", 100, 90, 90, {0, 1, 3}, 22, 22, 0},
        EffectCase{"hundred_first_after_a_new_game", 100, 90, 0, {4}, 90, 90, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundTest, HundredNeverRepeatsTheBellItPlayedBefore) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        dev.rng.seed(seed);
        dev.clear_calls();
        // Both notes start equal, so the very first play already has to step away from 12.
        g.bell_note = 12;
        g.last_bell_note = 12;
        for (int i = 0; i < 200; ++i) play_effect(100);
        const std::vector<int> bells = played();
        ASSERT_EQ(bells.size(), 200u);
        for (size_t i = 0; i < bells.size(); ++i) {
            EXPECT_GE(bells[i], 1) << "seed " << seed;
            EXPECT_LE(bells[i], 25) << "seed " << seed;
            if (i > 0) {
                EXPECT_NE(bells[i], bells[i - 1]) << "seed " << seed << " play " << i;
            }
        }
    }
}

TEST_F(SoundTest, VolumeIsReadAtEachPlay) {
    game_state().sound_volume = 0.8;
    play_effect(38);
    game_state().sound_volume = 0.25;
    play_effect(38);
    const auto sounds = dev.of("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].value, 0.8);
    EXPECT_EQ(sounds[1].value, 0.25);
}

// One call of step_bell_note. Two numbers are drawn when the step lands within 1 to 25, and a
// third when it falls outside.
struct StepCase {
    const char* label;
    double start;
    std::vector<int> draws;  // up (1) or down, size, then the jump back when off an end
    double after;
};

class BellStepTest : public SoundTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BellStepTest, MovesOneRandomStep) {
    const StepCase& c = GetParam();
    g.bell_note = c.start;
    dev.random_queue.assign(c.draws.begin(), c.draws.end());
    step_bell_note();
    EXPECT_EQ(g.bell_note, c.after);
    // An empty queue pins the number of draws: a step that lands exactly on 1 or 25 must not ask
    // for a jump back.
    EXPECT_TRUE(dev.random_queue.empty()) << "draws used";
}

// Off the bottom, the third draw is added to 1: from 1, down 2 gives -1, then 1 + 5 = 6. Off the
// top, it is taken from 25: from 25, up 1 gives 26, then 25 - 0 = 25, so the note can end where it
// began. The distance outside doesn't count: -40 up 2 is -38 and still lands on 1 + 0 = 1.
INSTANTIATE_TEST_SUITE_P(Steps, BellStepTest,
                         ::testing::Values(StepCase{"up_two", 10, {1, 2}, 12}, StepCase{"down_one", 10, {0, 1}, 9},
                                           StepCase{"zero_step_stays", 10, {0, 0}, 10},
                                           StepCase{"off_the_bottom", 1, {0, 2, 5}, 6},
                                           StepCase{"to_the_bottom", 2, {0, 1}, 1},
                                           StepCase{"off_the_top", 25, {1, 1, 0}, 25},
                                           StepCase{"to_the_top", 23, {1, 2}, 25},
                                           StepCase{"from_ninety_lowest", 90, {0, 0, 5}, 20},
                                           StepCase{"far_below", -40, {1, 2, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundTest, BellWalkStaysInsideTheBellsAndLandsHighFromNinety) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        dev.rng.seed(seed);
        // One step can't bring 90 down to 25, so the first call always jumps back from the top, to
        // 25 less a draw of 0 to 5. That gives the bounds 20 and 25; later steps may use the whole
        // range from 1.
        g.bell_note = 90;
        step_bell_note();
        EXPECT_GE(g.bell_note, 20) << "seed " << seed;
        EXPECT_LE(g.bell_note, 25) << "seed " << seed;
        for (int i = 0; i < 300; ++i) {
            step_bell_note();
            ASSERT_GE(g.bell_note, 1) << "seed " << seed;
            ASSERT_LE(g.bell_note, 25) << "seed " << seed;
        }
    }
}

// ---- music

struct MusicCase {
    const char* label;
    // The track to avoid. With 0 there is none, since tracks run from 1 to 4, and the first draw
    // is accepted whatever it is.
    double track_before;
    std::vector<int> draws;
    int track;
};

class SwitchMusicTest : public SoundTest, public ::testing::WithParamInterface<MusicCase> {};

// A draw of 0 to 3 stands for track 1 to 4. With track 2 playing before, the draws 1, 1, 1 each
// name track 2 again and are rejected, then 3 gives track 4. The empty queue shows that all four
// were used.
TEST_P(SwitchMusicTest, DrawsAgainUntilTheTrackDiffers) {
    const MusicCase& c = GetParam();
    g.music_track = c.track_before;
    game_state().music_volume = 0.35;
    dev.random_queue.assign(c.draws.begin(), c.draws.end());
    switch_music(1);
    EXPECT_TRUE(dev.random_queue.empty());
    EXPECT_EQ(g.music_track, c.track);
    // Exactly two calls, so changing track issues no separate music_stop first.
    ASSERT_EQ(dev.calls.size(), 2u);
    EXPECT_EQ(dev.calls[0].op, "music_play");
    EXPECT_EQ(dev.calls[0].text, "mp3/tovalen" + std::to_string(c.track) + ".mp3");
    EXPECT_EQ(dev.calls[0].w, 1) << "looping";
    EXPECT_EQ(dev.calls[1].op, "music_volume") << "the volume follows the play";
    EXPECT_EQ(dev.calls[1].value, 0.35);
}

INSTANTIATE_TEST_SUITE_P(Tracks, SwitchMusicTest,
                         ::testing::Values(MusicCase{"first_of_a_run_may_be_one", 0, {0}, 1},
                                           MusicCase{"first_of_a_run_may_be_four", 0, {3}, 4},
                                           MusicCase{"repeat_drawn_again", 2, {1, 1, 1, 3}, 4},
                                           MusicCase{"differs_at_once", 4, {0}, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundTest, SuccessiveTracksAlwaysDifferAndAStopKeepsTheLastTrack) {
    std::set<std::string> files;
    std::string previous;
    for (int i = 0; i < 200; ++i) {
        // Stops the music before some of the switches: i = 3, 10, 17 and so on up to 199, which
        // makes the 29 stops counted at the end. If a stop reset music_track, the next switch
        // could repeat the file played before it.
        if (i % 7 == 3) {
            const double track = g.music_track;
            switch_music(0);
            EXPECT_EQ(g.music_track, track) << "a stop leaves the track to avoid";
        }
        switch_music(1);
        const std::string file = dev.of("music_play").back().text;
        // The name is still empty on the first pass, so the comparison begins to mean something
        // from the second track on.
        EXPECT_NE(file, previous) << "call " << i;
        previous = file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(dev.of("music_stop").size(), 29u);
    for (const auto& c : dev.calls) EXPECT_NE(c.op, "sound");
}

}  // namespace
