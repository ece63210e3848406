// The settings file "tovalen.ini" in the test's own documents folder: the
// defaults written on a first run, a hand-edited file read and rewritten with
// its own order, spelling and extra parts kept, the number text of the
// volumes, a write that fails leaving the old file whole, hand-edited row
// counts and start pads brought into the game's range, numbers of any size
// read back, numbers too long for any value, and a file the panel wrote that
// never changes.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/text_files.h"
#include "tests/support/write_limits.h"

namespace {

namespace fs = std::filesystem;

// A rewrite renames a new file over the old one: a new inode.
ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

const std::string AUDIO = "[Audio]\r\nSound=0.5\r\nMusic=0.1\r\n";

class SettingsFileTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
        g.setting_index = 1;
        setup_platform();
    }
    std::string path() const { return platform_profile().documents_folder + "/tovalen.ini"; }
    SettingsSet& set1() { return g.settings_sets.at(1); }
};

TEST_F(SettingsFileTest, FirstRunWritesTheElevenDefaultLines) {
    ASSERT_FALSE(fs::exists(path()));
    load_settings();
    EXPECT_EQ(slurp(path()), "[Audio]\r\nSound=0.8\r\nMusic=0.2\r\n[Setting1]\r\nLevel=5\r\nPad=6\r\nRow=6\r\n"
                             "HiScoreType=0\r\nServer=" + default_server_host + "\r\nPreset=3\r\nStreak=0\r\n");
    EXPECT_EQ(game_state().sound_volume, 0.8);
    EXPECT_EQ(game_state().music_volume, 0.2);
    EXPECT_EQ(set1().start_level, 5);
    EXPECT_EQ(set1().start_pads, 6);
    EXPECT_EQ(set1().start_rows, 6);
    EXPECT_EQ(set1().hiscore_type, 0);
    EXPECT_EQ(set1().server, default_server_host);
    EXPECT_EQ(set1().preset, 3);
    EXPECT_EQ(set1().best_streak, 0);
    EXPECT_EQ(g.settings_sets.at(0).start_level, 0) << "set 0 is never stored or read";
    EXPECT_NE(default_server_host.find(".invalid"), std::string::npos) << "the default host resolves nowhere";
}

struct EditedFileCase {
    const char* label;
    std::string before;  // the file as the player left it
    double level, pads, rows, sound, streak;
    const char* server;
    std::string after;  // the file after the start level is set to 9 and saved
};

class EditedFileTest : public SettingsFileTest, public ::testing::WithParamInterface<EditedFileCase> {};

TEST_P(EditedFileTest, IsReadAndRewrittenInItsOwnOrder) {
    const EditedFileCase& c = GetParam();
    spit(path(), c.before);
    load_settings();
    EXPECT_EQ(set1().start_level, c.level);
    EXPECT_EQ(set1().start_pads, c.pads);
    EXPECT_EQ(set1().start_rows, c.rows);
    EXPECT_EQ(game_state().sound_volume, c.sound);
    EXPECT_EQ(set1().best_streak, c.streak);
    EXPECT_EQ(set1().server, c.server);
    set1().start_level = 9;
    save_settings();
    eng_config_flush();
    EXPECT_EQ(slurp(path()), c.after);
}

const std::string SET1_TAIL = "Pad=4\r\nRow=5\r\nHiScoreType=0\r\nServer=scores.example.invalid\r\nPreset=2\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, EditedFileTest,
    ::testing::Values(
        EditedFileCase{"key_in_lower_case", AUDIO + "[Setting1]\r\nlevel=3\r\n" + SET1_TAIL + "Streak=7\r\n", 3, 4, 5,
                       0.5, 7, "scores.example.invalid",
                       AUDIO + "[Setting1]\r\nlevel=9\r\n" + SET1_TAIL + "Streak=7\r\n"},
        EditedFileCase{"key_in_upper_case", AUDIO + "[Setting1]\r\nLEVEL=3\r\n" + SET1_TAIL + "Streak=7\r\n", 3, 4, 5,
                       0.5, 7, "scores.example.invalid",
                       AUDIO + "[Setting1]\r\nLEVEL=9\r\n" + SET1_TAIL + "Streak=7\r\n"},
        EditedFileCase{"missing_key_goes_to_the_end_of_its_section",
                       AUDIO + "[Setting1]\r\nLevel=3\r\n" + SET1_TAIL + "[Extra]\r\nfoo=bar\r\n", 3, 4, 5, 0.5, 0,
                       "scores.example.invalid",
                       AUDIO + "[Setting1]\r\nLevel=9\r\n" + SET1_TAIL + "Streak=0\r\n[Extra]\r\nfoo=bar\r\n"},
        EditedFileCase{"extra_sections_and_keys_stay_in_place",
                       "[Top]\r\nx=1\r\n[Audio]\r\nSound=0.5\r\nVoice=3\r\nMusic=0.1\r\n[Setting1]\r\nLevel=3\r\n" +
                           SET1_TAIL + "Streak=7\r\nColour=blue\r\n[Setting2]\r\nLevel=50\r\n",
                       3, 4, 5, 0.5, 7, "scores.example.invalid",
                       "[Top]\r\nx=1\r\n[Audio]\r\nSound=0.5\r\nVoice=3\r\nMusic=0.1\r\n[Setting1]\r\nLevel=9\r\n" +
                           SET1_TAIL + "Streak=7\r\nColour=blue\r\n[Setting2]\r\nLevel=50\r\n"},
        EditedFileCase{"missing_section_goes_to_the_end_of_the_file",
                       "[Setting1]\r\nLevel=3\r\n" + SET1_TAIL + "Streak=7\r\n", 3, 4, 5, 0, 7,
                       "scores.example.invalid",
                       "[Setting1]\r\nLevel=9\r\n" + SET1_TAIL + "Streak=7\r\n[Audio]\r\nSound=0\r\nMusic=0\r\n"},
        // Without a default for a key the file lacks: 0, and "NO_DATA" for
        // the server, both written back; a value that begins with a number
        // reads as that number.
        EditedFileCase{"missing_server_and_trailing_letters",
                       "[Audio]\r\nSound=0.5abc\r\nMusic=0.1\r\n[Setting1]\r\nLevel=3\r\nPad=4x\r\nRow=5\r\n", 3, 4,
                       5, 0.5, 0, "NO_DATA",
                       "[Audio]\r\nSound=0.5\r\nMusic=0.1\r\n[Setting1]\r\nLevel=9\r\nPad=4\r\nRow=5\r\n"
                       "HiScoreType=0\r\nServer=NO_DATA\r\nPreset=0\r\nStreak=0\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsFileTest, VolumeIsWrittenInTenSignificantDigits) {
    load_settings();
    game_state().sound_volume = 0.5099999999999999;
    save_settings();
    eng_config_flush();
    EXPECT_NE(slurp(path()).find("\r\nSound=0.51\r\n"), std::string::npos) << slurp(path());
    game_state().sound_volume = 0;
    load_settings();
    EXPECT_EQ(game_state().sound_volume, 0.51);
}

// Numbers far outside what the panel sets, as a hand edit or a long run may
// leave them, go to the disk in plain digits and come back as they were.
TEST_F(SettingsFileTest, NumbersOfAnySizeReadBackThroughTheFile) {
    load_settings();
    const struct {
        const char* key;
        double* field;
        double value;
        std::string text;
    } numbers[] = {
        {"Sound", &game_state().sound_volume, 1e-8, "0.00000001"},
        {"Music", &game_state().music_volume, 8.881784197e-18, "0.000000000000000008881784197"},
        {"Level", &set1().start_level, 1e21, "1000000000000000000000"},
        {"HiScoreType", &set1().hiscore_type, -1e300, "-1" + std::string(300, '0')},
        {"Preset", &set1().preset, 1e300, "1" + std::string(300, '0')},
        {"Streak", &set1().best_streak, 123456789e15, "123456789" + std::string(15, '0')},
    };
    for (const auto& n : numbers) *n.field = n.value;
    save_settings();
    eng_config_flush();
    const std::string file = slurp(path());
    for (const auto& n : numbers) {
        EXPECT_NE(file.find("\n" + std::string(n.key) + "=" + n.text + "\r\n"), std::string::npos) << n.key;
        *n.field = 0;
    }
    eng_config_discard();  // read from the disk, not from memory
    load_settings();
    for (const auto& n : numbers) EXPECT_EQ(*n.field, n.value) << n.key;
}

TEST_F(SettingsFileTest, FileThatCannotBeWrittenStaysAsItWas) {
    const std::string old_text = AUDIO + "[Setting1]\r\nLevel=3\r\n" + SET1_TAIL + "Streak=7\r\n";
    spit(path(), old_text);
    load_settings();
    game_state().sound_volume = 0.1;
    set1().start_level = 60;
    {
        const FileSizeLimit full_disk(16);  // the new text does not fit, also for root
        save_settings();
        eng_config_flush();
        EXPECT_EQ(slurp(path()), old_text);
        load_settings();  // the failed write is retried, then the file read afresh
    }
    EXPECT_EQ(slurp(path()), old_text);
    EXPECT_EQ(set1().start_level, 3);
    EXPECT_EQ(game_state().sound_volume, 0.5);
}

// Every value the panel can write reads back as written, and loading and
// saving it again leaves the file as it was, byte for byte and unwritten.
TEST_F(SettingsFileTest, FileThePanelWroteNeverChanges) {
    for (int pads = 2; pads <= 6; ++pads) {
        for (int rows = 2; rows <= 6; ++rows) {
            const int level = 1 + (pads * 7 + rows * 13) % 100;
            load_settings();
            game_state().sound_volume = 0.29;
            game_state().music_volume = rows * 0.2 - 0.2;
            set1().start_level = level;
            set1().start_pads = pads;
            set1().start_rows = rows;
            set1().best_streak = pads * rows;
            save_settings();
            eng_config_flush();
            const std::string written = slurp(path());
            const ino_t inode = inode_of(path());
            load_settings();
            EXPECT_EQ(set1().start_pads, pads);
            EXPECT_EQ(set1().start_rows, rows);
            EXPECT_EQ(set1().start_level, level);
            save_settings();
            eng_config_flush();
            EXPECT_EQ(slurp(path()), written) << "pads " << pads << ", rows " << rows;
            EXPECT_EQ(inode_of(path()), inode) << "rewritten: pads " << pads << ", rows " << rows;
        }
    }
}

// A number too long for any value reads as unreadable, 0, from the start, so
// the game plays what the next save writes and the next start reads.
TEST_F(SettingsFileTest, NumberBeyondAnyValueReadsAsZeroAndIsWrittenSo) {
    const std::string nines(400, '9');
    spit(path(), "[Audio]\r\nSound=" + nines + "\r\nMusic=-" + nines + "\r\n[Setting1]\r\nLevel=" + nines +
                     "\r\nPad=4\r\nRow=5\r\nStreak=" + nines + ".5\r\n");
    for (int start = 0; start < 2; ++start) {
        load_settings();
        EXPECT_EQ(game_state().sound_volume, 0) << "start " << start;
        EXPECT_EQ(game_state().music_volume, 0) << "start " << start;
        EXPECT_EQ(set1().start_level, 0) << "start " << start;
        EXPECT_EQ(set1().best_streak, 0) << "start " << start;
        EXPECT_EQ(set1().start_pads, 4);
        save_settings();
        eng_config_flush();
        EXPECT_EQ(slurp(path()),
                  "[Audio]\r\nSound=0\r\nMusic=0\r\n[Setting1]\r\nLevel=0\r\nPad=4\r\nRow=5\r\n"
                  "Streak=0\r\nHiScoreType=0\r\nServer=NO_DATA\r\nPreset=0\r\n");
    }
}

TEST_F(SettingsFileTest, MissingDocumentsFolderGivesTheValuesOfAnEmptyFile) {
    const std::string folder = platform_profile().documents_folder + "/gone";
    platform_profile().documents_folder = folder;
    load_settings();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(game_state().sound_volume, 0);
    EXPECT_EQ(set1().start_level, 0);
    EXPECT_EQ(set1().start_pads, 2) << "a game still has pads to lose";
    EXPECT_EQ(set1().start_rows, 1) << "a level still has a row of gems";
    EXPECT_EQ(set1().server, "NO_DATA");
}

struct RowCase {
    const char* label;
    std::string row_line;  // the "Row" line of the file, "" for none
    double rows;
};

class RowClampTest : public SettingsFileTest, public ::testing::WithParamInterface<RowCase> {};

// A level is start_rows x 25 gems in a grid of 175: a row count from a
// hand-edited file is brought into 1..6; the other values are left as read.
TEST_P(RowClampTest, RowCountIsBroughtInsideTheGrid) {
    const RowCase& c = GetParam();
    spit(path(), AUDIO + "[Setting1]\r\nLevel=0\r\nPad=4\r\n" + c.row_line + "Streak=7\r\n");
    load_settings();
    EXPECT_EQ(set1().start_rows, c.rows);
    EXPECT_EQ(set1().start_level, 0);
    EXPECT_EQ(set1().start_pads, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowClampTest,
    ::testing::Values(RowCase{"missing", "", 1}, RowCase{"zero", "Row=0\r\n", 1},
                      RowCase{"negative", "Row=-3\r\n", 1}, RowCase{"text", "Row=many\r\n", 1},
                      RowCase{"one", "Row=1\r\n", 1}, RowCase{"fraction", "Row=3.5\r\n", 3.5},
                      RowCase{"six", "Row=6\r\n", 6}, RowCase{"seven", "Row=7\r\n", 6},
                      RowCase{"beyond_any_number", "Row=" + std::string(400, '9') + "\r\n", 1},
                      RowCase{"large", "Row=250\r\n", 6}),
    [](const auto& info) { return std::string(info.param.label); });

struct PadCase {
    const char* label;
    std::string pad_line;  // the "Pad" line of the file, "" for none
    double pads;
};

class PadClampTest : public SettingsFileTest, public ::testing::WithParamInterface<PadCase> {};

// The pads are drawn one by one and a game ends when exactly none is left: a
// hand-edited start becomes a whole number of the panel's range, 2..6, and the
// next save writes that number back.
TEST_P(PadClampTest, StartPadsBecomeAWholeNumberFromTwoToSix) {
    const PadCase& c = GetParam();
    spit(path(), AUDIO + "[Setting1]\r\nLevel=500\r\n" + c.pad_line + "Row=3.5\r\nStreak=7\r\n");
    load_settings();
    EXPECT_EQ(set1().start_pads, c.pads);
    EXPECT_EQ(set1().start_level, 500) << "the start level has no range on loading";
    EXPECT_EQ(set1().start_rows, 3.5);
    save_settings();
    eng_config_flush();
    EXPECT_NE(slurp(path()).find("\r\nPad=" + eng_string_from_number(c.pads) + "\r\n"), std::string::npos)
        << slurp(path());
}

INSTANTIATE_TEST_SUITE_P(
    Pads, PadClampTest,
    ::testing::Values(PadCase{"missing", "", 2}, PadCase{"zero", "Pad=0\r\n", 2},
                      PadCase{"one", "Pad=1\r\n", 2}, PadCase{"negative", "Pad=-1\r\n", 2},
                      PadCase{"text", "Pad=many\r\n", 2}, PadCase{"inf", "Pad=inf\r\n", 2},
                      PadCase{"nan", "Pad=nan\r\n", 2}, PadCase{"two", "Pad=2\r\n", 2},
                      PadCase{"fraction", "Pad=2.5\r\n", 2}, PadCase{"fraction_below_six", "Pad=5.9\r\n", 5},
                      PadCase{"six", "Pad=6\r\n", 6}, PadCase{"seven", "Pad=7\r\n", 6},
                      PadCase{"huge", "Pad=99999999999\r\n", 6},
                      PadCase{"beyond_any_number", "Pad=" + std::string(400, '9') + "\r\n", 2}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
