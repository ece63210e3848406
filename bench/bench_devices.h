// Devices for measuring play frames: the recording fake of the tests, a quiet
// fake that keeps nothing (what is left is the game's own logic), and the
// real SDL device with a scripted pointer and a frame grab.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sdl/sdl_device.h"
#include "tests/support/fake_device.h"

// The fake device with every drawing and sound call dropped: the game still
// computes each call's arguments, but nothing is recorded.
class QuietDevice : public FakeDevice {
public:
    void set_blend(double) override {}
    void fill_rect(int, int, int, int, int) override {}
    void draw_line(int, int, int, int, int) override {}
    void draw_sprite(int, int, int) override {}
    void draw_sprite_stretched(int, int, int, int, int) override {}
    void draw_sprite_frame(int, int, int, int) override {}
    void draw_sprite_frame_stretched(int, int, int, int, int, int) override {}
    void draw_sprite_frame_rotated(int, int, int, int, double, double) override {}
    void begin_shape(int, int) override {}
    void add_shape_vertex(double, double, double, double, int) override {}
    void draw_shape() override {}
    void select_font(int) override {}
    void draw_text(const std::string&, int, int) override {}
    void sound_play(int, double, double) override {}
};

// The real device, with the pointer given by the program instead of the
// mouse, and the finished frame kept (before it is presented) when asked.
class ScriptedSdlDevice : public SdlDevice {
public:
    double pointer_x = 240, pointer_y = 150, pointer_left = 0;
    bool grab_next_frame = false;
    std::vector<std::uint8_t> grabbed;  // RGBA, grabbed_w x grabbed_h
    int grabbed_w = 0, grabbed_h = 0;

    void read_mouse(double& x, double& y, double& left, double& right) override {
        x = pointer_x;
        y = pointer_y;
        left = pointer_left;
        right = 0;
    }
    void end_frame() override {
        if (grab_next_frame) {
            grab_next_frame = false;
            grab();
        }
        SdlDevice::end_frame();
    }

private:
    void grab() {
        SDL_Renderer* r = SDL_GetRenderer(window());
        if (!r || SDL_GetRendererOutputSize(r, &grabbed_w, &grabbed_h) != 0) return;
        // The logical size maps the game's 480 x 320 onto the output; read
        // the whole output.
        SDL_Rect all{0, 0, grabbed_w, grabbed_h};
        SDL_RenderSetViewport(r, nullptr);
        grabbed.assign(static_cast<size_t>(grabbed_w) * grabbed_h * 4, 0);
        if (SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_RGBA32, grabbed.data(), grabbed_w * 4) != 0)
            grabbed.clear();
    }
};

// Sets the environment for a headless run of the real device: offscreen
// video, no pacing, silent audio unless chosen, a private documents folder.
void prepare_headless_environment(const std::string& name);
