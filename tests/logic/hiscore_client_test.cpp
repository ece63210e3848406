// The hi-score server client on the recording fake device, with the reply
// files in the test's documents folder: the submission's path with the name
// and numbers encoded so no text can change the request, the notice drawn,
// the table download read by the load, and failed or refused downloads
// leaving an empty online file that loads as "NO_DATA".
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/text_files.h"

namespace {

namespace fs = std::filesystem;

// Canned replies are keyed by host and path joined with nothing between them, so this text serves
// both as the Server setting and as the front of those keys.
const std::string kHost = "scores.example";
const std::string kTablePath = "/hiscore/default.asp?get=1";

class HiScoreClientTest : public FakeDeviceTest {
protected:
    // The arrays are sized before set1() reaches into settings_sets, and setting_index is 1 so
    // that the set the tests change is the selected one.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
        g.setting_index = 1;
        setup_platform();
        set1().server = kHost;
        // Type 10 together with online_enabled makes a load read the online file; with type 0, or
        // with online features off, it reads the local one.
        set1().hiscore_type = 10;
        set1().start_pads = 2;
        set1().start_rows = 2;
        g.online_enabled = 1;
        game_state().server_reachable = 1;
    }
    SettingsSet& set1() { return g.settings_sets.at(1); }
    // The folder is looked up at each call, so a path follows a change of the profile. The name
    // has to bring its own leading slash.
    std::string docs(const std::string& name) const { return platform_profile().documents_folder + name; }
    std::string online_file() const { return docs("/tovalen_hiscores_online.ini"); }
    std::string upload_file() const { return docs("/tovalen_hiscores_upload.ini"); }
    // Goes straight to the submission with no ranking and no saving; the three game_state fields
    // are what the request is built from, so they are filled first.
    void submit(double score, const std::string& name, double level) {
        game_state().score = score;
        game_state().player_name = name;
        game_state().level = level;
        submit_online_score();
    }
    // Ten entries with scores 999 down to 990. Lines end in a bare LF while the game's own saves
    // use CRLF, so an equal file shows the download itself, not a table written again by the game.
    static std::string server_table() {
        std::string text;
        for (int n = 1; n <= 10; ++n)
            text += "[HiScore" + std::to_string(n) + "]\nScore=" + std::to_string(1000 - n) +
                    "\nLevel=9\nPad=3\n"
                    "Floor=4\nCreated=2026-03-04 05:06:07\nName=SRV" +
                    std::to_string(n) + "\n";
        return text;
    }
};

// Letters, digits and the signs - . _ ~ pass unchanged; other bytes become a percent sign and two
// upper-case hex digits. Encoding goes byte by byte, so the two bytes of an accented letter give
// %C3%A9, and a typed "&level=99" stays part of the name because it arrives as %26level%3D99.
TEST_F(HiScoreClientTest, SubmissionSendsTheResultWithEveryTextEncoded) {
    struct Case {
        const char* label;
        double score;
        std::string name;
        double level;
        std::string path;
    };
    const std::string base = "/hiscore/default.asp?add=1";
    // Numbers must not appear in exponent form: 1e21 is sent as a 1 with 21 zeros and 1e-8 as
    // 0.00000001. An empty name keeps its parameter, with nothing after the equals sign.
    const std::vector<Case> cases = {
        {"letters only", 57, "KIM", 3, base + "&score=57&name=KIM&level=3"},
        {"inner blank", 1234, "AB C", 12, base + "&score=1234&name=AB%20C&level=12"},
        {"empty name", 8, "", 1, base + "&score=8&name=&level=1"},
        {"unreserved signs pass", 1, "a-b.c_d~9", 1, base + "&score=1&name=a-b.c_d~9&level=1"},
        {"parameter and fragment signs", 1, "A&level=99#x", 1,
         base + "&score=1&name=A%26level%3D99%23x&level=1"},
        {"path signs", 1, "../../etc/x?", 1, base + "&score=1&name=..%2F..%2Fetc%2Fx%3F&level=1"},
        {"line break and control bytes", 1, "A\r\nHost: x\t", 1,
         base + "&score=1&name=A%0D%0AHost%3A%20x%09&level=1"},
        {"percent and high bytes", 1, "100%\xc3\xa9", 1, base + "&score=1&name=100%25%C3%A9&level=1"},
        {"fraction and negative numbers", 2.5, "N", -4, base + "&score=2.5&name=N&level=-4"},
        {"numbers in plain digits, however large or small", 1e21, "N", 1e-8,
         base + "&score=1000000000000000000000&name=N&level=0.00000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each case, so that index 0 below is this case's own request.
        dev.http_requests.clear();
        submit(c.score, c.name, c.level);
        ASSERT_EQ(dev.http_requests.size(), 1u);
        EXPECT_EQ(dev.http_requests[0].host, kHost);
        EXPECT_EQ(dev.http_requests[0].path, c.path);
        EXPECT_EQ(dev.http_requests[0].port, 80);
        EXPECT_EQ(dev.http_requests[0].file, upload_file());
    }
}

// The reply goes to the upload file, apart from the online table file, so an answer to a
// submission cannot replace the downloaded table.
TEST_F(HiScoreClientTest, SubmissionShowsItsNoticeAndKeepsTheReply) {
    const std::string path = "/hiscore/default.asp?add=1&score=57&name=KIM&level=3";
    dev.http_replies[kHost + path] = "[Result]\r\nRank=4\r\n";
    submit(57, "KIM", 3);
    // The lookup returns each draw of this text; the filter on position keeps the one at 40,140,
    // which must occur exactly once.
    const auto drawn = dev.texts("SUBMITTING...");
    std::vector<FakeCall> notice;
    for (const FakeCall& c : drawn)
        if (c.x == 40 && c.y == 140) notice.push_back(c);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].font, 2);
    EXPECT_EQ(dev.frames_ended, 0) << "drawn into the frame of the request, not shown before it";
    EXPECT_EQ(slurp(upload_file()), "[Result]\r\nRank=4\r\n");
}

// The result of 77 beats the default table's best score of 10 and becomes entry 1. The typed
// letters J, O, blank, E lose their trailing blanks, giving "JO E" in the table and JO%20E in the
// request.
TEST_F(HiScoreClientTest, CommitSavesTheTableBeforeItSubmits) {
    reset_hiscores();
    game_state().score = 77;
    game_state().level = 5;
    const char* letters[] = {"J", "O", " ", "E", " ", " ", " ", " ", " ", " "};
    // name_letters counts from 1 and the C array from 0, hence the shift by one.
    for (int n = 1; n <= 10; ++n) g.name_letters.at(n) = letters[n - 1];
    commit_hiscore_name();
    ASSERT_EQ(dev.http_requests.size(), 1u);
    EXPECT_EQ(dev.http_requests[0].path, "/hiscore/default.asp?add=1&score=77&name=JO%20E&level=5");
    // The table reached the disk no later than the request.
    EXPECT_NE(slurp(online_file()).find("Score=77\r\nLevel=5\r\nPad=2\r\nFloor=2\r\n"), std::string::npos);
    // The count below stays at 1, the request of the first commit, because this second commit must
    // add none.
    g.online_enabled = 0;
    game_state().score = 60;
    commit_hiscore_name();
    EXPECT_EQ(dev.http_requests.size(), 1u) << "no submission while online features are off";
}

TEST_F(HiScoreClientTest, LoadReadsTheDownloadedTable) {
    dev.http_replies[kHost + kTablePath] = server_table();
    // A local file is put in place so that the load does not make a default table first. Its score
    // of 1 would show up in entry 1 if the wrong file were read.
    spit(docs("/tovalen_hiscores_local.ini"), "[HiScore1]\r\nScore=1\r\n");
    load_hiscores();
    ASSERT_EQ(dev.http_requests.size(), 1u);
    EXPECT_EQ(dev.http_requests[0].file, online_file());
    EXPECT_EQ(slurp(online_file()), server_table());
    // Floor=4 in the file arrives as start_rows, so a swap with Pad=3 would be noticed.
    for (int n = 1; n <= 10; ++n) {
        const HiScoreEntry& e = g.hiscores.at(n);
        EXPECT_EQ(e.score, 1000 - n);
        EXPECT_EQ(e.player_name, "SRV" + std::to_string(n));
        EXPECT_EQ(e.start_rows, 4);
    }
}

// With no local file yet, the load first puts the defaults into the online
// file and then downloads: the server's table is what it shows.
TEST_F(HiScoreClientTest, FirstLoadShowsTheDownloadNotTheDefaults) {
    // The default table's first name is "RANK 1", so "SRV1" can come only from the reply. The file
    // must also equal the reply exactly: defaults written earlier may not come back over it.
    dev.http_replies[kHost + kTablePath] = server_table();
    load_hiscores();
    EXPECT_EQ(g.hiscores.at(1).player_name, "SRV1");
    EXPECT_EQ(slurp(online_file()), server_table());
}

// A download needs type 10, a reachable server and online features all at once. The file choice
// ignores reachability: the second row reads the online file left by an earlier download.
TEST_F(HiScoreClientTest, WhenTheLoadDownloadsAndWhichFileItReads) {
    struct Case {
        const char* label;
        double type, reachable, online;
        bool downloads;
        const char* first_name;  // entry 1 after the load
    };
    const Case cases[] = {
        {"online, reachable", 10, 1, 1, true, "SRV1"},
        {"online, unreachable: last download", 10, 0, 1, false, "OLD"},
        {"online features off: local file", 10, 1, 0, false, "LOCAL"},
        {"local type", 0, 1, 1, false, "LOCAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the configuration kept in memory from the case before, so the load has to read the
        // files written just below.
        eng_config_discard();
        dev.http_requests.clear();
        dev.http_replies[kHost + kTablePath] = server_table();
        spit(docs("/tovalen_hiscores_local.ini"), "[HiScore1]\r\nName=LOCAL\r\n");
        spit(online_file(), "[HiScore1]\r\nName=OLD\r\n");
        set1().hiscore_type = c.type;
        game_state().server_reachable = c.reachable;
        g.online_enabled = c.online;
        load_hiscores();
        EXPECT_EQ(dev.http_requests.size(), c.downloads ? 1u : 0u);
        EXPECT_EQ(g.hiscores.at(1).player_name, c.first_name);
    }
}

TEST_F(HiScoreClientTest, FailedDownloadEmptiesTheOnlineFile) {
    struct Case {
        const char* label;
        std::string server;
        size_t requests;  // that reach the device
    };
    // A blank or a colon in the host stops the request before it reaches the device, so the count
    // is 0. "NO_DATA" has the form of a host name, so it is sent and then fails for want of a
    // reply.
    const Case cases[] = {
        {"server without an answer", "gone.example", 1},
        {"host that is no host name", "not a host", 0},
        {"missing Server key: the resolver finds no such host", "NO_DATA", 1},
        {"host with a port", "scores.example:80", 0},
    };
    // The local name must never appear: a failed download does not fall back to the local file.
    spit(docs("/tovalen_hiscores_local.ini"), "[HiScore1]\r\nName=LOCAL\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dev.http_requests.clear();
        set1().server = c.server;
        // Old content is planted for each case, so an empty file afterwards proves that the
        // failure cleared it and that a stale table is not shown as current.
        spit(online_file(), "[HiScore1]\r\nScore=5\r\nName=OLD\r\n");
        load_hiscores();
        EXPECT_EQ(dev.http_requests.size(), c.requests);
        EXPECT_TRUE(fs::exists(online_file()));
        EXPECT_EQ(slurp(online_file()), "");
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(g.hiscores.at(n).score, 0);
            EXPECT_EQ(g.hiscores.at(n).player_name, "NO_DATA");
        }
    }
}

// With the documents folder gone no reply can be kept, but the download and
// the submission still reach the server: a committed result is not lost to it.
TEST_F(HiScoreClientTest, MissingDocumentsFolderStillSendsBothRequests) {
    const std::string gone = platform_profile().documents_folder + "/gone";
    // Changed in the profile before the load, so both requests find no folder for their reply. The
    // folder must not be created on the way either, as the last check shows.
    platform_profile().documents_folder = gone;
    const std::string submission = "/hiscore/default.asp?add=1&score=57&name=KIM&level=3";
    dev.http_replies[kHost + kTablePath] = server_table();
    dev.http_replies[kHost + submission] = "[Result]\r\nRank=4\r\n";
    load_hiscores();
    game_state().score = 57;
    game_state().level = 3;
    const char* letters[] = {"K", "I", "M", " ", " ", " ", " ", " ", " ", " "};
    for (int n = 1; n <= 10; ++n) g.name_letters.at(n) = letters[n - 1];
    commit_hiscore_name();
    // The order is fixed: the load's table download comes first, then the submission made by the
    // commit.
    ASSERT_EQ(dev.http_requests.size(), 2u);
    EXPECT_EQ(dev.http_requests[0].path, kTablePath);
    EXPECT_EQ(dev.http_requests[1].path, submission);
    for (const auto& r : dev.http_requests) {
        EXPECT_EQ(r.host, kHost);
        EXPECT_EQ(r.file, "") << "nowhere to keep the reply";
    }
    EXPECT_FALSE(fs::exists(gone));
}

// The first call has no entry for the host and gives 0; the second connects and gives 1. Both
// attempts are recorded in connects, and open_sockets back at 0 shows that the successful one was
// closed again.
TEST_F(HiScoreClientTest, ReachabilityTestClosesWhatItOpens) {
    EXPECT_EQ(is_server_reachable(), 0);
    dev.reachable_hosts[kHost] = 7;
    EXPECT_EQ(is_server_reachable(), 1);
    EXPECT_EQ(dev.open_sockets, 0);
    EXPECT_EQ(dev.connects, (std::vector<std::string>{kHost, kHost}));
}

}  // namespace
