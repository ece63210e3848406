// Start-up: project settings, array sizes, the platform profiles and the
// order of the start-up sequence up to the title screen.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/game_fixture.h"

namespace {

// Runs start-up in its separate steps and as a whole, then compares the globals in g, the platform
// profile and the device's call record with fixed values. The arrays are sized before
// setup_platform or run_game_startup is called, and a test that starts the game again in the same
// process calls reset_globals first, so nothing is carried over in memory. Environment variables
// supply the platform name and the social credentials, so they are set before the step that reads
// them.
class StartupTest : public GameFixture {
protected:
    void start_game_frames(int n) { passes(n); }
};

TEST_F(StartupTest, ProjectSettingsDescribeTheDesktopWindow) {
    // These settings are kept by the engine and not in g, so this step works before any array has
    // been sized.
    set_project_settings();
    const EngineProjectSettings& s = eng_project_settings();
    EXPECT_EQ(s.client_width, 480);
    EXPECT_EQ(s.client_height, 320);
    EXPECT_EQ(s.frame_rate, 60);
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(s.multisampling, 0);
    EXPECT_EQ(s.debug_output, 0);
    EXPECT_EQ(s.directinput_mouse, 1);
    EXPECT_EQ(s.window_title, "Tovalen");
}

TEST_F(StartupTest, ArraysAreSizedWithFreshElementsAndTheirCapacityBlocks) {
    size_global_arrays();
    struct Row {
        const char* name;
        EngineInt size, capacity;
    };
    const Row rows[] = {
        {"name_letters", g.name_letters.extent(0), g.name_letters.capacity()},
        {"drop_order", g.drop_order.extent(0), g.drop_order.capacity()},
        {"hiscores", g.hiscores.extent(0), g.hiscores.capacity()},
        {"assets", g.assets.extent(0), g.assets.capacity()},
        {"spare_list", g.spare_list.extent(0), g.spare_list.capacity()},
        {"pointers", g.pointers.extent(0), g.pointers.capacity()},
        {"platform", g.platform.extent(0), g.platform.capacity()},
        {"gems", g.gems.extent(0), g.gems.capacity()},
        {"powerups", g.powerups.extent(0), g.powerups.capacity()},
        {"game", g.game.extent(0), g.game.capacity()},
        {"settings_sets", g.settings_sets.extent(0), g.settings_sets.capacity()},
    };
    // Both lists follow the order of rows, and the loop below runs to their common length of 11: a
    // new array needs an entry in all three and a higher bound.
    const EngineInt sizes[] = {50, 26, 12, 99, 10, 5, 1, 175, 50, 1, 2};
    // Space is taken in whole blocks, and the block is not the same for every array: 175 gems take
    // 192, which is 3 x 64, and 99 assets take 128, while two settings sets still take a full 64
    // and the single game element takes 8.
    const EngineInt capacities[] = {64, 32, 64, 128, 64, 64, 8, 192, 64, 8, 64};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(rows[i].size, sizes[i]) << rows[i].name;
        EXPECT_EQ(rows[i].capacity, capacities[i]) << rows[i].name;
    }
    EXPECT_EQ(g.gems.dimensions(), 1);
    // Index 174 is the last of the 175 gems, so the fresh state is checked at the far end of the
    // array.
    EXPECT_EQ(g.gems.at(174).state, 0);
    EXPECT_EQ(g.settings_sets.at(1).server, "");
}

// One platform name and what setup_platform must leave for it. The results land in three places:
// catch_without_press in g, cursor_visible and frame_rate in the device, the rest in the profile.
// An empty media means that the profile names no folder and the current folder must stay.
struct ProfileCase {
    const char* platform;
    double width, height, fullscreen, x_offset, catch_without_press;
    int cursor_visible, frame_rate;  // frame_rate -1: not set
    const char* media;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// ProfileCase. A failing case is then shown by its platform name and not as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.platform;
}

class ProfileTest : public GameFixture, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTest, FillsTheProfileOfItsPlatform) {
    const ProfileCase& c = GetParam();
    ::setenv("TOVALEN_PLATFORM", c.platform, 1);
    size_global_arrays();
    // No platform asks for a rate of -1, so finding it again after the set-up means the rate was
    // never set.
    dev.frame_rate = -1;
    // The media folder becomes the current folder, found beside the program
    // whatever folder it was started from; with no media folder the current
    // folder stays.
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path("/");
    setup_platform();
    const std::filesystem::path now_in = std::filesystem::current_path();
    // Put back before the first check, because the current folder belongs to the whole process and
    // a later test would otherwise start from another one.
    std::filesystem::current_path(started_in);
    const std::filesystem::path media =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Media";
    // A build without a Media folder beside the program passes too, as long as the current folder
    // is still the root. The path is made canonical because the current folder is reported with
    // its links resolved.
    if (*c.media != 0 && std::filesystem::is_directory(media))
        EXPECT_EQ(now_in, std::filesystem::canonical(media));
    else
        EXPECT_EQ(now_in, std::filesystem::path("/"));
    const PlatformProfile& p = platform_profile();
    EXPECT_EQ(p.platform_name, c.platform);
    EXPECT_EQ(p.screen_width, c.width);
    EXPECT_EQ(p.screen_height, c.height);
    EXPECT_EQ(p.fullscreen, c.fullscreen);
    EXPECT_EQ(p.pointer_x_offset, c.x_offset);
    EXPECT_EQ(g.catch_without_press, c.catch_without_press);
    EXPECT_EQ(dev.cursor_visible, c.cursor_visible);
    EXPECT_EQ(dev.frame_rate, c.frame_rate);
    EXPECT_EQ(p.media_folder, c.media);
    EXPECT_EQ(p.documents_folder, std::getenv("XDG_DOCUMENTS_DIR"));
    // The set-up loads no assets; the count rises to 72 only in the full start-up.
    EXPECT_EQ(p.asset_count, 0);
}

// The platform name is matched by exact case: "win32" gets the same zeros and unset frame rate as
// the unlisted "LINUX". The index is added to each test name, as in WIN320 and win325.
INSTANTIATE_TEST_SUITE_P(
    Platforms, ProfileTest,
    ::testing::Values(ProfileCase{"WIN32", 480, 320, 0, 0, 1, 1, 60, "./Media"},
                      ProfileCase{"MACOSX", 480, 320, 0, 0, 0, 1, -1, "./Media"},
                      ProfileCase{"WINCE", 320, 240, 1, 0, 0, 0, -1, "./Media"},
                      ProfileCase{"IPHONE", 480, 320, 1, 319, 0, 0, -1, "./Media"},
                      ProfileCase{"LINUX", 0, 0, 0, 0, 0, 0, -1, ""},
                      ProfileCase{"win32", 0, 0, 0, 0, 0, 0, -1, ""}),
    [](const auto& info) { return std::string(info.param.platform) + std::to_string(info.index); });

TEST_F(StartupTest, SequenceShowsTheSplashThenReadsSettingsAndOpensTheTitle) {
    size_global_arrays();
    run_game_startup();

    EXPECT_EQ(g.setting_index, 1);
    EXPECT_EQ(g.online_enabled, 0);
    EXPECT_EQ(dev.display_w, 480);
    EXPECT_EQ(dev.display_h, 320);
    EXPECT_EQ(dev.display_fullscreen, 0);

    // The splash: loaded from the archive into sprite 39 and presented in the
    // first frame, before anything else is loaded or played.
    ASSERT_GE(dev.calls.size(), 4u);
    EXPECT_EQ(dev.calls[0].op, "archives");
    EXPECT_EQ(dev.calls[0].text, "png.sbx|");
    EXPECT_EQ(dev.calls[1].op, "load_sprite");
    EXPECT_EQ(dev.calls[1].text, "splash1.png");
    EXPECT_EQ(dev.calls[1].slot, 39);
    EXPECT_EQ(dev.calls[2].text, "|");
    EXPECT_EQ(dev.calls[3].op, "sprite");
    EXPECT_EQ(dev.calls[3].slot, 39);
    EXPECT_EQ(dev.calls[3].frame, 0);
    EXPECT_EQ(dev.calls[3].x, 0);
    EXPECT_EQ(dev.calls[3].y, 0);
    EXPECT_EQ(dev.calls[3].blend, 0);  // the engine's opaque start

    // Then, still in frame 1: the music, the social picture under colour key
    // 0, and the assets from frame 1 on.
    auto index_of = [&](const std::string& op, const std::string& text) {
        // Gives the first match in call order, so comparing two results compares their times. An
        // empty text matches any call of that op, and -1 means there is none.
        for (size_t i = 0; i < dev.calls.size(); ++i)
            if (dev.calls[i].op == op && (text.empty() || dev.calls[i].text == text)) return static_cast<long>(i);
        return -1L;
    };
    const long music = index_of("music_play", "");
    const long social_picture = index_of("load_sprite", "socialmenu.png");
    const long first_font = index_of("load_font", "");
    // A -1 must stop the test here, before it is used as an index. The font needs no such stop,
    // since -1 would fail the comparison with the picture below.
    ASSERT_GE(music, 0);
    ASSERT_GE(social_picture, 0);
    EXPECT_LT(music, social_picture);
    EXPECT_LT(social_picture, first_font);
    EXPECT_EQ(dev.calls[social_picture].slot, 43);
    EXPECT_EQ(dev.calls[social_picture - 1].op, "color_key");
    EXPECT_EQ(dev.calls[social_picture - 1].value, 0);
    // The splash was drawn in frame 0, so a music call in frame 1 shows that a frame had passed
    // before the sound began.
    EXPECT_EQ(dev.calls[music].frame, 1);

    EXPECT_EQ(g.social_message, "OPEN");
    EXPECT_EQ(g.social_message_kind, 4);
    EXPECT_EQ(platform_profile().asset_count, 72);
    EXPECT_TRUE(std::filesystem::exists(platform_profile().documents_folder + "/tovalen.ini"));

    // The title screen: mode 0 and its six-row grid from the settings read.
    EXPECT_EQ(g.game_mode, 0);
    EXPECT_EQ(game_state().rows, 6);
    // Six rows of 25 gems make 150, within the 175 the array holds. The level lies one below the
    // start level, so the default 5 gives 4.
    EXPECT_EQ(game_state().gem_count, 150);
    EXPECT_EQ(game_state().level, active_settings().start_level - 1);
    EXPECT_NE(g.background_colour_index, 0);
    // Fields no Part assigns stay fresh.
    EXPECT_EQ(game_state().powerup_slot, 0);
    EXPECT_EQ(g.settings_sets.at(0).server, "");
}

TEST_F(StartupTest, FirstBackgroundIsNeverColourZero) {
    // The first colour depends on the random numbers, so one run could miss zero by luck. Each
    // seed gets a complete start-up from reset globals, and the generator is seeded before that
    // start-up draws from it.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        reset_globals();
        dev.rng.seed(seed);
        size_global_arrays();
        run_game_startup();
        EXPECT_NE(g.background_colour_index, 0) << "seed " << seed;
    }
}

TEST_F(StartupTest, StartupKeepsTheSavedFilesOfThePreviousRun) {
    size_global_arrays();
    // Run here only to learn the documents folder, where the files are then placed as an earlier
    // run would have left them.
    setup_platform();
    const std::string docs = platform_profile().documents_folder;
    const char* const kept[] = {"/tovalen_hiscores_local.ini", "/tovalen_hiscores_online.ini",
                                "/tovalen_hiscores_upload.ini", "/tovalen_version.txt"};
    for (const char* name : kept) std::ofstream(docs + name) << "[x]\r\nkeep=1\r\n";
    std::ofstream(docs + "/tovalen.ini") << "[Setting1]\r\nLevel=42\r\n";
    // Clears what the first set-up left in memory, so the level checked below can come only from
    // the file. The folder's path was copied and outlasts the reset.
    reset_globals();
    size_global_arrays();
    run_game_startup();
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(docs + name)) << name;
    // 42 and not the default 5 shows that an existing file is read and not replaced by the
    // defaults of a first run.
    EXPECT_EQ(active_settings().start_level, 42);
    EXPECT_EQ(game_state().level, 41);  // the title's game is built from them
}

TEST_F(StartupTest, SocialCredentialsComeFromTheEnvironmentAndGoNowhere) {
    const std::string key = "K3YK3YK3YK3YK3YK3YK3";
    const std::string secret = "S3CR3TS3CR3TS3CR3TS3CR3TS3CR3TS3CR3TS3CR";
    ::setenv("TOVALEN_SOCIAL_KEY", key.c_str(), 1);
    ::setenv("TOVALEN_SOCIAL_SECRET", secret.c_str(), 1);
    size_global_arrays();
    run_game_startup();
    start_game_frames(3);
    ::unsetenv("TOVALEN_SOCIAL_KEY");
    ::unsetenv("TOVALEN_SOCIAL_SECRET");

    EXPECT_EQ(g.social_product_key, key);
    EXPECT_EQ(g.social_product_secret, secret);
    EXPECT_EQ(g.product_title, "Tovalen");
    for (const auto& c : dev.calls) {
        EXPECT_EQ(c.text.find(key), std::string::npos) << c.op;
        EXPECT_EQ(c.text.find(secret), std::string::npos) << c.op;
    }
    // Brings settings still held in memory to the disk, so the search below sees everything that
    // would be saved.
    eng_config_flush();
    for (const auto& entry : std::filesystem::directory_iterator(platform_profile().documents_folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(key), std::string::npos) << entry.path();
        EXPECT_EQ(text.str().find(secret), std::string::npos) << entry.path();
    }
}

TEST_F(StartupTest, SocialCredentialsAreEmptyWhenUnsetAndIdsAreSixDigitNumbers) {
    ::unsetenv("TOVALEN_SOCIAL_KEY");
    ::unsetenv("TOVALEN_SOCIAL_SECRET");
    size_global_arrays();
    run_game_startup();
    // An unset variable becomes an empty string, and start-up still runs to its end.
    EXPECT_EQ(g.social_product_key, "");
    EXPECT_EQ(g.social_product_secret, "");
    // The length and the digits are both needed: the length refuses an empty id, the digits refuse
    // a sign, a space or a point. Leading zeros pass, as in "004711".
    auto six_digits = [](const std::string& s) {
        return s.size() == 6 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    EXPECT_TRUE(six_digits(g.leaderboard_id)) << g.leaderboard_id;
    for (const auto& id : g.streak_achievement_ids) EXPECT_TRUE(six_digits(id)) << id;
}

}  // namespace
