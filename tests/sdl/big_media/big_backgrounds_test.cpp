// Backgrounds far larger than the window, all at once, in the media folder
// beside the executable, as a player might drop them there. The game's own
// start-up loads what the decoded-picture budget holds and names on stderr
// each picture it leaves out; every background then draws at every sway and
// scroll as the visible parts of its seven copies give it (a picture left
// out as its colour alone), each copy reaching far past the window, and the
// title, the help pages and falling play run over them.
//
// These tests run from a folder of their own (the build puts them there), so
// the media folder they make beside themselves is not the one the other
// tests read.
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "game/game.h"
#include "game/globals.h"
#include "tests/sdl/scripted_device.h"
#include "tests/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

struct BigPicture {
    const char* file;
    int w, h;
};
// In the order the game loads them; back6.png to back15.png stay as shipped.
const BigPicture kBig[] = {{"back1.png", 4096, 1024},
                           {"back2.png", 2900, 2200},
                           {"back3.png", 1024, 4096},
                           {"back4.png", 3000, 3000},
                           {"back5.png", 4096, 4096}};
constexpr int kFirstBackgroundSlot = 6;  // back1.png; back15.png is slot 20

// The folder of the running test program, where the game looks for ./Media.
fs::path program_folder() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? fs::path(std::string(buf, size_t(n))).parent_path() : fs::path();
}

// A patterned picture without alpha, with holes of the game's magenta key.
Bytes big_background(int w, int h) {
    return png_bytes(
        w, h,
        [](int x, int y) {
            if ((x / 64 + y / 64) % 7 == 0) return Rgba{0xFF, 0x02, 0xFF, 255};
            return Rgba{std::uint8_t(x), std::uint8_t(y), std::uint8_t((x >> 8) * 16 + (y >> 8) * 5), 255};
        },
        false);
}

// The game's media with the big backgrounds in place of the first five:
// every other file a link to the generated one.
void make_media_folder(const fs::path& media) {
    fs::remove_all(media);
    fs::create_directories(media);
    std::set<std::string> replaced;
    for (const BigPicture& b : kBig) {
        write_bytes(media / b.file, big_background(b.w, b.h));
        replaced.insert(b.file);
    }
    for (const auto& entry : fs::directory_iterator(TOVALEN_MEDIA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!replaced.count(name)) fs::create_symlink(entry.path(), media / name);
    }
}

::testing::AssertionResult same_rgb(const std::vector<std::uint8_t>& got,
                                    const std::vector<std::uint8_t>& want) {
    int wrong = 0;
    size_t first = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); i += 4)
        if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2])
            if (wrong++ == 0) first = i;
    if (wrong == 0 && got.size() == want.size()) return ::testing::AssertionSuccess();
    const auto rgb = [](const std::vector<std::uint8_t>& px, size_t i) {
        return std::to_string(px[i]) + "," + std::to_string(px[i + 1]) + "," + std::to_string(px[i + 2]);
    };
    return ::testing::AssertionFailure()
           << wrong << " pixels differ, the first at (" << first / 4 % 480 << ", " << first / 4 / 480
           << "): " << rgb(got, first) << " drawn, " << rgb(want, first) << " expected";
}

// The pictures named as left out, each with the size the line gives.
std::map<std::string, std::int64_t> pictures_left_out(const std::string& said) {
    std::map<std::string, std::int64_t> out;
    std::istringstream lines(said);
    std::string line;
    const std::string head = "tovalen: picture ";
    while (std::getline(lines, line)) {
        if (line.rfind(head, 0) != 0 || line.find(" not loaded: ") == std::string::npos) continue;
        std::istringstream words(line.substr(head.size()));
        std::string file, x;
        char open = 0;
        std::int64_t w = 0, h = 0;
        words >> file >> open >> w >> x >> h;
        out[file] = w * h * 4;
    }
    return out;
}

// The scripted device that also notes where this frame's whole pictures
// went and at what blend, so that a test can draw them again its own way.
class NotingDevice : public ScriptedDevice {
public:
    struct Placed {
        int slot, x, y;
        double blend;
    };
    std::vector<Placed> placed;
    double blend_now = 0;

    void set_blend(double a) override {
        blend_now = a;
        ScriptedDevice::set_blend(a);
    }
    void draw_sprite(int slot, int x, int y) override {
        placed.push_back(Placed{slot, x, y, blend_now});
        ScriptedDevice::draw_sprite(slot, x, y);
    }
    void end_frame() override {
        placed.clear();
        ScriptedDevice::end_frame();
    }
};

class BigBackgroundsTest : public DeviceTest {
protected:
    std::unique_ptr<SdlDevice> make_device() override { return std::make_unique<NotingDevice>(); }
    NotingDevice& noting() { return static_cast<NotingDevice&>(dev()); }

    // The game's own start-up with the big backgrounds in its media folder;
    // `said` keeps what it wrote on stderr.
    void SetUp() override {
        DeviceTest::SetUp();
        media = program_folder() / "Media";
        ASSERT_FALSE(media.empty());
        ASSERT_NE(fs::canonical(media.parent_path()),
                  fs::canonical(fs::path(TOVALEN_MEDIA_DIR).parent_path()))
            << "this test must run from a folder of its own";
        make_media_folder(media);
        setenv("TOVALEN_PLATFORM", "WIN32", 1);
        setenv("XDG_DOCUMENTS_DIR", dir().c_str(), 1);
        size_global_arrays();
        ::testing::internal::CaptureStderr();
        run_game_startup();
        said = ::testing::internal::GetCapturedStderr();
        eng_set_texture_filter(1);
    }
    fs::path media;
    std::string said;

    // The frame the background should give: its colour, then each copy
    // placed this frame drawn by SDL from a small picture of just the part
    // of it inside the window, a draw that never reaches past the window.
    std::vector<std::uint8_t> expected_frame(const std::map<int, DecodedImage>& pictures) {
        SDL_Renderer* r = SDL_GetRenderer(dev().window());
        const SDL_Color c = colour_of(eng_int(g.background_colour), 255);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(r, nullptr);
        for (const NotingDevice::Placed& p : noting().placed) {
            if (!pictures.count(p.slot)) continue;
            const DecodedImage& pic = pictures.at(p.slot);
            const SDL_Rect whole{p.x, p.y, pic.width, pic.height}, window{0, 0, 480, 320};
            SDL_Rect shown;
            if (!SDL_IntersectRect(&whole, &window, &shown)) continue;
            std::vector<std::uint8_t> part(size_t(shown.w) * size_t(shown.h) * 4);
            for (int y = 0; y < shown.h; ++y)
                std::copy_n(
                    &pic.rgba[(size_t(shown.y - p.y + y) * size_t(pic.width) + size_t(shown.x - p.x)) * 4],
                    size_t(shown.w) * 4, &part[size_t(y) * size_t(shown.w) * 4]);
            SDL_Texture* t =
                SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, shown.w, shown.h);
            SDL_UpdateTexture(t, nullptr, part.data(), shown.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(t, opacity_of(p.blend));
            SDL_RenderCopy(r, t, nullptr, &shown);
            SDL_DestroyTexture(t);
        }
        return frame();
    }
};

// Each background is either loaded or named once as left out, and one is
// left out only when it would not fit even now.
TEST_F(BigBackgroundsTest, LoadWithinTheBudgetAndNameEachPictureLeftOut) {
    const std::int64_t held = dev().picture_bytes_held(), budget = dev().picture_budget;
    EXPECT_LE(held, budget);
    const std::map<std::string, std::int64_t> left_out = pictures_left_out(said);
    std::set<std::string> backgrounds;
    for (int n = 1; n <= 15; ++n) {
        const std::string file = "back" + std::to_string(n) + ".png";
        backgrounds.insert(file);
        const int slot = kFirstBackgroundSlot + n - 1;
        EXPECT_NE(dev().sprite_loaded(slot), left_out.count(file) == 1) << file << "\n" << said;
        if (left_out.count(file)) {
            EXPECT_GT(held + left_out.at(file), budget) << file;
        }
    }
    for (const auto& [file, share] : left_out) EXPECT_EQ(backgrounds.count(file), 1u) << file << " left out";
    size_t lines = 0;
    for (size_t at = said.find(" not loaded: "); at != std::string::npos;
         at = said.find(" not loaded: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, left_out.size()) << "each picture left out is named once\n" << said;
    EXPECT_TRUE(dev().sprite_loaded(kFirstBackgroundSlot)) << "4096 x 1024 fits the empty budget";
    EXPECT_EQ(left_out.count("back5.png"), 1u) << "4096 x 4096 is the whole budget by itself";
}

// Every background at the ends and the middle of its sway and scroll, pixel
// for pixel as its copies' visible parts give it (one left out leaves the
// plain colour); then the game itself over them.
TEST_F(BigBackgroundsTest, DrawPixelForPixelAtEverySwayAndScrollThroughTitleHelpAndPlay) {
    const std::int64_t held = dev().picture_bytes_held();
    std::map<int, DecodedImage> pictures;
    for (int n = 1; n <= 15; ++n) {
        const int slot = kFirstBackgroundSlot + n - 1;
        if (!dev().sprite_loaded(slot)) continue;
        DecodedImage& image = pictures[slot];
        ASSERT_TRUE(decode_png(read_bytes(media / ("back" + std::to_string(n) + ".png")), image));
        if (!image.has_alpha) apply_colour_key(image, 0xFF02FF);
    }
    NotingDevice& d = noting();
    for (int slot = kFirstBackgroundSlot; slot < kFirstBackgroundSlot + 15; ++slot) {
        g.background_sprite = slot;
        for (double degrees : {0.0, 90.0, 180.0, 270.0, 333.0})
            for (double y : {0.0, 107.0, 213.0, 320.0}) {
                d.now_ms = degrees * 45;    // the sway is 80 sin(ms / 45)
                g.background_y = y - 0.25;  // the title scrolls a quarter pixel a frame
                draw_background();
                const std::vector<std::uint8_t> drawn = frame();
                ASSERT_EQ(d.placed.size(), 7u);
                ASSERT_TRUE(same_rgb(drawn, expected_frame(pictures)))
                    << "slot " << slot << " (" << (pictures.count(slot) ? "loaded" : "left out") << "), sway "
                    << g.background_sway << ", scroll " << y;
                eng_end_frame();
            }
    }
    EXPECT_EQ(dev().picture_bytes_held(), held) << "drawing makes no picture count twice";

    // The game itself over them: the title, every help page (each turn
    // chooses a background anew), then START into falling play.
    struct Step {
        int frames;
        double x, y, left;
    };
    const Step script[] = {
        {30, 10, 10, 0},  {1, 240, 260, 1},   {55, 240, 260, 0},  // HELP
        {1, 460, 300, 1}, {8, 460, 300, 0},   {1, 460, 300, 1},  {8, 460, 300, 0},
        {1, 460, 300, 1}, {8, 460, 300, 0},   {1, 460, 300, 1},  {8, 460, 300, 0},
        {1, 460, 20, 1},  {40, 460, 20, 0},    // back to the title
        {1, 240, 190, 1}, {60, 240, 190, 0},   // START, GET READY
        {1, 240, 250, 1}, {240, 240, 250, 0},  // the fall, four seconds of play
    };
    std::set<double> shown;
    std::set<double> modes;
    for (const Step& step : script)
        for (int k = 0; k < step.frames; ++k) {
            d.pointer_x = step.x, d.pointer_y = step.y, d.pointer_left = step.left;
            d.now_ms += 1000.0 / 60;
            modes.insert(g.game_mode);
            shown.insert(g.background_sprite);
            main_loop_pass();
        }
    for (double mode : {MODE_TITLE, MODE_HELP, MODE_PLAY})
        EXPECT_EQ(modes.count(mode), 1u) << "mode " << mode << " never shown";
    EXPECT_EQ(game_state().started, 1) << "the gems never began to fall";
    EXPECT_GE(shown.size(), 4u) << "the backgrounds did not change with the pages";
    EXPECT_EQ(dev().picture_bytes_held(), held);
}

}  // namespace
}  // namespace sdltest
