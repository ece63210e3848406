// The local social-gaming substitute: each operation leaves one message with
// its kind and a display time of 500 drawings, and the service's key and
// secret are never shown, printed or saved.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

// Calls the social operations and reads what they leave in two places: the message, kind and timer
// in the global g, and dev.calls, the record of what reached the device. An operation fills only
// g; draw_social_message later turns that state into device calls and uses up the timer, so a
// check on drawing clears dev.calls first. The credentials test instead runs start-up, play and
// program end in one go, then searches each output for the two strings.
class SocialTest : public GameFixture {};

// The operation is stored as a function because the cases are built before a fixture exists; it
// runs inside the test body. The label becomes the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct MessageCase {
    const char* label;
    std::function<void()> call;
    const char* message;
    double kind;
};

class SocialMessageTest : public SocialTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SocialMessageTest, RecordsItsMessageKindAndTime) {
    const MessageCase& c = GetParam();
    // Old values that no case expects: an operation that added its time instead of setting it
    // would end at 517.
    g.social_message = "before";
    g.social_message_timer = 17;
    c.call();
    EXPECT_EQ(g.social_message, c.message);
    EXPECT_EQ(g.social_message_kind, c.kind);
    EXPECT_EQ(g.social_message_timer, 500);
    EXPECT_TRUE(dev.calls.empty()) << "nothing is drawn or played";
}

// An achievement id reaches the message as a number, so "004711" shows as 4711. A score's message
// holds the score alone, without the leaderboard id.
INSTANTIATE_TEST_SUITE_P(
    Operations, SocialMessageTest,
    ::testing::Values(
        MessageCase{"open", [] { social_open("key", "secret", "Tovalen", 1); }, "OPEN", 4},
        MessageCase{"dashboard", [] { social_open_dashboard(); }, "DASHBOARD", 1},
        MessageCase{"achievement_six_digits",
                    [] { social_unlock_achievement(eng_string_to_number("123456")); }, "ACHIEVEMENT ID: 123456", 3},
        MessageCase{"achievement_leading_zeros",
                    [] { social_unlock_achievement(eng_string_to_number("004711")); }, "ACHIEVEMENT ID: 4711", 3},
        MessageCase{"score_zero", [] { social_submit_score("100200", 0); }, "HIGHSCORE: 0", 2},
        MessageCase{"score", [] { social_submit_score("100200", 98765); }, "HIGHSCORE: 98765", 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SocialTest, MessageShowsForExactly500DrawingsAndTheNextReplacesIt) {
    social_open_dashboard();
    social_submit_score("", 12);
    EXPECT_EQ(g.social_message, "HIGHSCORE: 12");
    // The second operation replaced the first message and its timer before any drawing. These 499
    // drawings leave one of the 500, so the next still shows the message and the one after makes
    // no device call.
    for (int i = 0; i < 499; ++i) draw_social_message();
    dev.clear_calls();
    eng_set_blend(-0.85);
    draw_social_message();  // the 500th
    // The box must come before the text or it would cover it. The text starts 10 to the right of
    // and 10 below the box's corner at 160, 90.
    ASSERT_EQ(dev.calls.size(), 3u);
    EXPECT_EQ(dev.calls[0].op, "font");
    EXPECT_EQ(dev.calls[0].slot, 0);
    EXPECT_EQ(dev.calls[1].op, "fill_rect");
    EXPECT_EQ(dev.calls[1].x, 160);
    EXPECT_EQ(dev.calls[1].y, 90);
    EXPECT_EQ(dev.calls[1].w, 160);
    EXPECT_EQ(dev.calls[1].h, 40);
    EXPECT_EQ(dev.calls[1].colour, 0x008000);
    EXPECT_EQ(dev.calls[2].op, "text");
    EXPECT_EQ(dev.calls[2].text, "HIGHSCORE: 12");
    EXPECT_EQ(dev.calls[2].x, 170);
    EXPECT_EQ(dev.calls[2].y, 100);
    EXPECT_EQ(dev.calls[2].blend, -0.85) << "at the opacity in force";
    dev.clear_calls();
    draw_social_message();  // the 501st
    EXPECT_TRUE(dev.calls.empty());
    social_unlock_achievement(5);
    EXPECT_EQ(g.social_message_timer, 500);
}

TEST_F(SocialTest, StubsAnswerFixedValues) {
    EXPECT_EQ(social_stub_true(), 1);
    EXPECT_EQ(social_stub_false(), 0);
    g.social_message = "kept";
    social_update(10);
    EXPECT_EQ(g.social_message, "kept");
    EXPECT_TRUE(dev.calls.empty());
}

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The key and the secret are the service's credentials: whatever the game
// does with the substitute, from start-up to the program's end, they appear
// on no screen, in no output and in no saved file.
TEST_F(SocialTest, CredentialsNeverReachTheScreenTheOutputOrTheDisk) {
    const std::string key = "Q7KEYQ7KEYQ7KEYQ7KEY";
    const std::string secret = "Z9SECRETZ9SECRETZ9SECRETZ9SECRETZ9SECRETZ";
    ::setenv("TOVALEN_SOCIAL_KEY", key.c_str(), 1);
    ::setenv("TOVALEN_SOCIAL_SECRET", secret.c_str(), 1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The variables must be set and the capture running by now, since start-up copies the
    // credentials into g.
    size_global_arrays();
    run_game_startup();  // every call kept, from the splash on
    ::unsetenv("TOVALEN_SOCIAL_KEY");
    ::unsetenv("TOVALEN_SOCIAL_SECRET");
    EXPECT_EQ(g.social_message, "OPEN");
    social_open_dashboard();
    social_submit_score(g.leaderboard_id, 40);
    social_unlock_achievement(eng_string_to_number(g.streak_achievement_ids[0]));
    passes(5);
    draw_social_message();
    bool ended = false;
    // Here eng_terminate ends by throwing, so the test can go on; ended stays false without a
    // throw or with another exit code.
    try {
        eng_terminate();
    } catch (const ProgramEnded& end) {
        ended = end.exit_code == 0;
    }
    // Fetched after the program's end, so output written while ending is searched too.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_EQ(g.social_product_key, key) << "kept in memory for the service";
    EXPECT_EQ(g.social_product_secret, secret);

    for (const std::string& credential : {key, secret}) {
        EXPECT_EQ(out.find(credential), std::string::npos);
        EXPECT_EQ(err.find(credential), std::string::npos);
        EXPECT_EQ(g.social_message.find(credential), std::string::npos);
        for (const auto& c : dev.calls) EXPECT_EQ(c.text.find(credential), std::string::npos) << c.op;
        // Counted because an empty folder would pass the search without a single file being read.
        int files = 0;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(platform_profile().documents_folder)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            EXPECT_EQ(file_text(entry.path()).find(credential), std::string::npos) << entry.path();
        }
        EXPECT_GE(files, 1) << "the settings file was written";
    }
}

}  // namespace
