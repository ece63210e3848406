// A recording device for tests: every draw and sound call is kept with the
// frame it happened in and the blend in force; the pointer is scripted; the
// clock advances one frame (1000/60 ms) per end_frame; random numbers come
// from a seeded generator unless a test queues fixed values; the program's
// end throws ProgramEnded.
#pragma once

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/device.h"

struct ProgramEnded {
    int exit_code;
    std::string url;  // the address opened on the way out, if any
};

struct FakeCall {
    std::string op;  // "fill_rect", "line", "sprite", "sprite_stretched", "frame",
                     // "frame_stretched", "frame_rotated", "shape", "text",
                     // "sound", "music_play", "music_stop", "music_volume",
                     // "load_sprite", "load_sheet", "load_font", "load_normal_map",
                     // "load_mesh", "sound_load", "archives", "color_key", "font"
    long frame = 0;  // frames ended before this call
    int slot = 0;    // sprite/font/sound slot; for "font" the font selected
    int frame_index = 0;
    int x = 0, y = 0, w = 0, h = 0;  // line: (x, y) to (w, h)
    double angle = 0, zoom = 0;
    double value = 0;  // sound volume, music volume, colour key
    double pan = 0;
    int colour = 0;
    int font = 0;      // font in force for "text"
    double blend = 0;  // blend in force
    std::string text;  // text drawn, file loaded, archive names ("media|music")
    std::vector<double> vertices;  // shape: x, y, u, v, colour per vertex
};

class FakeDevice : public Device {
public:
    FakeDevice();

    // -- what a test sets
    struct PointerInput {
        double x = 0, y = 0, left = 0, right = 0;
    };
    std::vector<PointerInput> pointers{PointerInput{}};  // one per mouse
    void set_pointer(double x, double y, double left = 0, double right = 0, int index = 0);
    std::deque<int> random_queue;  // taken first, each clamped to 0..n
    std::mt19937 rng;
    std::map<std::string, int> reachable_hosts;  // host -> socket handed out
    // Scripted HTTP replies, keyed by host followed by the path
    // ("scores.example/hiscore/default.asp?get=1"): the body written into the
    // file, or dropped when the engine passes no file. A request without a
    // reply fails and leaves the file as it is.
    std::map<std::string, std::string> http_replies;
    int mouse_values[2] = {0, 0};

    // -- what a test reads
    std::vector<FakeCall> calls;
    long frames_ended = 0;
    double clock_ms = 0;
    double blend = 0;
    int font = 0;
    int cursor_visible = 0;
    int frame_rate = 60;
    int texture_filter = 0;
    int display_w = 0, display_h = 0, display_fullscreen = 0;
    std::string window_title;
    std::vector<std::string> connects;  // hosts asked for
    int open_sockets = 0;
    struct HttpRequest {
        std::string host, path;
        int port;
        std::string file;
    };
    std::vector<HttpRequest> http_requests;  // every request that reached the device
    std::vector<std::string> urls_opened;
    struct BlendSet {
        long frame;
        double value;
    };
    std::vector<BlendSet> blends_set;  // every set_blend, with its frame

    // Calls of one operation, optionally only those of one frame.
    std::vector<FakeCall> of(const std::string& op, long frame = -1) const;
    // Text calls whose text equals `text`, optionally in one frame.
    std::vector<FakeCall> texts(const std::string& text, long frame = -1) const;
    void clear_calls() {
        calls.clear();
        blends_set.clear();
    }

    // -- Device
    void open_window(const std::string& title, int width, int height, int fullscreen) override;
    void set_display(int width, int height, int fullscreen) override;
    void end_frame() override;
    void set_frame_rate(int fps) override { frame_rate = fps; }
    double frame_time_ms() override { return 1000.0 / 60.0; }
    void set_texture_filter(int smooth) override { texture_filter = smooth; }
    void set_blend(double a) override {
        blend = a;
        blends_set.push_back({frames_ended, a});
    }
    void fill_rect(int x, int y, int w, int h, int colour) override;
    void draw_line(int x1, int y1, int x2, int y2, int colour) override;
    void draw_sprite(int slot, int x, int y) override;
    void draw_sprite_stretched(int slot, int x, int y, int w, int h) override;
    void draw_sprite_frame(int slot, int frame, int x, int y) override;
    void draw_sprite_frame_stretched(int slot, int frame, int x, int y, int w, int h) override;
    void draw_sprite_frame_rotated(int slot, int frame, int x, int y, double angle, double zoom) override;
    void begin_shape(int slot, int kind) override;
    void add_shape_vertex(double x, double y, double u, double v, int colour) override;
    void draw_shape() override;
    void select_font(int slot) override;
    void draw_text(const std::string& text, int x, int y) override;
    void set_color_key(int colour) override;
    void load_sprite(const std::string& file, int slot) override;
    void load_sprite_sheet(const std::string& file, int slot, int frame_w, int frame_h) override;
    void load_font(const std::string& file, int slot) override;
    void load_normal_map(const std::string& file, int slot) override;
    void load_mesh(const std::string& file, int slot) override;
    void select_archives(const std::string& media_archive, const std::string& music_archive) override;
    void sound_load(const std::string& file, int slot, int copies) override;
    void sound_play(int slot, double pan, double volume) override;
    void music_play(const std::string& file, int loop) override;
    void music_set_volume(double volume) override;
    void music_stop() override;
    int mouse_count() override { return static_cast<int>(pointers.size()); }
    void select_mouse(int index) override { selected_mouse_ = index; }
    void read_mouse(double& x, double& y, double& left, double& right) override;
    double mouse_value(int axis) override { return axis == 0 || axis == 1 ? mouse_values[axis] : 0; }
    void set_cursor_visible(int visible) override { cursor_visible = visible; }
    double joystick_axis(int, int) override { return 0; }
    double elapsed_ms() override { return clock_ms; }
    void sleep_ms(int ms) override { clock_ms += ms; }
    int random_int(int n) override;
    int net_start() override { return 1; }
    int tcp_connect(const std::string& host, int port) override;
    void socket_close(int socket) override;
    int http_get_to_file(const std::string& host, const std::string& path, int port,
                         const std::string& file) override;
    void open_url(const std::string& url) override { urls_opened.push_back(url); }
    [[noreturn]] void end_program(int exit_code) override;

private:
    FakeCall make(const std::string& op);
    int selected_mouse_ = 0;
    FakeCall shape_;
};

// Installs a fresh FakeDevice and resets the game's globals for each test.
// Use as the fixture base: `class MyTest : public FakeDeviceTest {};`
#include <gtest/gtest.h>
class FakeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    FakeDevice dev;
};
