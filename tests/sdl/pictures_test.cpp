// Pictures on the real device: the generated media decode, the picture
// archive is searched after plain files, and a broken file leaves its slot
// empty so that drawing it draws nothing.
#include "sdl_fixture.h"

namespace sdltest {
namespace {

const fs::path kMedia = TOVALEN_MEDIA_DIR;
constexpr int kGrey = bgr(100, 100, 100);

class PicturesTest : public DeviceTest {
protected:
    void backdrop() {
        dev().set_blend(0);
        dev().fill_rect(0, 0, 480, 320, kGrey);
    }
    // Draws slot at (0, 0) over grey and gives the pixel at (2, 2).
    int drawn_colour(int slot) {
        backdrop();
        dev().draw_sprite(slot, 0, 0);
        return pixel(2, 2);
    }
};

TEST_F(PicturesTest, EveryGeneratedPictureDecodes) {
    ASSERT_TRUE(fs::is_directory(kMedia)) << kMedia;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kMedia)) {
        if (entry.path().extension() != ".png") continue;
        DecodedImage image;
        EXPECT_TRUE(decode_png(read_bytes(entry.path()), image)) << entry.path();
        EXPECT_GT(image.width, 0) << entry.path();
        EXPECT_EQ(image.rgba.size(), size_t(image.width) * size_t(image.height) * 4) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 20);
}

// The splash exists only inside "png.sbx": it loads while the archive is
// selected and not otherwise.
TEST_F(PicturesTest, SplashIsFoundThroughTheArchive) {
    ASSERT_FALSE(fs::exists(kMedia / "splash1.png"));
    fs::current_path(kMedia);
    dev().select_archives("png.sbx", "");
    dev().load_sprite("splash1.png", 39);
    EXPECT_TRUE(dev().sprite_loaded(39));
    dev().select_archives("", "");
    dev().load_sprite("splash1.png", 40);
    EXPECT_FALSE(dev().sprite_loaded(40));
}

TEST_F(PicturesTest, PlainFileWinsOverTheArchive) {
    write_bytes("pic.png", solid_png(8, 8, Rgba{255, 0, 0, 255}));
    write_bytes("pack.sbx", stored_zip({{"pic.png", solid_png(8, 8, Rgba{0, 255, 0, 255})},
                                        {"only.png", solid_png(8, 8, Rgba{0, 0, 255, 255})},
                                        {"sub/deep.png", solid_png(8, 8, Rgba{255, 255, 0, 255})}}));
    dev().select_archives("pack.sbx", "");
    dev().load_sprite("pic.png", 1);
    dev().load_sprite("only.png", 2);
    dev().load_sprite("./sub/deep.png", 3);
    EXPECT_EQ(drawn_colour(1), bgr(255, 0, 0));
    EXPECT_EQ(drawn_colour(2), bgr(0, 0, 255));
    EXPECT_EQ(drawn_colour(3), bgr(255, 255, 0));

    // Unselected, the archive is not searched.
    dev().select_archives("", "");
    dev().load_sprite("only.png", 2);
    EXPECT_FALSE(dev().sprite_loaded(2));
}

// A valid PNG whose header claims another size (its CRC made right again).
Bytes with_size(Bytes png, std::uint32_t w, std::uint32_t h) {
    for (int k = 0; k < 4; ++k) {
        png[16 + k] = std::uint8_t(w >> (24 - 8 * k));
        png[20 + k] = std::uint8_t(h >> (24 - 8 * k));
    }
    const std::uint32_t crc = crc32_of(&png[12], 17);  // "IHDR" and its 13 bytes
    for (int k = 0; k < 4; ++k) png[29 + k] = std::uint8_t(crc >> (24 - 8 * k));
    return png;
}

TEST_F(PicturesTest, BrokenPictureLeavesAnEmptySlot) {
    const Bytes good = png_bytes(16, 16, [](int x, int y) {
        return Rgba{uint8_t(x * 16), uint8_t(y * 16), 77, 255};
    });
    Bytes corrupt = good;
    for (size_t i = 60; i < corrupt.size() - 12; i += 7) corrupt[i] ^= 0x5A;  // inside the pixel data
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"corrupt", corrupt},
        {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"header 60000 x 60000", with_size(good, 60000, 60000)},
        {"header 8192 x 8192", with_size(good, 8192, 8192)},
        {"header 0 x 16", with_size(good, 0, 16)},
    };
    write_bytes("good.png", good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev().load_sprite("good.png", 7);
        ASSERT_EQ(drawn_colour(7), bgr(32, 32, 77));
        write_bytes("bad.png", c.bytes);
        dev().load_sprite("bad.png", 7);  // replaces what the slot held
        EXPECT_FALSE(dev().sprite_loaded(7));
        EXPECT_EQ(drawn_colour(7), kGrey);
        dev().draw_sprite_frame_rotated(7, 0, 0, 0, 30, 2);
        dev().draw_sprite_stretched(7, 0, 0, 40, 40);
        EXPECT_EQ(pixel(2, 2), kGrey);

        DecodedImage image;
        EXPECT_FALSE(decode_png(c.bytes, image));
    }
    // A missing file, and a font from a broken file falls back to the
    // built-in font rather than an empty slot.
    dev().load_sprite("missing.png", 8);
    EXPECT_FALSE(dev().sprite_loaded(8));
    dev().load_font("bad.png", 3);
    int cw = 0, ch = 0;
    ASSERT_TRUE(dev().font_cell(3, cw, ch));
    EXPECT_EQ(cw, kBuiltinFontCell);
}

// Pictures share a budget of decoded memory: one that would pass it is
// refused from its header alone, with a line naming it, and leaves its slot
// empty; a slot loaded again, or emptied by a broken file, gives its share
// back.
TEST_F(PicturesTest, PicturesPastTheBudgetLeaveTheirSlotsEmpty) {
    const std::int64_t share = 64 * 64 * 4;
    dev().picture_budget = dev().picture_bytes_held() + 3 * share;  // the built-in font is held already
    write_bytes("red.png", solid_png(64, 64, Rgba{255, 0, 0, 255}));
    write_bytes("green.png", solid_png(64, 64, Rgba{0, 255, 0, 255}));
    const Bytes big = solid_png(256, 256, Rgba{0, 0, 255, 255});
    write_bytes("big_cut.png", Bytes(big.begin(), big.end() - 20));
    write_bytes("bad.png", {'n', 'o'});

    auto load = [&](const char* file, int slot) {
        ::testing::internal::CaptureStderr();
        dev().load_sprite(file, slot);
        return ::testing::internal::GetCapturedStderr();
    };
    for (int slot : {1, 2, 3}) EXPECT_EQ(load("red.png", slot), "") << slot;
    const std::int64_t full = dev().picture_bytes_held();
    EXPECT_EQ(full, dev().picture_budget);

    // The fourth is refused, with one line naming it.
    const std::string said = load("green.png", 4);
    EXPECT_EQ(said.rfind("tovalen: picture green.png (64 x 64) not loaded", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(dev().sprite_loaded(4));
    EXPECT_EQ(drawn_colour(4), kGrey);

    // So is a file whose pixel data is cut short: its header is enough, and
    // the budget never waits for the decoding (with room to spare, the same
    // file fails silently, as the broken file it is).
    EXPECT_NE(load("big_cut.png", 4).find("big_cut.png (256 x 256) not loaded"), std::string::npos);
    dev().picture_budget += 100 * share;
    EXPECT_EQ(load("big_cut.png", 4), "");
    EXPECT_FALSE(dev().sprite_loaded(4));
    dev().picture_budget -= 100 * share;

    // Loading slot 1 again gives its old share back first, so it fits.
    EXPECT_EQ(load("green.png", 1), "");
    EXPECT_EQ(drawn_colour(1), bgr(0, 255, 0));
    EXPECT_EQ(dev().picture_bytes_held(), full);

    // A broken file leaves slot 2 empty and frees its share for slot 4.
    EXPECT_EQ(load("bad.png", 2), "");
    EXPECT_EQ(dev().picture_bytes_held(), full - share);
    EXPECT_EQ(load("green.png", 4), "");
    EXPECT_EQ(drawn_colour(4), bgr(0, 255, 0));
}

// A picture without alpha loses the pixels of the colour key; one with alpha
// keeps its own transparency.
TEST_F(PicturesTest, ColourKeyAppliesToPicturesWithoutAlpha) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 8;
    img.height = 8;
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(8 * 8 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 255;             // red, the key
    for (size_t i = 0; i < 4 * 3; i += 3) rgb[i] = 0, rgb[i + 1] = 255;  // the first row half green
    ASSERT_TRUE(png_image_write_to_file(&img, "keyed.png", 0, rgb.data(), 0, nullptr));
    dev().set_color_key(bgr(255, 0, 0));
    dev().load_sprite("keyed.png", 1);
    backdrop();
    dev().draw_sprite(1, 0, 0);
    EXPECT_EQ(pixel(1, 0), bgr(0, 255, 0));
    EXPECT_EQ(pixel(5, 5), kGrey);
}

// Smooth sampling of a turned, zoomed sprite on black: the keyed pixels
// around the shape must not tint its edge with the key colour. Checked on a
// small keyed fixture and on the generated green gem (frame 3).
TEST_F(PicturesTest, SmoothEdgesOfKeyedSpritesCarryNoKeyColour) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 16;
    img.height = 16;
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &rgb[size_t(y * 16 + x) * 3];
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            p[0] = inside ? 0 : 255, p[1] = inside ? 200 : 2, p[2] = inside ? 0 : 255;
        }
    ASSERT_TRUE(png_image_write_to_file(&img, "square.png", 0, rgb.data(), 0, nullptr));

    const struct {
        const char* name;
        fs::path file;
        int frame;
    } cases[] = {{"fixture", "square.png", 0}, {"generated gem", kMedia / "gems2.png", 3}};
    dev().set_texture_filter(1);
    dev().set_color_key(bgr(255, 2, 255));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev().load_sprite_sheet(c.file.string(), 1, 16, 16);
        ASSERT_TRUE(dev().sprite_loaded(1));
        for (double angle : {0.0, 17.0, 45.0}) {
            dev().set_blend(0);
            dev().fill_rect(0, 0, 480, 320, 0);
            dev().set_blend(-1);
            dev().draw_sprite_frame_rotated(1, c.frame, 100, 100, angle, 3.7);
            int tinted = 0, lit = 0;
            for (int y = 70; y < 146; ++y)
                for (int x = 70; x < 146; ++x) {
                    const int v = pixel(x, y);
                    const int r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
                    lit += g > 40;
                    tinted += r > g + 24 && b > g + 24;
                }
            EXPECT_GT(lit, 400) << "angle " << angle;
            EXPECT_EQ(tinted, 0) << "angle " << angle;
        }
    }
}

}  // namespace
}  // namespace sdltest
