// The real device on a clock, random numbers and a pointer that the test
// sets: the game's own code draws through SDL exactly as in play, and what it
// draws depends only on the test's script, not on the machine's speed.
#pragma once

#include <random>

#include "engine/sdl/sdl_device.h"

namespace sdltest {

class ScriptedDevice : public SdlDevice {
public:
    double now_ms = 0;
    std::mt19937 rng{7};
    double pointer_x = 10, pointer_y = 10, pointer_left = 0;

    double elapsed_ms() override { return now_ms; }
    double frame_time_ms() override { return 1000.0 / 60; }
    int random_int(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n)(rng); }
    void read_mouse(double& x, double& y, double& left, double& right) override {
        x = pointer_x, y = pointer_y, left = pointer_left, right = 0;
    }
    double mouse_value(int axis) override { return axis == 0 ? pointer_x : axis == 1 ? pointer_y : 0; }
};

}  // namespace sdltest
