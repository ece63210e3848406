// The gems in play: each frame one pass over the grid in index order applies
// the level-complete test, the fall, the miss test and the catch test, turns
// and sparkles each gem and draws it. The chain joins the falling gems with
// faint lines, lowest first.
#include "game/game.h"
#include "game/pad_stack.h"

namespace {

void set_opacity(double a) {
    g.text_alpha = a;
    apply_alpha();
}

void remember_gem(const Gem& gem, double x, double y) {
    g.last_gem_y = y;
    g.last_gem_x = x;
    g.last_gem_colour = gem.colour;
    g.last_gem_angle = gem.angle;
}

void complete_level() {
    GameState& gs = game_state();
    g.last_gem_colour = -1;  // no pop over the intro
    if (gs.pads < 5) {
        gs.pads = gs.pads + 1;
        gs.pad_gained = 1;
    }
    g.screen_timer = 500;
    g.game_mode = MODE_INTRO;
    gs.score = gs.score + 100;
    switch_music(0);
    if (gs.pads >= active_settings().start_pads) advance_level_streak();
}

void miss_gem(Gem& gem, double x, double y) {
    GameState& gs = game_state();
    remember_gem(gem, x, y);
    gem.state = 0;
    gem.sparkling = 1;
    gs.pads = gs.pads - 1;
    g.pad_lost_countdown = 100;
    g.screen_timer = 0;  // ends the LEVEL banner
    switch_music(0);
    eng_sound_play(31, 0, gs.sound_volume);
}

void catch_gem(Gem& gem, double x, double y) {
    GameState& gs = game_state();
    remember_gem(gem, x, y);
    gem.state = 2;
    gem.sparkling = 1;
    gs.caught = gs.caught + 1;
    // Gems are worth more the later their row is released.
    gs.score = gs.score + 7 - gs.release_row;
    gs.pad_flash = 25;
    g.bell_note = 26 - eng_int(gem.column);  // the leftmost column rings highest
    eng_sound_play(eng_int(g.bell_note), 0, gs.sound_volume);
}

// Returns false when the pass must end here.
bool update_gem(Gem& gem) {
    GameState& gs = game_state();
    if (gem.state == 2) {
        // The test sits on the first caught gem the pass meets, so a level
        // whose last gem is caught late in a pass completes in the next one.
        if (gs.caught > gs.rows * 25 - 1) {
            complete_level();
            return false;
        }
        return true;  // caught gems are neither moved nor drawn
    }

    const double x = gem.width * gem.column * 1.1 + 4;
    double scale = 0.8;
    if (gem.state == 1) {
        scale = 1;
        if (g.pad_lost_countdown == 0 && g.game_over_countdown == 0 && g.game_mode == MODE_PLAY &&
            gs.paused == 0) {
            // Every falling gem takes the same step, set by the row being
            // released rather than the gem's own row.
            gem.row_pos = gem.row_pos + (6 - gs.release_row) * 0.004 + gs.level * gs.speed_factor * 0.002 + 0.05;
        }
        const double y = gem.height * gem.row_pos * 1.1;
        // The miss comes first and ends the pass, so a gem is never caught
        // and missed in one frame and two gems over the line cost one pad:
        // the gems after the missed one are not moved in that frame, and no
        // gem moves during the countdown nor in the frame that ends it (the
        // fall above needs play). So in play no falling gem ever stands past
        // the line here unmissed, and the play-mode test below changes nothing
        // a game can reach. It keeps that frame, which has already left play,
        // from taking a second pad for a gem put past the line by hand.
        if (y > platform_profile().screen_height - 20 && g.pad_lost_countdown == 0 &&
            g.game_mode == MODE_PLAY) {
            miss_gem(gem, x, y);
            return false;
        }
        const bool by_pad = touches_pad_stack(x, y, gem.width, gem.height) == 1 &&
                            (pointer(0).left_down == 1 || g.catch_without_press == 1) && gs.paused == 0;
        if (by_pad || gs.clear_all == 1) catch_gem(gem, x, y);
    }

    if (eng_int_remainder(eng_int(gs.drop_timer), 5) == 0) {
        gem.angle = gem.angle + scale * gem.spin * 2;
        if (gem.angle < 0) gem.angle = 359;
        if (gem.angle > 359) gem.angle = 0;
        if (gem.sparkling == 1) {
            gem.sparkle_frame = gem.sparkle_frame + 1;
            if (gem.sparkle_frame > gem.sparkle_last_frame) {
                gem.sparkle_frame = 0;
                gem.sparkling = 0;
            }
        }
    }

    const double y = gem.height * gem.row_pos * 1.1;
    eng_draw_sprite_frame_rotated(0, eng_int(gem.sparkle_frame * 7 + gem.colour - 1), eng_int(x), eng_int(y + 4),
                                  gem.angle, scale);
    return true;
}

}  // namespace

void update_gems() {
    GameState& gs = game_state();
    for (EngineInt i = 1; i <= gs.gem_count; ++i)
        if (!update_gem(g.gems.at(i))) break;
    // A CLEAR catches what is falling at this moment, and nothing afterwards.
    if (gs.clear_all == 1) gs.clear_all = 0;
}

double compare_gem_points(GemPoint& a, GemPoint& b) {
    if (b.row_pos > a.row_pos) return 1;
    if (b.row_pos < a.row_pos) return -1;
    return 0;
}

void draw_gem_chain() {
    const GameState& gs = game_state();
    set_opacity(0.9);

    RecordArray<GemPoint> chain("gem_chain", 64);
    chain.size(50);
    // Entries 1..49 take gems. The release cadence keeps at most 47 falling at
    // once; should more ever fall, the chain simply leaves the rest out.
    constexpr EngineInt kLastEntry = 49;
    EngineInt n = 0;
    const EngineInt grid = eng_int(gs.rows * 25);
    for (EngineInt i = 1; i <= grid && n < kLastEntry; ++i) {
        const Gem& gem = g.gems.at(i);
        if (gem.state != 1) continue;
        n = n + 1;
        chain.at(n) = GemPoint{gem.row_pos, gem.column, gem.width, gem.height, static_cast<double>(i)};
    }
    // Falling gems have row_pos of at least 1, so the empty entries sort
    // behind them and entries 0..n-1 hold the chain, lowest gem first.
    chain.sort(compare_gem_points);

    auto centre_x = [](const GemPoint& e) { return e.width * e.column * 1.1 + e.width * 0.5 + 4; };
    auto centre_y = [](const GemPoint& e) { return e.height * e.row_pos * 1.1 + e.height * 0.5 + 4; };
    for (EngineInt b = 1; b <= n - 1; ++b) {
        const GemPoint& a = chain.at(b);
        const GemPoint& p = chain.at(b - 1);
        eng_draw_line(eng_int(centre_x(a)), eng_int(centre_y(a)), eng_int(centre_x(p)), eng_int(centre_y(p)),
                      eng_int_remainder(b, 2) == 1 ? 0x404040 : 0x202020);
    }
}
