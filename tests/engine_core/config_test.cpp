// The configuration (INI) layer against real files in the test's own
// documents folder: the exact text written, the file's own order and letter
// case kept, what is dropped on a rewrite, no rewrite without a change, a
// failed write that leaves the old file whole, a file the user may not write
// left alone, and the files text editors save read alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fake_device.h"
#include "tests/support/text_files.h"
#include "tests/support/write_limits.h"

namespace {

namespace fs = std::filesystem;

class ConfigTest : public FakeDeviceTest {
protected:
    std::string folder() const { return std::getenv("XDG_DOCUMENTS_DIR"); }
    std::string file(const char* name = "/tovalen.ini") const { return folder() + name; }
    // Why a test of file modes cannot run here, or "" when it can: it needs a
    // user that file modes bind, and that user must be able to enter the
    // test's folder (a private folder above it, such as a TMPDIR of mode
    // 0700, keeps it out).
    std::string unprivileged_run_impossible() const {
        const std::string where = folder();
        const UnprivilegedRun probe = run_as_unprivileged_user([&] {
            if (::access(where.c_str(), X_OK) != 0) ::_exit(1);
        });
        if (probe == UnprivilegedRun::impossible) return "no user without root's rights to run as";
        if (probe != UnprivilegedRun::ran)
            return "the unprivileged user cannot enter " + where +
                   "; point TMPDIR at a folder every user may enter";
        return "";
    }
};

// The names in the test's folder.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ConfigTest, NewFileTakesTheWritesInOrderWithCrLf) {
    const std::string path = file();
    eng_config_open(path);
    EXPECT_FALSE(fs::exists(path)) << "opening a missing file creates nothing";
    const char* audio[][2] = {{"Sound", "0.8"}, {"Music", "0.2"}};
    const char* set1[][2] = {{"Level", "5"},  {"Pad", "6"},    {"Row", "6"},   {"HiScoreType", "0"},
                             {"Server", "hiscores.tovalen.invalid"}, {"Preset", "3"}, {"Streak", "0"}};
    for (auto& kv : audio) eng_config_write("Audio", kv[0], kv[1]);
    for (auto& kv : set1) eng_config_write("Setting1", kv[0], kv[1]);
    EXPECT_FALSE(fs::exists(path)) << "writes change memory only";
    eng_config_open(path);  // writes the pending data, then parses it back
    EXPECT_EQ(slurp(path),
              "[Audio]\r\nSound=0.8\r\nMusic=0.2\r\n[Setting1]\r\nLevel=5\r\nPad=6\r\nRow=6\r\n"
              "HiScoreType=0\r\nServer=hiscores.tovalen.invalid\r\nPreset=3\r\nStreak=0\r\n");
    EXPECT_EQ(eng_config_read("audio", "SOUND", "NO_DATA"), "0.8");
    EXPECT_EQ(eng_config_read("Setting1", "level", "NO_DATA"), "5");
    EXPECT_EQ(eng_config_read("Setting1", "Missing", "NO_DATA"), "NO_DATA");
    EXPECT_EQ(eng_config_read("Setting2", "Level", "NO_DATA"), "NO_DATA");
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{"tovalen.ini"}) << "no temporary file left";
}

TEST_F(ConfigTest, FileKeepsItsOrderCaseAndUnusedParts) {
    const std::string path = file();
    spit(path,
         "[Extra]\nFoo = bar\n"
         "[Setting1]\nLEVEL=3\nUnused=keep me\npad=2\n"
         "[Audio]\nSound=0.5\n");
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("Setting1", "level", "NO_DATA"), "3");
    eng_config_write("Setting1", "Level", "4");   // keeps the line and "LEVEL"
    eng_config_write("Setting1", "Pad", "2");     // same value: no change
    eng_config_write("Setting1", "Streak", "7");  // appended to its section
    eng_config_write("Audio", "Music", "0.2");    // appended to the last section
    eng_config_write("setting2", "Level", "1");   // new section at the end
    eng_config_flush();
    EXPECT_EQ(slurp(path),
              "[Extra]\r\nFoo=bar\r\n"
              "[Setting1]\r\nLEVEL=4\r\nUnused=keep me\r\npad=2\r\nStreak=7\r\n"
              "[Audio]\r\nSound=0.5\r\nMusic=0.2\r\n"
              "[setting2]\r\nLevel=1\r\n");
}

TEST_F(ConfigTest, ParseToleratesAndRewriteDropsWhatWasNotKept) {
    const std::string path = file();
    spit(path,
         "\xEF\xBB\xBF; a comment\r\n"
         "\r\n"
         "   [ Audio ]   \r\n"
         "Sound   =   0.7  \n"
         "just words\n"
         "Music=\r\n"
         "=orphan\n"
         "[broken\n"
         "\t; indented comment\n"
         "Key=a=b\n"
         "Sound=0.1\n"  // a duplicate: the first one wins
         "[Setting1]\r\nServer=host.example\r\n"
         "\n\n");
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "0.7");
    EXPECT_EQ(eng_config_read("Audio", "Music", "NO_DATA"), "NO_DATA") << "an empty value is no value";
    EXPECT_EQ(eng_config_read("Audio", "Key", "NO_DATA"), "a=b");
    EXPECT_EQ(eng_config_read("Setting1", "Server", "NO_DATA"), "host.example");
    eng_config_write("Audio", "Sound", "0.9");  // changes the first of the two
    eng_config_flush();
    EXPECT_EQ(slurp(path),
              "[Audio]\r\nSound=0.9\r\nKey=a=b\r\nSound=0.1\r\n"
              "[Setting1]\r\nServer=host.example\r\n");
}

// The same file as a text editor may save it: every form reads the same, and
// the rewrite is the one form the game writes.
struct SavedFormCase {
    const char* label;
    std::string bytes;
};

std::string utf16(const std::string& ascii, bool little_endian) {
    std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

const std::string kEditedFile =
    "[Audio]\r\nSound=0.7\r\n\r\n[Setting1]\r\nLevel=42\r\nServer=host.example\r\n";

class SavedFormTest : public ConfigTest, public ::testing::WithParamInterface<SavedFormCase> {};

TEST_P(SavedFormTest, ReadsTheSameAndIsRewrittenWithCrLf) {
    const std::string path = file();
    spit(path, GetParam().bytes);
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "0.7");
    EXPECT_EQ(eng_config_read("Setting1", "Level", "NO_DATA"), "42");
    EXPECT_EQ(eng_config_read("Setting1", "Server", "NO_DATA"), "host.example");
    eng_config_write("Audio", "Music", "0.2");
    eng_config_flush();
    EXPECT_EQ(slurp(path),
              "[Audio]\r\nSound=0.7\r\nMusic=0.2\r\n[Setting1]\r\nLevel=42\r\nServer=host.example\r\n");
}

std::string with_line_ends(const char* end) {
    std::string text = kEditedFile;
    for (size_t k = text.find("\r\n"); k != std::string::npos; k = text.find("\r\n", k + std::strlen(end)))
        text.replace(k, 2, end);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Editors, SavedFormTest,
    ::testing::Values(SavedFormCase{"cr_lf", kEditedFile}, SavedFormCase{"lf", with_line_ends("\n")},
                      SavedFormCase{"cr", with_line_ends("\r")},
                      SavedFormCase{"cr_without_last_line_end",
                                    with_line_ends("\r").substr(0, kEditedFile.size() - 7)},
                      SavedFormCase{"utf8_mark_and_cr", "\xEF\xBB\xBF" + with_line_ends("\r")},
                      SavedFormCase{"utf16_little_endian", utf16(kEditedFile, true)},
                      SavedFormCase{"utf16_big_endian_lf", utf16(with_line_ends("\n"), false)},
                      SavedFormCase{"utf16_odd_last_byte", utf16(kEditedFile, true) + "x"}),
    [](const auto& info) { return std::string(info.param.label); });

// Beyond ASCII a UTF-16 file becomes the same text in UTF-8; a lone half of a
// surrogate pair becomes U+FFFD.
TEST_F(ConfigTest, Utf16TextBeyondAsciiIsKeptAsUtf8) {
    const std::string path = file();
    // "[A]", "k=" and e-acute, the euro sign, U+1F600 as a pair, a lone half, "!".
    const char bytes[] = "\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE9\0\xAC\x20=\xD8\x00\xDE\x00\xD8!\0\n\0";
    spit(path, std::string(bytes, sizeof bytes - 1));
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("A", "k", "NO_DATA"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD!");
}

TEST_F(ConfigTest, EmptyValueReadsAsMissingAndIsWrittenWithoutValue) {
    const std::string path = file("/tovalen_hiscores_local.ini");
    eng_config_open(path);
    eng_config_write("HiScore1", "Score", "10");
    eng_config_write("HiScore1", "Name", "");
    EXPECT_EQ(eng_config_read("HiScore1", "Name", "NO_DATA"), "NO_DATA");
    eng_config_flush();
    EXPECT_EQ(slurp(path), "[HiScore1]\r\nScore=10\r\nName=\r\n");
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("HiScore1", "Name", "NO_DATA"), "NO_DATA");
    // Writing a value and then clearing it again is a real change.
    eng_config_write("HiScore1", "Score", "");
    eng_config_flush();
    EXPECT_EQ(slurp(path), "[HiScore1]\r\nScore=\r\n");
}

// The title menu saves every frame: the same values must not touch the disk.
TEST_F(ConfigTest, UnchangedDataIsNotRewritten) {
    const std::string path = file();
    const std::string other = file("/other.ini");
    spit(path, "[Audio]\r\nSound=0.8\r\nMusic=\r\n");
    for (int frame = 0; frame < 3; ++frame) {
        eng_config_open(path);
        eng_config_write("Audio", "Sound", "0.8");
        eng_config_write("Audio", "Music", "");  // empty stays empty: no change
        eng_config_write("Audio", "Empty", "");  // an empty key added: nothing a read sees
        spit(path, "marker");                    // behind the layer's back
        eng_config_open(other);
        eng_config_flush();
        EXPECT_EQ(slurp(path), "marker") << "frame " << frame;
        spit(path, "[Audio]\r\nSound=0.8\r\nMusic=\r\n");
    }
    EXPECT_FALSE(fs::exists(other));

    // A real change is written once; a second flush has nothing to do.
    eng_config_open(path);
    eng_config_write("Audio", "sound", "0.9");
    eng_config_flush();
    EXPECT_EQ(slurp(path), "[Audio]\r\nSound=0.9\r\n");
    spit(path, "marker");
    eng_config_flush();
    eng_config_open(other);
    EXPECT_EQ(slurp(path), "marker");
}

TEST_F(ConfigTest, ReopeningTheSameFileReadsItOnlyWhenItChangedOnDisk) {
    const std::string path = file();
    spit(path, "[A]\r\nk=1\r\n");
    eng_config_open(path);
    eng_config_write("A", "k", "2");
    eng_config_open(path);  // writes the change, keeps the data
    EXPECT_EQ(slurp(path), "[A]\r\nk=2\r\n");
    EXPECT_EQ(eng_config_read("A", "k", "NO_DATA"), "2");

    // An edit behind the layer's back is seen at the next open...
    spit(path, "[A]\r\nk=33\r\n");
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("A", "k", "NO_DATA"), "33");

    // ...as long as it changes what identifies the file: the same size and
    // time restored by hand leave the data in memory as it was.
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    spit(path, "[A]\r\nk=44\r\n");
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("A", "k", "NO_DATA"), "33");

    // A file that went away is read again (as empty data).
    fs::remove(path);
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("A", "k", "NO_DATA"), "NO_DATA");
}

TEST_F(ConfigTest, FailedWriteLeavesTheOldFileIntactAndNothingBehind) {
    const std::string path = file();
    const std::string old_text = "[Audio]\r\nSound=0.8\r\n";
    spit(path, old_text);
    eng_config_open(path);
    eng_config_write("Audio", "Sound", "0.1");
    {
        const FileSizeLimit full_disk(8);  // the new text does not fit, also for root
        eng_config_flush();
    }
    EXPECT_EQ(slurp(path), old_text);
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{"tovalen.ini"}) << "no temporary file left";
    EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "0.1") << "the data stays in memory";
    {
        const FileSizeLimit full_disk(8);
        eng_config_open(file("/other.ini"));
    }
    EXPECT_EQ(slurp(path), old_text);
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{"tovalen.ini"});

    // A file whose folder is missing: nothing reaches the disk, nothing breaks.
    const std::string nowhere = folder() + "/missing/tovalen.ini";
    eng_config_open(nowhere);
    eng_config_write("Audio", "Sound", "0.8");
    eng_config_open(nowhere);
    EXPECT_FALSE(fs::exists(folder() + "/missing"));
    EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "NO_DATA");
}

// Whatever stands where an earlier save might have put its temporary file
// (a folder, another's file) does not stop the save, and is left alone.
TEST_F(ConfigTest, StrayTemporaryNamesDoNotBlockTheWrite) {
    const std::string path = file();
    fs::create_directory(path + ".tmp");
    spit(path + ".tmp-keep", "someone else's");
    eng_config_open(path);
    eng_config_write("Audio", "Sound", "0.1");
    eng_config_flush();
    EXPECT_EQ(slurp(path), "[Audio]\r\nSound=0.1\r\n");
    EXPECT_EQ(names_in(folder()),
              (std::vector<std::string>{"tovalen.ini", "tovalen.ini.tmp", "tovalen.ini.tmp-keep"}));
    EXPECT_EQ(slurp(path + ".tmp-keep"), "someone else's");
    // A new file gets the usual mode of a new file, not a temporary one's.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

// A file the user made read-only is theirs: no save replaces it, while a
// writable file beside it is saved as usual. Run as a user that file modes
// bind (root may write every file, so for root the file is not read-only).
TEST_F(ConfigTest, FileTheUserMayNotWriteIsLeftUntouched) {
    const std::string locked = file(), open_file = file("/other.ini");
    const std::string old_text = "[Audio]\r\nSound=0.8\r\n";
    spit(locked, old_text);
    spit(open_file, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(open_file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);  // the folder is the user's to write in
    struct stat before;
    ASSERT_EQ(::stat(locked.c_str(), &before), 0);
    if (const std::string why = unprivileged_run_impossible(); !why.empty()) GTEST_SKIP() << why;
    const UnprivilegedRun run = run_as_unprivileged_user([&] {
        eng_config_open(locked);
        eng_config_write("Audio", "Sound", "0.1");
        eng_config_open(open_file);  // writes what changed in the first
        eng_config_write("A", "k", "2");
        eng_config_flush();
        eng_config_open(locked);  // and tries again
    });
    ASSERT_EQ(run, UnprivilegedRun::ran);
    EXPECT_EQ(slurp(open_file), "[A]\r\nk=2\r\n") << "the same save where it may write";
    EXPECT_EQ(slurp(locked), old_text);
    struct stat after;
    ASSERT_EQ(::stat(locked.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mode & 0777, 0444u);
    EXPECT_EQ(names_in(folder()), (std::vector<std::string>{"other.ini", "tovalen.ini"}));
}

// In a folder the user may not add files to, no temporary file can be made:
// a file there that the user may write is saved in place, once with a line on
// stderr, and everything else stays as it was. Run as a user that file modes
// bind, each case in a folder of its own.
TEST_F(ConfigTest, FileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    const std::string old_text = "[Audio]\r\nSound=0.8\r\n";
    const std::string long_note(200, 'n');
    const std::string new_text = "[Audio]\r\nSound=0.1\r\nNote=short\r\n";
    struct Case {
        const char* label;
        mode_t mode;  // of the file; 0: there is none
        std::vector<std::string> strays;
        rlim_t disk_left;  // 0: room enough
        bool saved;
    };
    const Case cases[] = {
        {"writable file", 0666, {}, 0, true},
        {"read-only file", 0444, {}, 0, false},
        {"missing file", 0, {}, 0, false},
        {"stray files beside it", 0666, {"tovalen.ini.tmp", "tovalen.ini.tmp-Ab12Cd"}, 0, true},
        {"full disk", 0666, {}, old_text.size() + 8, false},
    };
    if (const std::string why = unprivileged_run_impossible(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.label);
        const std::string shut = folder() + "/shut" + std::to_string(k), path = shut + "/tovalen.ini";
        fs::create_directory(shut);
        if (c.mode) {
            spit(path, old_text);
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        for (const std::string& name : c.strays) spit(shut + "/" + name, "not ours");
        ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
        struct stat before {};
        ::stat(path.c_str(), &before);
        std::fflush(stderr);
        testing::internal::CaptureStderr();
        const UnprivilegedRun run = run_as_unprivileged_user([&] {
            const std::unique_ptr<FileSizeLimit> full_disk(c.disk_left ? new FileSizeLimit(c.disk_left)
                                                                       : nullptr);
            eng_config_open(path);
            eng_config_write("Audio", "Sound", "0.1");
            eng_config_write("Audio", "Note", long_note);  // a longer text than the old one
            eng_config_flush();
            eng_config_write("Audio", "Note", "short");  // then a shorter one: the rest is cut
            eng_config_flush();
        });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(run, UnprivilegedRun::ran);
        ASSERT_EQ(::chmod(shut.c_str(), 0755), 0);
        std::vector<std::string> expected_names = c.strays;
        if (c.mode) expected_names.push_back("tovalen.ini");
        std::sort(expected_names.begin(), expected_names.end());
        EXPECT_EQ(names_in(shut), expected_names) << "nothing made, nothing removed";
        for (const std::string& name : c.strays) EXPECT_EQ(slurp(shut + "/" + name), "not ours");
        if (!c.mode) continue;
        EXPECT_EQ(slurp(path), c.saved ? new_text : old_text);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself was written, not replaced";
        EXPECT_EQ(after.st_mode & 0777, c.mode);
        // Each case runs in a new process as root, so the line is its first;
        // as another user the cases share one process and one line.
        if (c.saved && ::geteuid() == 0) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("not atomic"), std::string::npos) << said;
        }
    }
}

TEST_F(ConfigTest, RewriteKeepsTheFileMode) {
    const std::string path = file();
    spit(path, "[A]\r\nk=1\r\n");
    ::chmod(path.c_str(), 0600);
    eng_config_open(path);
    eng_config_write("A", "k", "2");
    eng_config_flush();
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(slurp(path), "[A]\r\nk=2\r\n");
}

TEST_F(ConfigTest, OpeningAnotherFileWritesTheFirstAndReadsOnlyTheSecond) {
    const std::string a = file("/a.ini"), b = file("/b.ini");
    spit(b, "[S]\nOnlyB=2\n");
    eng_config_open(a);
    eng_config_write("S", "OnlyA", "1");
    eng_config_open(b);
    EXPECT_EQ(slurp(a), "[S]\r\nOnlyA=1\r\n");
    EXPECT_EQ(eng_config_read("S", "OnlyA", "NO_DATA"), "NO_DATA");
    EXPECT_EQ(eng_config_read("S", "OnlyB", "NO_DATA"), "2");
    eng_config_discard();  // dropped, never written
    eng_config_write("S", "Lost", "1");
    eng_config_flush();
    EXPECT_EQ(slurp(b), "[S]\nOnlyB=2\n");

    // A folder where the file should be reads as empty data.
    fs::create_directory(file("/dir.ini"));
    eng_config_open(file("/dir.ini"));
    EXPECT_EQ(eng_config_read("S", "OnlyB", "NO_DATA"), "NO_DATA");
}

TEST_F(ConfigTest, CorruptInputDoesNotCrash) {
    const std::string path = file();
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::string junk(static_cast<size_t>(rng() % 4000), '\0');
        for (char& c : junk) c = static_cast<char>(rng() % 256);
        if (round % 5 == 0) junk += std::string(1 << 20, 'x');  // a very long line
        if (round % 7 == 0) junk += "[" + std::string(100000, '[');
        spit(path, junk + "\n[Audio]\nSound=1\n");
        eng_config_open(path);
        EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "1") << "round " << round;
        eng_config_write("Audio", "Sound", "2");
        eng_config_flush();
        eng_config_open(path);
        EXPECT_EQ(eng_config_read("Audio", "Sound", "NO_DATA"), "2") << "round " << round;
    }
}

}  // namespace
