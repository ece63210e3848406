// The game's own asset table loaded through the real device from the
// generated Media folder: every entry fills its slot, so no picture, font or
// sound of the game is silently missing.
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

}  // namespace
}  // namespace sdltest
