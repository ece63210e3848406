// Every picture, animation strip, font and sound lives in a numbered slot for
// the whole run. The table below fixes those numbers; loading shows one asset
// per presented frame behind the splash and a progress bar. Sprite, font and
// sound slots are three separate numberings.
#include "engine/engine.h"
#include "game/game.h"

namespace {

enum AssetKind { KIND_SPRITE = 0, KIND_SHEET = 1, KIND_SOUND = 2, KIND_FONT = 3, KIND_NORMAL_MAP = 4, KIND_MESH = 5 };

constexpr double KEY_MAGENTA = 0xFF02FF;

void register_table() {
    register_asset("font11white.png", 6, KIND_FONT, 0, 0, 0);
    register_asset("font22grey.png", 1, KIND_FONT, 0, 0, 0);
    register_asset("font25blue.png", 2, KIND_FONT, 0, 0, 0);
    register_asset("font33red.png", 3, KIND_FONT, 0, 0, 0);
    register_asset("font33green.png", 4, KIND_FONT, 0, 0, 0);

    // A sprite's size is recorded only; the loader passes no size for it.
    register_asset("border_top.png", 34, KIND_SPRITE, KEY_MAGENTA, 480, 20);
    register_asset("input2.png", 30, KIND_SPRITE, 0, 177, 32);
    register_asset("help1.png", 42, KIND_SPRITE, 0, 480, 320);
    register_asset("keyboard1.png", 31, KIND_SPRITE, -1, 480, 161);
    register_asset("key1.png", 33, KIND_SPRITE, 0, 39, 32);
    register_asset("shade1.png", 38, KIND_SPRITE, 0, 40, 120);

    register_asset("bat2.png", 1, KIND_SHEET, KEY_MAGENTA, 30, 10);
    register_asset("button3.png", 3, KIND_SHEET, 0, 39, 34);
    register_asset("gems2.png", 0, KIND_SHEET, KEY_MAGENTA, 16, 16);
    register_asset("pick3.png", 4, KIND_SHEET, 0xFF00FF, 64, 36);

    for (int n = 1; n <= 15; ++n)
        register_asset(eng_string_concat_string_text(eng_string_concat_text_number("back", n), ".png"), n + 5,
                       KIND_SPRITE, KEY_MAGENTA, 480, 320);

    // For a sound the key field holds how many copies may play at once.
    register_asset("bat1.wav", 37, KIND_SOUND, 4, 0, 0);
    register_asset("button1.wav", 38, KIND_SOUND, 4, 0, 0);
    register_asset("button2.wav", 39, KIND_SOUND, 4, 0, 0);
    register_asset("in1.wav", 30, KIND_SOUND, 1, 0, 0);
    register_asset("level1a.wav", 33, KIND_SOUND, 1, 0, 0);
    register_asset("out1.wav", 31, KIND_SOUND, 1, 0, 0);
    register_asset("over1.wav", 35, KIND_SOUND, 1, 0, 0);
    register_asset("menu3.wav", 36, KIND_SOUND, 4, 0, 0);
    register_asset("start1.wav", 34, KIND_SOUND, 1, 0, 0);
    register_asset("batnew1.wav", 40, KIND_SOUND, 4, 0, 0);
    register_asset("batlong1.wav", 50, KIND_SOUND, 4, 0, 0);
    register_asset("batshort1.wav", 51, KIND_SOUND, 4, 0, 0);
    register_asset("bomb1.wav", 55, KIND_SOUND, 4, 0, 0);
    register_asset("bonus1.wav", 54, KIND_SOUND, 4, 0, 0);
    register_asset("speedup1.wav", 52, KIND_SOUND, 4, 0, 0);
    register_asset("speeddown1.wav", 53, KIND_SOUND, 4, 0, 0);
    register_asset("preset2.wav", 56, KIND_SOUND, 4, 0, 0);
    for (int n = 1; n <= 25; ++n)
        register_asset(eng_string_concat_string_text(eng_string_concat_text_number("bell", n), ".wav"), n,
                       KIND_SOUND, 4, 0, 0);
}

// The picture archive for every kind read from pictures; none for sounds.
void select_archives_for(double kind) {
    if (kind == KIND_SOUND)
        eng_select_archives("", "");
    else if (kind == KIND_SPRITE || kind == KIND_SHEET || kind == KIND_FONT || kind == KIND_NORMAL_MAP)
        eng_select_archives("png.sbx", "");
}

void load_entry(const AssetEntry& e) {
    const EngineInt id = eng_int(e.asset_id);
    const double kind = e.asset_kind;
    if (kind == KIND_SPRITE) {
        eng_set_color_key(eng_int(e.colour_key));
        eng_load_sprite(e.file_name, id);
    } else if (kind == KIND_SHEET) {
        eng_set_color_key(eng_int(e.colour_key));
        eng_load_sprite_sheet(e.file_name, id, eng_int(e.frame_width), eng_int(e.frame_height));
    } else if (kind == KIND_SOUND) {
        eng_sound_load(eng_string_concat_string_text(std::string("wav/"), e.file_name.c_str()), id,
                       eng_int(e.colour_key));
    } else if (kind == KIND_FONT) {
        eng_set_color_key(eng_int(e.colour_key));
        eng_load_font(e.file_name, id);
    } else if (kind == KIND_NORMAL_MAP) {
        eng_set_color_key(eng_int(e.colour_key));
        eng_load_normal_map(e.file_name, id);
    } else if (kind == KIND_MESH) {
        eng_load_mesh(e.file_name, id);
    }
}

}  // namespace

void register_asset(const std::string& file_name, double asset_id, double asset_kind, double colour_key,
                    double frame_width, double frame_height) {
    PlatformProfile& p = platform_profile();
    p.asset_count += 1;
    AssetEntry& e = g.assets.at(eng_int(p.asset_count));
    e.asset_id = asset_id;
    e.file_name = file_name;
    e.asset_kind = asset_kind;
    e.colour_key = colour_key;
    e.frame_width = frame_width;
    e.frame_height = frame_height;
}

void load_assets() {
    eng_select_font(2);
    register_table();
    PlatformProfile& p = platform_profile();
    eng_set_working_dir(p.media_folder);

    // The previous kind starts as 0 (sprite): a sprite first in the table
    // would load without the archive selected. The table starts with a font.
    double previous_kind = KIND_SPRITE;
    for (EngineInt i = 1; p.asset_count >= i; ++i) {
        eng_draw_sprite(39, 0, 0);
        update_gems();  // no gem exists yet: draws nothing
        draw_progress_bar(p.screen_height * 0.75, static_cast<double>(i) / p.asset_count);
        // The frame is shown before its asset loads: the first frame's bar
        // is already a step long, and the full bar shows before the last load.
        eng_end_frame();

        const AssetEntry& e = g.assets.at(i);
        if (e.asset_kind != previous_kind) select_archives_for(e.asset_kind);
        load_entry(e);
        previous_kind = e.asset_kind;
    }
}

void draw_progress_bar(double y, double fraction) {
    const PlatformProfile& p = platform_profile();
    const double left = p.screen_width * 0.25;
    eng_fill_rect(eng_int(left), eng_int(y), eng_int(p.screen_width * 0.5), 10, 0xE0E0E0);
    eng_fill_rect(eng_int(left), eng_int(y), eng_int(fraction * p.screen_width * 0.5), 10, 0xC0C0C0);
}
