// The one seam between the engine and the outside world. The SDL device
// (engine/sdl/) implements it for the real game; tests install a recording
// fake (tests/support/fake_device.h). One instance is installed at start with
// eng_install_device; every eng_ operation that touches a window, a picture,
// font or sound slot, the pointer, the clock, random numbers, the network or
// the end of the program calls it.
#pragma once

#include <string>

class Device {
public:
    virtual ~Device() = default;

    // -- window and frames
    // Opens the window from the project settings (title, client size).
    virtual void open_window(const std::string& title, int width, int height, int fullscreen) = 0;
    virtual void set_display(int width, int height, int fullscreen) = 0;
    // Presents, clears, paces, handles events (may end the program), blend -> opaque.
    virtual void end_frame() = 0;
    virtual void set_frame_rate(int fps) = 0;
    virtual double frame_time_ms() = 0;
    virtual void set_texture_filter(int smooth) = 0;

    // -- drawing (blend convention of eng_set_blend)
    virtual void set_blend(double a) = 0;
    virtual void fill_rect(int x, int y, int w, int h, int colour) = 0;
    virtual void draw_line(int x1, int y1, int x2, int y2, int colour) = 0;
    virtual void draw_sprite(int slot, int x, int y) = 0;
    virtual void draw_sprite_stretched(int slot, int x, int y, int w, int h) = 0;
    virtual void draw_sprite_frame(int slot, int frame, int x, int y) = 0;
    virtual void draw_sprite_frame_stretched(int slot, int frame, int x, int y, int w, int h) = 0;
    virtual void draw_sprite_frame_rotated(int slot, int frame, int x, int y, double angle,
                                           double zoom) = 0;
    virtual void begin_shape(int slot, int kind) = 0;
    virtual void add_shape_vertex(double x, double y, double u, double v, int colour) = 0;
    virtual void draw_shape() = 0;
    virtual void select_font(int slot) = 0;
    virtual void draw_text(const std::string& text, int x, int y) = 0;

    // -- slots
    virtual void set_color_key(int colour) = 0;
    virtual void load_sprite(const std::string& file, int slot) = 0;
    virtual void load_sprite_sheet(const std::string& file, int slot, int frame_w, int frame_h) = 0;
    virtual void load_font(const std::string& file, int slot) = 0;
    virtual void load_normal_map(const std::string& file, int slot) = 0;
    virtual void load_mesh(const std::string& file, int slot) = 0;
    virtual void select_archives(const std::string& media_archive, const std::string& music_archive) = 0;
    virtual void sound_load(const std::string& file, int slot, int copies) = 0;
    virtual void sound_play(int slot, double pan, double volume) = 0;
    virtual void music_play(const std::string& file, int loop) = 0;
    virtual void music_set_volume(double volume) = 0;
    virtual void music_stop() = 0;

    // -- input
    virtual int mouse_count() = 0;
    virtual void select_mouse(int index) = 0;
    virtual void read_mouse(double& x, double& y, double& left, double& right) = 0;
    virtual double mouse_value(int axis) = 0;
    virtual void set_cursor_visible(int visible) = 0;
    virtual double joystick_axis(int device, int axis) = 0;  // axis 0 x, 1 y, 2 z

    // -- time and random numbers
    virtual double elapsed_ms() = 0;
    virtual void sleep_ms(int ms) = 0;
    virtual int random_int(int n) = 0;  // 0..n inclusive, n > 0

    // -- network
    virtual int net_start() = 0;
    virtual int tcp_connect(const std::string& host, int port) = 0;  // socket or -1
    virtual void socket_close(int socket) = 0;
    // GET `path` from host:port (host and path already checked), the reply
    // body into `file`, or discarded when `file` is empty; 1 on success. On
    // failure `file` is left as it was.
    virtual int http_get_to_file(const std::string& host, const std::string& path, int port,
                                 const std::string& file) = 0;

    // -- ending: configuration data is already written when these are called
    virtual void open_url(const std::string& url) = 0;
    [[noreturn]] virtual void end_program(int exit_code) = 0;
};
