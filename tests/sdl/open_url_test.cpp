// Opening the web and store links: the address goes verbatim to the
// desktop's opener, only web addresses go at all, and the program then ends
// with exit code 0. A fake "xdg-open" first on PATH records what it is given.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

// The fake opener's folder. A death test's child runs the test again from its
// start, so the folder is kept in the environment for the child to reuse.
fs::path opener_folder() {
    if (const char* d = std::getenv("TOVALEN_TEST_OPENER_DIR")) return d;
    char pattern[] = "/tmp/tovalen-opener-XXXXXX";
    if (!mkdtemp(pattern)) return {};
    const fs::path folder = pattern;
    const fs::path log = folder / "opened.log";
    {
        std::ofstream script(folder / "xdg-open");
        script << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" << log.string() << "'\n";
    }
    chmod((folder / "xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv("TOVALEN_TEST_OPENER_DIR", folder.c_str(), 1);
    return folder;
}

// What the opener was given, after waiting up to `wait_s` for it to run.
std::string opened(double wait_s) {
    const fs::path log = opener_folder() / "opened.log";
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_s);
    while (!fs::exists(log) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the write finish
    const Bytes b = read_bytes(log);
    return std::string(b.begin(), b.end());
}

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_FALSE(opener_folder().empty());
        fs::remove(opener_folder() / "opened.log");
        eng_install_device(&device_);  // no window: opening a link needs none
    }
    void TearDown() override { eng_install_device(nullptr); }
    // Only the parent gets here: a child ends inside its death statement.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(opener_folder(), ec);
        unsetenv("TOVALEN_TEST_OPENER_DIR");
    }
    SdlDevice device_;
};

// One address per test: a death test's child reruns the test body up to its
// own death statement, and must not sit in the parent's wait.
class WebAddressTest : public OpenUrlTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WebAddressTest, ReachesTheOpenerVerbatimThenTheGameEnds) {
    const std::string url = GetParam();
    EXPECT_EXIT(eng_open_url_and_quit(url), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(opened(5), "[" + url + "]\n");
}

INSTANTIATE_TEST_SUITE_P(Links, WebAddressTest,
                         ::testing::Values("https://store.tovalen.invalid/tovalen-mobile?ref=1&x=%20y#top",
                                           "http://www.tovalen.invalid/"));

TEST_F(OpenUrlTest, OtherAddressesNeverReachTheOpener) {
    const std::string cases[] = {"file:///etc/passwd",
                                 "ftp://files.tovalen.invalid/",
                                 "javascript:alert(1)",
                                 "/usr/bin/xterm",
                                 "--help",
                                 "",
                                 " https://www.tovalen.invalid/",
                                 "https://www.tovalen.invalid/a b",
                                 "https://www.tovalen.invalid/\n--version",
                                 "https://www.tovalen.invalid/\x7f",
                                 std::string("https://www.tovalen.invalid/\0x", 30),
                                 "httpx://www.tovalen.invalid/"};
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        EXPECT_EXIT(eng_open_url_and_quit(url), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(opened(0.5), "");
}

}  // namespace
}  // namespace sdltest
