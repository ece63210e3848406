// The game's own asset table loaded through the real device from the
// generated Media folder: every entry fills its slot, so no picture, font or
// sound of the game is silently missing.
#include <algorithm>
#include <cctype>

#include "game/game.h"
#include "game/globals.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

class GameAssetsTest : public DeviceTest {};

// The cell width a font's file names ("font33red.png" has cells 33 wide).
int width_in_name(const std::string& name) {
    int w = 0;
    for (char c : name)
        if (std::isdigit(static_cast<unsigned char>(c))) w = w * 10 + (c - '0');
    return w;
}

TEST_F(GameAssetsTest, EveryRegisteredAssetLoadsFromTheGeneratedMedia) {
    setenv("TOVALEN_PLATFORM", "WIN32", 1);
    size_global_arrays();
    setup_platform();
    load_assets();

    const PlatformProfile& p = platform_profile();
    ASSERT_EQ(p.asset_count, 72);
    for (int i = 1; i <= p.asset_count; ++i) {
        const AssetEntry& e = g.assets.at(i);
        const int id = static_cast<int>(e.asset_id);
        switch (static_cast<int>(e.asset_kind)) {
            case 0:
            case 1:
                EXPECT_TRUE(dev().sprite_loaded(id)) << e.file_name;
                break;
            case 2:
                EXPECT_TRUE(dev().sound_loaded(id)) << e.file_name;
                break;
            case 3: {
                int w = 0, h = 0;
                ASSERT_TRUE(dev().font_cell(id, w, h)) << e.file_name;
                EXPECT_EQ(w, width_in_name(e.file_name)) << e.file_name;
                break;
            }
            default:
                ADD_FAILURE() << "the table holds an asset of kind " << e.asset_kind;
        }
    }
    // The budget for decoded pictures leaves the game's own room to spare.
    EXPECT_LT(dev().picture_bytes_held() * 4, dev().picture_budget);
}

// Texts drawn with the generated fonts at the places the screens give them,
// with their shadow (+3, +3) where the screen draws one: every lit pixel
// stays inside the box drawn around the text, or above the text below it.
TEST_F(GameAssetsTest, TextsStayInsideTheirBoxes) {
    const fs::path media = TOVALEN_MEDIA_DIR;
    const char* files[7] = {"", "font22grey.png", "font25blue.png", "font33red.png", "font33green.png",
                            "", "font11white.png"};
    dev().set_color_key(0);
    for (int slot = 1; slot <= 6; ++slot)
        if (*files[slot]) dev().load_font((media / files[slot]).string(), slot);

    struct Case {
        const char* where;
        int font;
        const char* text;
        int x, y;
        bool shadow;
        int left, top, right, bottom;  // the inside of the box, right and bottom excluded
    };
    const Case cases[] = {
        {"settings value in its box", 1, "100", 275, 115, true, 222, 107, 395, 135},
        {"settings value YES", 1, "YES", 275, 195, true, 222, 187, 395, 215},
        {"pause QUIT above TO MENU", 2, "QUIT", 55, 195, true, 25, 195, 455, 220},
        {"pause TO MENU below QUIT", 6, "TO MENU", 65, 220, true, 25, 220, 455, 240},
        {"settings label above the next row", 2, "STREAK", 40, 110, true, 26, 105, 455, 145},
        {"score in the score box", 6, "1234567", 200, 3, false, 201, 5, 280, 17},
        {"level banner", 2, "LEVEL 99", 140, 150, false, 61, 141, 420, 185},
        {"intro panel row", 2, "SCORE  99999", 40, 200, true, 21, 61, 460, 250},
        {"title item above the next", 4, "SETTINGS", 111, 210, true, 91, 210, 392, 245},
        {"name entry letter in its cell", 4, "W", 75, 90, false, 74, 86, 105, 130},
        {"hi-score RESET button", 6, "RESET", 212, 225, true, 206, 221, 275, 245},
        {"hi-score entry in its cell", 6, "WWWWWWWWWW", 30, 35, true, 26, 35, 145, 50},
        {"about page server box", 6, "tovalen.invalid", 145, 195, true, 96, 191, 395, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        dev().set_blend(0);
        dev().fill_rect(0, 0, 480, 320, 0);
        dev().select_font(c.font);
        if (c.shadow) {
            dev().set_blend(-0.3);
            dev().draw_text(c.text, c.x + 3, c.y + 3);
        }
        dev().set_blend(-0.85);
        dev().draw_text(c.text, c.x, c.y);
        int lit = 0, outside = 0, low = -1;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                if (pixel(x, y) == 0) continue;
                ++lit;
                if (x < c.left || x >= c.right || y < c.top || y >= c.bottom)
                    ++outside, low = std::max(low, y);
            }
        EXPECT_GT(lit, 20);
        EXPECT_EQ(outside, 0) << "lowest stray row " << low;
    }
}

}  // namespace
}  // namespace sdltest
