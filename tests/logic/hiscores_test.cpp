// The hi-score table and its files in the test's own documents folder: the
// default table written whole, the ranking of a new result (ties included),
// the typed name, the file each hi-score type writes and reads, loads that
// keep what a file holds and take a hand-edited or hostile file without harm,
// and the blank-file test.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/text_files.h"

namespace {

namespace fs = std::filesystem;

// Saves go through a configuration layer that keeps data in memory. Tests that read a file
// directly therefore flush first, and one that wants a true reload from disk discards the memory.
class HiScoresTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
        g.setting_index = 1;
        setup_platform();
        set1().server = "scores.example";
        // Pads and rows get different values, so a record that mixed up the two would be noticed.
        // No hi-score type is set here, and the tests that leave it alone work on the local file.
        set1().start_pads = 4;
        set1().start_rows = 3;
    }
    SettingsSet& set1() { return g.settings_sets.at(1); }
    std::string file(const std::string& kind) const {
        return platform_profile().documents_folder + "/tovalen_hiscores_" + kind + ".ini";
    }
    HiScoreEntry& entry(int n) { return g.hiscores.at(n); }
    // Both ends are included, so names(1, 11) also shows the entry that dropped out of the table.
    std::vector<std::string> names(int from, int to) {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) out.push_back(entry(n).player_name);
        return out;
    }
    // Fills all ten places, with blanks after the text, so no letter of an earlier name remains.
    // Letters past the tenth are ignored.
    void type_name(const std::string& letters) {
        for (int n = 1; n <= 10; ++n)
            g.name_letters.at(n) = n <= int(letters.size()) ? letters.substr(size_t(n - 1), 1) : " ";
    }
    // Score, level and letters are put in place first because the commit reads them. Pads and rows
    // are not passed: they come from the selected settings set.
    void commit(double score, const std::string& letters, double level = 3) {
        game_state().score = score;
        game_state().level = level;
        type_name(letters);
        commit_hiscore_name();
    }
    // The file of ten sections as a table server or a player would write it.
    static std::string table_text(const std::vector<double>& scores, const char* eol = "\r\n") {
        // The number of scores decides the number of sections. The day is k % 9 + 1 to keep it at
        // one digit after the written 0: the ninth section gets 09 and the tenth 01 again.
        std::string text;
        for (size_t k = 0; k < scores.size(); ++k) {
            const std::string n = std::to_string(k + 1);
            text += "[HiScore" + n + "]" + eol + "Score=" + eng_string_from_number(scores[k]) + eol +
                    "Level=" + n + eol + "Pad=2" + eol + "Floor=5" + eol + "Created=2026-01-0" +
                    std::to_string(k % 9 + 1) + " 10:00:00" + eol + "Name=P" + n + eol;
        }
        return text;
    }
};

// The comparison covers the whole file, so the order of the keys, the CRLF line ends and the
// absence of blank lines between sections are all part of the format. The creation time is taken
// from the entry because it depends on the clock.
TEST_F(HiScoresTest, ResetWritesTheDefaultTableLineByLine) {
    reset_hiscores();
    eng_config_flush();
    std::string expected;
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(entry(n).score, 11 - n);
        EXPECT_EQ(entry(n).player_name, "RANK " + std::to_string(n));
        EXPECT_EQ(entry(n).created.size(), 19u) << "YYYY-MM-DD hh:mm:ss";
        expected += "[HiScore" + std::to_string(n) + "]\r\nScore=" + std::to_string(11 - n) +
                    "\r\nLevel=1\r\nPad=1\r\nFloor=2\r\nCreated=" + entry(n).created + "\r\nName=RANK " +
                    std::to_string(n) + "\r\n";
    }
    EXPECT_EQ(slurp(file("local")), expected);
    EXPECT_FALSE(fs::exists(file("online")));
    EXPECT_EQ(entry(0).player_name, "") << "entries 0 and 11 are not part of the table";
    EXPECT_EQ(entry(11).player_name, "");
}

// Both ways of saving are covered, the reset and the commit, and neither may leave a local file
// behind.
TEST_F(HiScoresTest, OnlineTypeWritesOnlyTheOnlineFile) {
    set1().hiscore_type = 10;
    reset_hiscores();
    commit(50, "KIM");
    eng_config_flush();
    EXPECT_FALSE(fs::exists(file("local")));
    EXPECT_NE(slurp(file("online")).find("Name=KIM\r\n"), std::string::npos);
}

// Where a new result lands on the default table (entry 0 fresh), and what
// falls to entry 11, out of the file.
TEST_F(HiScoresTest, CommitRanksTheNewResultIntoTheDefaultTable) {
    // A new result goes below entries with the same score. A score of 10 equals that of "RANK 1"
    // and takes place 2; a score of 1 equals that of "RANK 10" and lands in entry 11, outside the
    // table.
    struct Case {
        double score;
        std::vector<std::string> ranks;  // names of entries 1..11
    };
    const std::vector<Case> cases = {
        {11,
         {"NEW", "RANK 1", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9",
          "RANK 10"}},
        {10,
         {"RANK 1", "NEW", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9",
          "RANK 10"}},
        {9,
         {"RANK 1", "RANK 2", "NEW", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9",
          "RANK 10"}},
        {5,
         {"RANK 1", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "NEW", "RANK 6", "RANK 7", "RANK 8", "RANK 9",
          "RANK 10"}},
        {2,
         {"RANK 1", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9", "NEW",
          "RANK 10"}},
        {1,
         {"RANK 1", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9", "RANK 10",
          "NEW"}},
        {0,
         {"RANK 1", "RANK 2", "RANK 3", "RANK 4", "RANK 5", "RANK 6", "RANK 7", "RANK 8", "RANK 9", "RANK 10",
          "NEW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("new score " + eng_string_from_number(c.score));
        // Gives twelve fresh records, 0 to 11, so nothing from the case before, above all in entry
        // 11, takes part in the ranking.
        g.hiscores.size(12);
        reset_hiscores();
        commit(c.score, "NEW");
        EXPECT_EQ(names(1, 11), c.ranks);
        // Entry 0 must stay fresh and in front, although its score of 0 is lower than those of the
        // table: the sort may not move it.
        EXPECT_EQ(entry(0).score, 0);
        EXPECT_EQ(entry(0).player_name, "");
        for (int n = 1; n < 11; ++n) EXPECT_GE(entry(n).score, entry(n + 1).score) << "entry " << n;
        // What was saved is the table of entries 1..10.
        eng_config_flush();
        // ranks counts from 0, so ranks[10] is the name in entry 11. The line end is part of the
        // search, so that a longer name beginning the same way would not match.
        const std::string saved = slurp(file("local"));
        EXPECT_EQ(saved.find("Name=" + c.ranks[10] + "\r\n"), std::string::npos) << "entry 11 is not saved";
        EXPECT_NE(saved.find("[HiScore10]\r\nScore=" + eng_string_from_number(entry(10).score)),
                  std::string::npos);
    }
}

TEST_F(HiScoresTest, CommitKeepsTheWholeNewRecordAndRanksAnEqualSecondResultBelow) {
    reset_hiscores();
    commit(100, "FIRST", 7);
    EXPECT_EQ(entry(1).score, 100);
    EXPECT_EQ(entry(1).level, 7);
    EXPECT_EQ(entry(1).start_pads, 4);
    EXPECT_EQ(entry(1).start_rows, 3);
    EXPECT_EQ(entry(1).created.size(), 19u);
    EXPECT_EQ(game_state().player_name, "FIRST");
    // The second result has the same score and goes to place 2: whoever reached a score first
    // keeps the higher place.
    commit(100, "SECOND");
    EXPECT_EQ(names(1, 3), (std::vector<std::string>{"FIRST", "SECOND", "RANK 1"}));
}

// The commit does not load or reset by itself. On fresh records the result takes entry 1, and the
// nine below stay at score 0 with an empty name, ready for a save.
TEST_F(HiScoresTest, CommitOnANeverLoadedTableLeavesFreshRecordsBelow) {
    commit(40, "SOLO");
    EXPECT_EQ(entry(1).player_name, "SOLO");
    for (int n = 2; n <= 10; ++n) {
        EXPECT_EQ(entry(n).score, 0);
        EXPECT_EQ(entry(n).player_name, "");
    }
}

// A load keeps the file's order, so entry 1 has 3 and entry 2 has 80. The commit ranks the whole
// table, not just the new result: of the eleven scores the lowest, 0, drops out and 60 comes
// third.
TEST_F(HiScoresTest, CommitSortsAHandEditedTableThatLoadedInFileOrder) {
    spit(file("local"), table_text({3, 80, 1, 55, 2, 9, 0, 70, 4, 6}));
    load_hiscores();
    EXPECT_EQ(entry(1).score, 3);
    EXPECT_EQ(entry(2).score, 80);
    EXPECT_EQ(entry(2).player_name, "P2");
    EXPECT_EQ(entry(2).created, "2026-01-02 10:00:00");
    EXPECT_EQ(entry(2).level, 2);
    EXPECT_EQ(entry(2).start_pads, 2);
    EXPECT_EQ(entry(2).start_rows, 5);
    commit(60, "NEW");
    std::vector<double> scores;
    for (int n = 1; n <= 10; ++n) scores.push_back(entry(n).score);
    EXPECT_EQ(scores, (std::vector<double>{80, 70, 60, 55, 9, 6, 4, 3, 2, 1}));
}

// The ten letters are joined and blanks cut at the end only, so a leading blank survives. A letter
// never typed is an empty text and counts as a blank: O, nothing, K gives "O K".
TEST_F(HiScoresTest, TypedNameKeepsInnerBlanksAndLosesTrailingOnes) {
    struct Case {
        const char* label;
        std::vector<std::string> letters;  // name_letters 1..10
        const char* name;
    };
    const std::vector<Case> cases = {
        {"inner blank", {"A", "B", " ", "C", " ", " ", " ", " ", " ", " "}, "AB C"},
        {"all ten letters", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, "ABCDEFGHIJ"},
        {"leading blank", {" ", "Z", " ", " ", " ", " ", " ", " ", " ", " "}, " Z"},
        {"ten blanks", {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "}, ""},
        {"letters never typed count as blanks", {"O", "", "K", "", "", "", "", "", "", ""}, "O K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case commits the same score of 5. Without fresh records the second case would tie
        // with the first, rank below it and not be found in entry 1.
        g.hiscores.size(12);
        for (int n = 1; n <= 10; ++n) g.name_letters.at(n) = c.letters[size_t(n - 1)];
        game_state().score = 5;
        commit_hiscore_name();
        EXPECT_EQ(game_state().player_name, c.name);
        EXPECT_EQ(entry(1).player_name, c.name);
    }
}

// An empty name does not survive the way through the file: a key without a value reads like a
// missing key and gives "NO_DATA". The score in the same section is unaffected.
TEST_F(HiScoresTest, EmptyTextsAreSavedWithoutValueAndLoadAsNoData) {
    reset_hiscores();
    commit(50, "");
    eng_config_flush();
    EXPECT_NE(slurp(file("local")).find("Score=50\r\n"), std::string::npos);
    load_hiscores();
    EXPECT_EQ(entry(1).score, 50);
    EXPECT_EQ(entry(1).player_name, "NO_DATA");
}

// A tie is not enough. The lowest default score is 1, so a result of 1 gives 0 and a result of 2
// gives 1, in line with the ranking, which puts an equal score below.
TEST_F(HiScoresTest, NewHiScoreMustBeatAnEntry) {
    reset_hiscores();
    for (const auto& [score, expected] :
         std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 1}, {11, 1}}) {
        game_state().score = score;
        EXPECT_EQ(is_new_hiscore(), expected) << "score " << score;
    }
}

TEST_F(HiScoresTest, CompareGivesTheOrderOfTheScores) {
    HiScoreEntry low, high, other_low, nan;
    low.score = 1;
    other_low.score = 1;
    high.score = 2;
    // NaN is neither below nor above a number, so the comparison gives 0 whichever side it is on.
    nan.score = std::nan("");
    EXPECT_EQ(compare_hiscores(low, high), -1);
    EXPECT_EQ(compare_hiscores(high, low), 1);
    EXPECT_EQ(compare_hiscores(low, other_low), 0);
    EXPECT_EQ(compare_hiscores(nan, low), 0);
    EXPECT_EQ(compare_hiscores(low, nan), 0);
}

// Scores and levels of any size go to the table file in plain digits and
// come back as they were.
TEST_F(HiScoresTest, NumbersOfAnySizeReadBackThroughTheFile) {
    reset_hiscores();
    // The expected texts are written out in full: 1e300 is a 1 with 300 zeros, and -2.5e-300 has
    // 299 zeros after the point before its 25.
    const struct {
        double score, level;
        std::string score_text, level_text;
    } rows[] = {
        {1e21, 1e-8, "1000000000000000000000", "0.00000001"},
        {1e300, 1, "1" + std::string(300, '0'), "1"},
        {-1e300, -2.5e-300, "-1" + std::string(300, '0'), "-0." + std::string(299, '0') + "25"},
    };
    for (int n = 1; n <= 3; ++n) {
        entry(n).score = rows[n - 1].score;
        entry(n).level = rows[n - 1].level;
    }
    // A plain save writes the entries in the order they stand in, without ranking, so the third
    // keeps its section although its score is the lowest.
    save_hiscores();
    eng_config_flush();
    const std::string text = slurp(file("local"));
    for (int n = 1; n <= 3; ++n) {
        const std::string section = "[HiScore" + std::to_string(n) + "]\r\n";
        // The section header is part of the search, which ties each pair of numbers to its own
        // entry.
        EXPECT_NE(text.find(section + "Score=" + rows[n - 1].score_text +
                            "\r\nLevel=" + rows[n - 1].level_text + "\r\n"),
                  std::string::npos)
            << text;
        // Cleared so that the values compared after the load can come only from the file.
        entry(n) = HiScoreEntry{};
    }
    eng_config_discard();  // read from the disk, not from memory
    load_hiscores();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(entry(n).score, rows[n - 1].score) << "entry " << n;
        EXPECT_EQ(entry(n).level, rows[n - 1].level) << "entry " << n;
    }
}

// With no file yet, the load makes the default table, saves it and reads it back, so the caller
// gets ten filled entries at the very first start.
TEST_F(HiScoresTest, FirstLoadMakesTheDefaultTableAndReadsIt) {
    load_hiscores();
    EXPECT_TRUE(fs::exists(file("local")));
    EXPECT_EQ(names(1, 2), (std::vector<std::string>{"RANK 1", "RANK 2"}));
    EXPECT_EQ(entry(10).score, 1);
}

// Section and key names are written here in other letter cases than the game saves them. The nine
// sections that are absent give a score of 0 and the name "NO_DATA" instead of failing the load.
TEST_F(HiScoresTest, KeysAreFoundWhateverTheirLetterCase) {
    spit(file("local"),
         "[hiscore1]\r\nSCORE=42\r\nlevel=6\r\npad=3\r\nFLOOR=4\r\ncreated=2026-02-03 "
         "04:05:06\r\nname=ANN\r\n");
    load_hiscores();
    EXPECT_EQ(entry(1).score, 42);
    EXPECT_EQ(entry(1).level, 6);
    EXPECT_EQ(entry(1).start_pads, 3);
    EXPECT_EQ(entry(1).start_rows, 4);
    EXPECT_EQ(entry(1).created, "2026-02-03 04:05:06");
    EXPECT_EQ(entry(1).player_name, "ANN");
    EXPECT_EQ(entry(2).score, 0);
    EXPECT_EQ(entry(2).player_name, "NO_DATA");
}

// A table as a server or another edition may write it: names longer than the
// name entry types, UTF-8 and other bytes outside printable ASCII, scores of
// ten to thirteen digits, times in another form. A load takes every
// value as stored, the ranking orders the large scores correctly, and the
// save after a commit writes every value back byte for byte.
TEST_F(HiScoresTest, LoadKeepsStoredValuesAndTextsAndSavesThemBackUnchanged) {
    // The fields are texts, not numbers, so that the file can be compared byte for byte after the
    // round trip.
    struct Row {
        std::string score, level, pad, floor, created, name;
    };
    // Some names look like file syntax. "[HiScore9]" after Name= must not start a section, and in
    // "A=B;C" only the equals sign after the key separates, with the semicolon kept as text. One
    // name is "NO_DATA" itself, stored like an ordinary one.
    const std::vector<Row> in_file = {
        {"42", "3", "1", "2", "2026-01-01 10:00:00", "RANK 1"},
        {"1234567890000", "9999", "5", "9", "2026-01-02T10:00:00.123+01:00", "ALEXANDRA LOVELACE-BYRON"},
        {"987654321000", "12", "3", "4", "1 Jan", "\xc3\x89LAN"},
        {"5000000000", "1", "1", "1", "2026-01-04 10:00:00", "\xe5\x90\x8d\xe5\x89\x8d"},
        {"2.5", "1", "1", "1", "2026-01-05 10:00:00", "TAB\tINSIDE\x7f\x01"},
        {"9000000000000", "1", "1", "1", "2026-01-06 10:00:00", "BIG"},
        {"7", "1", "1", "1", "2026-01-07 10:00:00", "[HiScore9]"},
        {"1000000000", "1", "1", "1", "2026-01-08 10:00:00", "A=B;C"},
        {"3", "1", "1", "1", "2026-01-09 10:00:00", "NO_DATA"},
        {"0.125", "1", "1", "1", "2026-01-10 10:00:00", "\xff\xfe"},
    };
    // Numbers the sections by position in the list given, so the same rows can be written once in
    // file order and once in ranked order. The pointers stay valid because in_file is constant.
    auto text_of = [](const std::vector<const Row*>& rows) {
        std::string text;
        for (size_t k = 0; k < rows.size(); ++k) {
            const Row& r = *rows[k];
            text += "[HiScore" + std::to_string(k + 1) + "]\r\nScore=" + r.score + "\r\nLevel=" + r.level +
                    "\r\nPad=" + r.pad + "\r\nFloor=" + r.floor + "\r\nCreated=" + r.created +
                    "\r\nName=" + r.name + "\r\n";
        }
        return text;
    };
    std::vector<const Row*> file_order;
    for (const Row& r : in_file) file_order.push_back(&r);
    spit(file("local"), text_of(file_order));
    load_hiscores();
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("entry " + std::to_string(n));
        const Row& r = in_file[size_t(n - 1)];
        EXPECT_EQ(eng_string_from_number(entry(n).score), r.score);
        EXPECT_EQ(eng_string_from_number(entry(n).level), r.level);
        EXPECT_EQ(eng_string_from_number(entry(n).start_pads), r.pad);
        EXPECT_EQ(eng_string_from_number(entry(n).start_rows), r.floor);
        EXPECT_EQ(entry(n).created, r.created);
        EXPECT_EQ(entry(n).player_name, r.name);
    }
    commit(0, "");  // ranks below every stored score, out of the table
    // The expected ranking by score: 9000000000000, 1234567890000, 987654321000, 5000000000,
    // 1000000000, 42, 7, 3, 2.5 and 0.125. Values beyond the range of a 32-bit integer and
    // fractions have to sort correctly side by side.
    const std::vector<const Row*> ranked = {&in_file[5], &in_file[1], &in_file[2], &in_file[3], &in_file[7],
                                            &in_file[0], &in_file[6], &in_file[8], &in_file[4], &in_file[9]};
    eng_config_flush();
    EXPECT_EQ(slurp(file("local")), text_of(ranked));
    EXPECT_EQ(entry(11).score, 0) << "the new result fell out of the table";
}

// Whatever a table file holds, a load gives ten entries that rank and save;
// only a number text that text to number cannot read becomes 0.
TEST_F(HiScoresTest, LoadTakesAnyFileContentWithoutHarm) {
    std::string noise;
    // The bytes come from a fixed formula, not from a random source, so each run loads the same
    // content and a failure can be repeated.
    for (unsigned k = 0; k < 300000; ++k) noise += static_cast<char>((k * 7919u + k / 13) & 0xFFu);
    // 400 nines are beyond the largest double, about 1.8e308.
    const std::string huge(400, '9');
    struct Case {
        const char* label;
        std::string text;
        double score1;
        std::string name1;
    };
    // A section header counts only at the start of a line, so the one inside the HTML text gives
    // nothing. Leading digits are enough for a number: "12abc" reads as 12, while "lots" reads as
    // 0. Names are not shortened, even at 100000 characters.
    const std::vector<Case> cases = {
        {"empty file", "", 0, "NO_DATA"},
        {"binary noise", noise, 0, "NO_DATA"},
        {"an HTML page", "<html><body>[HiScore1] Score=5</body></html>", 0, "NO_DATA"},
        {"no such keys", "[HiScore1]\r\nPoints=5\r\n", 0, "NO_DATA"},
        {"score of letters", "[HiScore1]\r\nScore=lots\r\nName=A\r\n", 0, "A"},
        {"score with letters after it", "[HiScore1]\r\nScore=12abc\r\n", 12, "NO_DATA"},
        {"negative score of ten digits", "[HiScore1]\r\nScore=-5000000000\r\n", -5000000000, "NO_DATA"},
        // It would read as infinite and be saved as "inf": it reads as 0, as
        // the settings file's numbers do.
        {"score too large for a number", "[HiScore1]\r\nScore=" + huge + "\r\n", 0, "NO_DATA"},
        {"name with control bytes and high bytes", "[HiScore1]\r\nName=A\x01\x1b[2J\xc3\xa9\r\n", 0,
         "A\x01\x1b[2J\xc3\xa9"},
        {"very long name", "[HiScore1]\r\nName=" + std::string(100000, 'W') + "\r\n", 0,
         std::string(100000, 'W')},
        {"LF line ends", table_text({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "\n"), 9, "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset_hiscores();  // the local file exists: no reset during the load
        // The default table is written out before the case's text replaces the file, so no pending
        // save can land on top of that text.
        eng_config_flush();
        spit(file("local"), c.text);
        load_hiscores();
        EXPECT_EQ(entry(1).score, c.score1);
        EXPECT_EQ(entry(1).player_name, c.name1);
        // With the score of -5000000000 in entry 1 and nine zeros below it, the new 5 goes to the
        // top and the negative score drops to entry 11. In the LF table the 5 ranks below the
        // stored 5, in place 6.
        commit(5, "AFTER");  // ranking and saving go on as usual
        for (int n = 1; n < 10; ++n) EXPECT_GE(entry(n).score, entry(n + 1).score);
    }
}

TEST_F(HiScoresTest, BlankFileIsOneWhoseFirstLineHoldsNothing) {
    // A missing file is not blank: it gives 0, so a caller has to test for existence separately.
    // Only the first line counts, without its line end, and it must be empty or exactly "NO_DATA";
    // one more character, as in "NO_DATA!", makes it content.
    struct Case {
        const char* label;
        const char* text;  // nullptr: no file
        double blank;
    };
    const Case cases[] = {
        {"missing file", nullptr, 0},
        {"empty file", "", 1},
        {"empty first line", "\r\n[HiScore1]\r\n", 1},
        {"NO_DATA first line", "NO_DATA\r\nmore", 1},
        {"NO_DATA without line end", "NO_DATA", 1},
        {"a table", "[HiScore1]\r\nScore=1\r\n", 0},
        {"NO_DATA inside a longer line", "NO_DATA!\n", 0},
    };
    const std::string path = platform_profile().documents_folder + "/probe.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the file of the case before, so a row with a null text really finds none.
        // Removing a file that does not exist is not an error.
        fs::remove(path);
        if (c.text) spit(path, c.text);
        EXPECT_EQ(is_file_blank(path), c.blank);
    }
    EXPECT_EQ(is_file_blank(platform_profile().documents_folder), 0) << "a folder is no file";
}

}  // namespace
