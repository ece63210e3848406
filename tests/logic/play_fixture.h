// A started game prepared for play tests: settings of the test's choosing
// stored in the settings file, a new game reset from them, and helpers to enter
// play, place gems and count what a frame drew or sounded.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "tests/support/game_fixture.h"

class PlayTest : public GameFixture {
protected:
    // Stores the settings, then sets up a new game from them on the title
    // screen, as every new game starts.
    void new_game(double start_level, double start_rows, double start_pads) {
        start_game();
        SettingsSet& s = active_settings();
        s.start_level = start_level;
        s.start_rows = start_rows;
        s.start_pads = start_pads;
        save_settings();
        eng_config_flush();
        g.game_mode = MODE_TITLE;
        reset_game();
        begin_level(0);
        dev.clear_calls();
    }

    // From the title screen into play the way START does it: the intro with
    // timer 0 hands over on its first frame. Returns that frame.
    long enter_play() {
        g.game_mode = MODE_INTRO;
        g.screen_timer = 0;
        return pass();
    }

    // One pass with pointer 0 at (x, y).
    long pass_at(double x, double y, double left = 0) {
        dev.set_pointer(x, y, left);
        return pass();
    }

    // Started and running, with no gem falling and no power-up about.
    void start_fall() {
        GameState& gs = game_state();
        gs.started = 1;
        gs.paused = 0;
        g.powerups.at(0).state = 2;
    }

    Gem& gem(EngineInt i) { return g.gems.at(i); }
    static double gem_x(const Gem& gm) { return gm.width * gm.column * 1.1 + 4; }
    static double gem_y(const Gem& gm) { return gm.height * gm.row_pos * 1.1; }

    // Sets gem i falling at row position row_pos.
    void drop(EngineInt i, double row_pos) {
        gem(i).state = 1;
        gem(i).row_pos = row_pos;
    }

    // The step every falling gem takes in a moving frame.
    static double fall_step() {
        const GameState& gs = game_state();
        return (6 - gs.release_row) * 0.004 + gs.level * gs.speed_factor * 0.002 + 0.05;
    }
    // Sets gem i falling so that this frame's step brings its top to y.
    void drop_to_y(EngineInt i, double y) { drop(i, y / (gem(i).height * 1.1) - fall_step()); }

    // Pointer x that puts the pad stack under the lowest falling gem (or x
    // when none falls): a player who never lets a gem past.
    double under_lowest_gem(double x) {
        double lowest = -1;
        for (EngineInt i = 1; i <= game_state().gem_count; ++i) {
            const Gem& gm = gem(i);
            if (gm.state == 1 && gm.row_pos > lowest) {
                lowest = gm.row_pos;
                x = gem_x(gm) + gm.width * 0.5;
            }
        }
        return x;
    }

    // Lines drawn in a frame at one blend (the gem chain draws at 0.9).
    std::vector<FakeCall> lines_at(long frame, double blend) const {
        std::vector<FakeCall> out;
        for (const FakeCall& c : dev.of("line", frame))
            if (c.blend == blend) out.push_back(c);
        return out;
    }
    // Gems drawn in a frame at one zoom (falling 1, waiting 0.8).
    std::vector<FakeCall> gems_drawn(long frame, double zoom) const {
        std::vector<FakeCall> out;
        for (const FakeCall& c : dev.of("frame_rotated", frame))
            if (c.slot == 0 && c.zoom == zoom) out.push_back(c);
        return out;
    }

    int sounds(int slot, long frame = -1) const {
        int n = 0;
        for (const FakeCall& c : dev.of("sound", frame))
            if (c.slot == slot) ++n;
        return n;
    }
    // Rotated frames of one slot drawn in a frame (gems: 0, power-ups: 4).
    int rotated(int slot, long frame) const {
        int n = 0;
        for (const FakeCall& c : dev.of("frame_rotated", frame))
            if (c.slot == slot) ++n;
        return n;
    }

    std::string settings_file() const {
        std::ifstream in(platform_profile().documents_folder + "/tovalen.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
