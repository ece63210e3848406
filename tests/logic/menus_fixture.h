// A started game on the fake device, driven pass by pass through the main
// loop, for the title menu and settings panel tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "tests/support/game_fixture.h"

class MenusTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (const char* name = platform()) ::setenv("TOVALEN_PLATFORM", name, 1);
        start_game();
    }
    // The platform profile to start with; the base fixture's WIN32 when null.
    virtual const char* platform() const { return nullptr; }

    // One pass of the main loop with the pointer at (x, y); gives the frame
    // number of the calls it recorded.
    long pass(double x, double y, double left = 0, double right = 0) {
        dev.set_pointer(x, y, left, right);
        return GameFixture::pass();
    }
    // A press on one pass and the release on the next; gives the release's frame.
    long click(double x, double y) {
        pass(x, y, 1);
        return pass(x, y, 0);
    }
    void idle(int passes) {
        for (int i = 0; i < passes; ++i) pass(0, 0);
    }

    int sounds(int slot, long frame = -1) const {
        int n = 0;
        for (const FakeCall& c : dev.of("sound", frame))
            if (c.slot == slot) ++n;
        return n;
    }
    // The text drawn at (x, y) this frame, "" when none.
    std::string text_at(int x, int y, long frame) const {
        for (const FakeCall& c : dev.of("text", frame))
            if (c.x == x && c.y == y) return c.text;
        return "";
    }

    // Index of the first recorded call of this frame that matches, or -1; for
    // checking the order in which a frame draws.
    template <typename Match>
    long call_index(long frame, Match match) const {
        for (size_t i = 0; i < dev.calls.size(); ++i)
            if (dev.calls[i].frame == frame && match(dev.calls[i])) return static_cast<long>(i);
        return -1;
    }
    long sprite_index(int slot, int x, int y, long frame) const {
        return call_index(frame, [&](const FakeCall& c) { return c.op == "sprite" && c.slot == slot && c.x == x && c.y == y; });
    }
    long frame_index(int sheet, int picture, int x, int y, long frame) const {
        return call_index(frame, [&](const FakeCall& c) {
            return c.op == "frame" && c.slot == sheet && c.frame_index == picture && c.x == x && c.y == y;
        });
    }
    long text_index(const std::string& text, int x, int y, long frame) const {
        return call_index(frame, [&](const FakeCall& c) { return c.op == "text" && c.text == text && c.x == x && c.y == y; });
    }
    const FakeCall* text_call(const std::string& text, int x, int y, long frame) const {
        const long i = text_index(text, x, y, frame);
        return i < 0 ? nullptr : &dev.calls[static_cast<size_t>(i)];
    }

    std::string settings_file() const {
        std::ifstream in(platform_profile().documents_folder + "/tovalen.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // From the title menu through SETTINGS and its 50-frame fade to the panel.
    void open_settings_panel() {
        click(150, 225);
        idle(49);
        ASSERT_EQ(g.game_mode, MODE_PANEL);
    }
    // From the title menu through START into play, then a right click.
    void open_pause_menu() {
        click(240, 190);
        idle(49);
        ASSERT_EQ(g.game_mode, MODE_INTRO);
        pass(240, 250);  // the intro hands over to play at once
        ASSERT_EQ(g.game_mode, MODE_PLAY);
        pass(240, 250, 0, 1);
        ASSERT_EQ(g.game_mode, MODE_PANEL);
        ASSERT_EQ(game_state().paused, 1);
        pass(240, 250);  // right button up again
    }
};
