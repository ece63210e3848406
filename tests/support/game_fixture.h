// A fixture that starts the game as the program does, up to the first pass of
// the main loop, on the recording fake device: the arrays sized, the platform
// profile of TOVALEN_PLATFORM (WIN32 unless a test sets another before
// start_game), the splash, the settings file read (created with the defaults
// in the test's fresh documents folder), the assets "loaded", a background
// chosen, a new game reset and the title screen's gem grid built.
//
// For the play and menu screens' tests: derive from GameFixture, call
// start_game() (in SetUp or in the test), then drive frames with pass() or
// passes(n). start_game() clears the recorded calls, so a test sees only what
// its own frames draw; frame numbers of FakeCall count from the start of the
// run (use dev.frames_ended to find the current one).
#pragma once

#include "game/game.h"
#include "tests/support/fake_device.h"

class GameFixture : public FakeDeviceTest {
protected:
    void start_game() {
        size_global_arrays();
        run_game_startup();
        dev.clear_calls();
    }
    // One pass of the main loop; returns the number of the frame it drew.
    long pass() {
        const long frame = dev.frames_ended;
        main_loop_pass();
        return frame;
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) main_loop_pass();
    }
};
