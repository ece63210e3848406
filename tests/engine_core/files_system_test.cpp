// Plain files, the working folder, the system queries and the network's host
// check in front of the device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fake_device.h"
#include "tests/support/text_files.h"

namespace {

namespace fs = std::filesystem;

// Saves the variables a test changes and puts them back before the fixture's
// own tear-down (which removes the folder XDG_DOCUMENTS_DIR names).
class EnvironmentGuard {
public:
    // getenv returns a pointer into the environment, which a later setenv may overwrite or
    // invalidate, so each value is copied here.
    EnvironmentGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // nullopt records a variable that was not set at all, kept apart from one set to the
            // empty string.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvironmentGuard() {
        for (size_t k = 0; k < saved_.size(); ++k) {
            // An unset variable is removed again instead of being set to "", because code that
            // reads the environment can tell the two apart.
            if (saved_[k]) ::setenv(kNames[k], saved_[k]->c_str(), 1);
            else ::unsetenv(kNames[k]);
        }
    }

private:
    // Entry k here belongs to saved_[k]. A test that changes a further variable under this guard
    // must add its name, or the change stays for the tests that run after it.
    static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR",
                                             "TOVALEN_PLATFORM"};
    std::vector<std::optional<std::string>> saved_;
};

class FilesTest : public FakeDeviceTest {
protected:
    // Reads the variable at each call, so the result follows any setenv made in between. The
    // variable must be set: building a std::string from a null pointer is undefined.
    std::string folder() const { return std::getenv("XDG_DOCUMENTS_DIR"); }
};

TEST_F(FilesTest, ExistsOnlyForPlainFiles) {
    spit(folder() + "/f.txt", "x");
    fs::create_directory(folder() + "/sub");
    EXPECT_EQ(eng_file_exists(folder() + "/f.txt"), 1);
    EXPECT_EQ(eng_file_exists(folder() + "/sub"), 0);
    EXPECT_EQ(eng_file_exists(folder() + "/none"), 0);
    EXPECT_EQ(eng_file_exists(""), 0);
    // Delete refuses a folder just as the existence check does, even an empty one, and leaves it
    // in place.
    EXPECT_EQ(eng_file_delete(folder() + "/sub"), 0);
    EXPECT_TRUE(fs::is_directory(folder() + "/sub"));
    EXPECT_EQ(eng_file_delete(folder() + "/f.txt"), 1);
    EXPECT_EQ(eng_file_exists(folder() + "/f.txt"), 0);
    EXPECT_EQ(eng_file_delete(folder() + "/f.txt"), 0);
}

TEST_F(FilesTest, ChannelsReadLinesWithEitherLineEnd) {
    const std::string path = folder() + "/lines.txt";
    // Covers a CRLF end, a bare LF, an empty line and a last line with no end. The "\r" must not
    // show up in "one".
    spit(path, "one\r\ntwo\n\nlast");
    ASSERT_EQ(eng_file_open(1, path, 1), 1);
    std::vector<std::string> lines;
    std::string line;
    while (!eng_file_at_end(1)) {
        ASSERT_EQ(eng_file_read_line(1, line), 1);
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
    // A read at the end fails and also clears the caller's string, which still held "last" from
    // the loop.
    EXPECT_EQ(eng_file_read_line(1, line), 0);
    EXPECT_EQ(line, "");
    EXPECT_EQ(eng_file_close(1), 1);
    EXPECT_EQ(eng_file_close(1), 0);

    // An empty file is at its end at once: the blank-file check of the tables.
    spit(path, "");
    ASSERT_EQ(eng_file_open(1, path, 1), 1);
    EXPECT_EQ(eng_file_at_end(1), 1);
    eng_file_close(1);

    EXPECT_EQ(eng_file_open(1, folder() + "/none", 1), 0);
    EXPECT_EQ(eng_file_open(1, folder(), 1), 0) << "a folder is no file to read";
    // Channels 0 and 9 lie just outside the accepted range, whose ends 1 and 8 are both opened in
    // these tests. Mode 4 is likewise one past the modes 1 to 3.
    EXPECT_EQ(eng_file_open(0, path, 1), 0);
    EXPECT_EQ(eng_file_open(9, path, 1), 0);
    EXPECT_EQ(eng_file_open(2, path, 4), 0);
    // A channel that does not exist reports its end, so a loop like the one above stops at once.
    EXPECT_EQ(eng_file_at_end(9), 1);
    EXPECT_EQ(eng_file_read_line(-1, line), 0);
}

TEST_F(FilesTest, WriteTruncatesAndAppendAdds) {
    const std::string path = folder() + "/w.txt";
    spit(path, "old content");
    // Opening in mode 2 is enough to empty the file; nothing is written before the size is
    // checked.
    ASSERT_EQ(eng_file_open(8, path, 2), 1);
    eng_file_close(8);
    EXPECT_EQ(fs::file_size(path), 0u);
    ASSERT_EQ(eng_file_open(3, path, 3), 1);
    eng_file_close(3);
    EXPECT_TRUE(fs::exists(path));
    // Opening a channel again closes what it had open.
    ASSERT_EQ(eng_file_open(1, path, 1), 1);
    ASSERT_EQ(eng_file_open(1, path, 1), 1);
    eng_file_close(1);
}

TEST_F(FilesTest, WorkingFolderResolvesAgainstTheProgramsFolder) {
    const fs::path start = fs::current_path();
    // On Linux this link points at the running executable, so the expected folder does not depend
    // on where the tests were started.
    const fs::path exe_folder = fs::read_symlink("/proc/self/exe").parent_path();
    // Moves away first, so that "." cannot pass merely because the tests were started in the
    // program's own folder.
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(eng_set_working_dir("."), 1);
    EXPECT_EQ(fs::current_path(), exe_folder);

    // "./<name>" means the folder beside the program, not in the current one.
    const std::string name = "tovalen-wd-test-" + std::to_string(::getpid());
    fs::create_directory(exe_folder / name);
    EXPECT_EQ(eng_set_working_dir("./" + name), 1);
    EXPECT_EQ(fs::current_path(), exe_folder / name);
    // The reverse case: "only-here" exists in the current folder but not beside the program, so it
    // must not be found.
    ASSERT_EQ(eng_set_working_dir(folder()), 1);
    fs::create_directory("only-here");
    EXPECT_EQ(eng_set_working_dir("./only-here"), 0);
    fs::remove(exe_folder / name);

    ASSERT_EQ(eng_set_working_dir(folder()), 1);
    EXPECT_EQ(eng_set_working_dir("./no-such-folder-here"), 0);
    EXPECT_EQ(eng_set_working_dir(""), 0);
    EXPECT_EQ(fs::current_path(), fs::path(folder())) << "a failure leaves the current folder";
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(start);
}

TEST_F(FilesTest, PlatformNameAndOtherKeys) {
    EnvironmentGuard guard;
    ::unsetenv("TOVALEN_PLATFORM");
    EXPECT_EQ(eng_system_query(""), "WIN32");
    ::setenv("TOVALEN_PLATFORM", "IPHONE", 1);
    EXPECT_EQ(eng_system_query(""), "IPHONE");
    // Keys match exactly, including case: "documents" is unknown, while "DOCUMENTS" names a folder
    // in the next test.
    EXPECT_EQ(eng_system_query("PLATFORM"), "NO_DATA");
    EXPECT_EQ(eng_system_query("documents"), "NO_DATA");
    const std::string time = eng_system_query("TIME");
    // Only the shape can be checked, as the clock moves on. regex_match needs the whole text to
    // fit, so extra characters before or after it fail.
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << time;
}

TEST_F(FilesTest, DocumentsFolderChoices) {
    EnvironmentGuard guard;
    // Taken before the variable changes below, after which folder() would name something else.
    const std::string base = folder();
    const std::string home = base + "/home";
    fs::create_directories(home + "/.config");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // 1. The variable, with its final "/" taken off, created when missing.
    ::setenv("XDG_DOCUMENTS_DIR", (base + "/docs/deep/").c_str(), 1);
    EXPECT_EQ(eng_system_query("DOCUMENTS"), base + "/docs/deep");
    EXPECT_TRUE(fs::is_directory(base + "/docs/deep"));

    // 2. The user-dirs entry, $HOME expanded.
    ::setenv("XDG_DOCUMENTS_DIR", "", 1);
    // The wanted entry comes after a comment and another folder's entry, so both must be skipped.
    spit(home + "/.config/user-dirs.dirs",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    EXPECT_EQ(eng_system_query("DOCUMENTS"), home + "/Papiers");
    EXPECT_TRUE(fs::is_directory(home + "/Papiers"));

    // An absolute entry, read from XDG_CONFIG_HOME.
    fs::create_directories(base + "/cfg");
    spit(base + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + base + "/abs\"\n");
    ::setenv("XDG_CONFIG_HOME", (base + "/cfg").c_str(), 1);
    // The file under HOME still says Papiers, so this answer shows that XDG_CONFIG_HOME takes
    // precedence over $HOME/.config.
    EXPECT_EQ(eng_system_query("DOCUMENTS"), base + "/abs");
    ::unsetenv("XDG_CONFIG_HOME");

    // 3. An entry equal to the home folder means "turned off": $HOME/Documents.
    spit(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    // "$HOME/" expands to the home folder plus a slash and must still count as equal to it.
    EXPECT_EQ(eng_system_query("DOCUMENTS"), home + "/Documents");
    EXPECT_TRUE(fs::is_directory(home + "/Documents"));
    fs::remove(home + "/.config/user-dirs.dirs");
    // With no user-dirs file at all the answer is the same fallback.
    EXPECT_EQ(eng_system_query("DOCUMENTS"), home + "/Documents");

    // A relative folder would be made in the starting folder and then looked
    // for below the media folder: it counts as none, and so does a relative
    // user-dirs entry.
    const fs::path start = fs::current_path();
    // Starting from base makes a wrongly created relative folder land where the two checks at the
    // end of this step look for it.
    fs::current_path(base);
    ::setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);
    spit(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    EXPECT_EQ(eng_system_query("DOCUMENTS"), home + "/Papiers");
    spit(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Papiers\"\n");
    EXPECT_EQ(eng_system_query("DOCUMENTS"), home + "/Documents");
    fs::current_path(start);
    EXPECT_FALSE(fs::exists(base + "/relative")) << "nothing made in the starting folder";
    EXPECT_FALSE(fs::exists(base + "/Papiers"));

    // A folder that cannot be made is still named: saving there fails softly.
    spit(base + "/plainfile", "x");
    ::setenv("XDG_DOCUMENTS_DIR", (base + "/plainfile/sub").c_str(), 1);
    // A regular file stands where the parent folder would be, so creating "sub" fails whatever the
    // user's rights.
    EXPECT_EQ(eng_system_query("DOCUMENTS"), base + "/plainfile/sub");
}

TEST_F(FilesTest, ConnectRefusesInvalidHostsAndPortsWithoutTheDevice) {
    // The fake device answers a connect to this name with 5, the value the first call hands back.
    dev.reachable_hosts["hiscores.example"] = 5;
    EXPECT_EQ(eng_tcp_connect("hiscores.example", 80), 5);
    EXPECT_EQ(eng_tcp_connect("hiscores.example:80", 80), -1);
    EXPECT_EQ(eng_tcp_connect("", 80), -1);
    EXPECT_EQ(eng_tcp_connect("http://hiscores.example", 80), -1);
    EXPECT_EQ(eng_tcp_connect("hiscores.example", 0), -1);
    // 65536 is one past the largest 16-bit port number.
    EXPECT_EQ(eng_tcp_connect("hiscores.example", 65536), -1);
    // One entry, from the first call: the refused ones returned -1 without asking the device, even
    // where the host was the reachable one and just the port was bad.
    EXPECT_EQ(dev.connects, std::vector<std::string>{"hiscores.example"});
    eng_socket_close(5);
}

}  // namespace
