// The eng_ operations that touch the outside world: each passes its call to
// the installed device, with the engine-side rules (truncation, checks) that
// hold whatever device is installed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/device.h"
#include "engine/engine.h"

namespace {
Device* installed = nullptr;

// A request path goes into the request line as it is, so it must be one token
// of printable ASCII beginning with "/": no blank or control byte can end the
// line or add a header, and no "#" can cut the address short. Texts the game
// puts into a path are percent-encoded before they get here.
bool is_request_path(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.size() > 2000) return false;
    for (unsigned char c : path)
        if (c <= 0x20 || c >= 0x7F || c == '#') return false;
    return true;
}
int last_error = 0;
EngineProjectSettings project_settings;
}  // namespace

void eng_install_device(Device* device) { installed = device; }

Device& eng_device() {
    if (!installed) {
        std::fputs("tovalen: no engine device installed\n", stderr);
        std::abort();
    }
    return *installed;
}

EngineProjectSettings& eng_project_settings() { return project_settings; }

void eng_set_last_error(int code) { last_error = code; }
int eng_last_error() { return last_error; }

// ---- ending

void eng_terminate() {
    eng_config_flush();
    eng_device().end_program(0);
    std::abort();  // a device whose end returns must not let the game go on
}

void eng_quit() { eng_terminate(); }

void eng_open_url_and_quit(const EngineString& url) {
    eng_config_flush();
    // Only web addresses are handed to the desktop: the address is built from
    // a setting the user can edit, so nothing else (a file, a program) opens.
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    bool clean = web;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) clean = false;
    if (clean) eng_device().open_url(url);
    eng_device().end_program(0);
    std::abort();  // a device whose end returns must not let the game go on
}

void eng_fatal_error(const EngineString& message, int error_code) {
    eng_set_last_error(error_code);
    std::fprintf(stderr, "tovalen: fatal: %s\n", message.c_str());
    eng_config_flush();
    eng_device().end_program(70);
    std::abort();  // a device whose end returns must not let the game go on
}

// ---- window and frames

void eng_set_display(EngineInt width, EngineInt height, EngineInt fullscreen) {
    eng_device().set_display(width, height, fullscreen);
}
void eng_end_frame() { eng_device().end_frame(); }
void eng_set_frame_rate(EngineInt fps) { eng_device().set_frame_rate(fps); }
double eng_frame_time_ms() { return eng_device().frame_time_ms(); }
void eng_set_texture_filter(EngineInt smooth) { eng_device().set_texture_filter(smooth); }

// ---- drawing

void eng_set_blend(double a) { eng_device().set_blend(a); }
void eng_fill_rect(EngineInt x, EngineInt y, EngineInt w, EngineInt h, EngineInt colour) {
    eng_device().fill_rect(x, y, w, h, colour);
}
void eng_draw_line(EngineInt x1, EngineInt y1, EngineInt x2, EngineInt y2, EngineInt colour) {
    eng_device().draw_line(x1, y1, x2, y2, colour);
}
void eng_draw_sprite(EngineInt slot, EngineInt x, EngineInt y) { eng_device().draw_sprite(slot, x, y); }
void eng_draw_sprite_stretched(EngineInt slot, EngineInt x, EngineInt y, EngineInt w, EngineInt h) {
    eng_device().draw_sprite_stretched(slot, x, y, w, h);
}
void eng_draw_sprite_frame(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y) {
    eng_device().draw_sprite_frame(slot, frame, x, y);
}
void eng_draw_sprite_frame_stretched(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y,
                                     EngineInt w, EngineInt h) {
    eng_device().draw_sprite_frame_stretched(slot, frame, x, y, w, h);
}
void eng_draw_sprite_frame_rotated(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y,
                                   double angle, double zoom) {
    eng_device().draw_sprite_frame_rotated(slot, frame, x, y, angle, zoom);
}
void eng_begin_shape(EngineInt slot, EngineInt kind) { eng_device().begin_shape(slot, kind); }
void eng_add_shape_vertex(double x, double y, double u, double v, EngineInt colour) {
    eng_device().add_shape_vertex(x, y, u, v, colour);
}
void eng_draw_shape() { eng_device().draw_shape(); }
void eng_select_font(EngineInt slot) { eng_device().select_font(slot); }
void eng_draw_text(const EngineString& text, EngineInt x, EngineInt y) {
    eng_device().draw_text(text, x, y);
}
void eng_draw_number(double value, EngineInt x, EngineInt y) {
    eng_device().draw_text(eng_string_from_number(value), x, y);
}

// ---- slots

void eng_set_color_key(EngineInt colour) { eng_device().set_color_key(colour); }
void eng_load_sprite(const EngineString& file, EngineInt slot) { eng_device().load_sprite(file, slot); }
void eng_load_sprite_sheet(const EngineString& file, EngineInt slot, EngineInt frame_w, EngineInt frame_h) {
    eng_device().load_sprite_sheet(file, slot, frame_w, frame_h);
}
void eng_load_font(const EngineString& file, EngineInt slot) { eng_device().load_font(file, slot); }
void eng_load_normal_map(const EngineString& file, EngineInt slot) { eng_device().load_normal_map(file, slot); }
void eng_load_mesh(const EngineString& file, EngineInt slot) { eng_device().load_mesh(file, slot); }
void eng_select_archives(const EngineString& media_archive, const EngineString& music_archive) {
    eng_device().select_archives(media_archive, music_archive);
}
void eng_sound_load(const EngineString& file, EngineInt slot, EngineInt copies) {
    eng_device().sound_load(file, slot, copies);
}
void eng_sound_play(EngineInt slot, double pan, double volume) { eng_device().sound_play(slot, pan, volume); }
void eng_music_play(const EngineString& file, EngineInt loop) { eng_device().music_play(file, loop); }
void eng_music_set_volume(double volume) { eng_device().music_set_volume(volume); }
void eng_music_stop() { eng_device().music_stop(); }

// ---- input

EngineInt eng_mouse_count() { return eng_device().mouse_count(); }
void eng_select_mouse(EngineInt index) { eng_device().select_mouse(index); }
void eng_read_mouse(double& x, double& y, double& left, double& right) {
    eng_device().read_mouse(x, y, left, right);
}
double eng_mouse_value(EngineInt axis) { return eng_device().mouse_value(axis); }
void eng_set_cursor_visible(EngineInt visible) { eng_device().set_cursor_visible(visible); }
double eng_joystick_x(EngineInt device) { return eng_device().joystick_axis(device, 0); }
double eng_joystick_y(EngineInt device) { return eng_device().joystick_axis(device, 1); }
double eng_joystick_z(EngineInt device) { return eng_device().joystick_axis(device, 2); }

// ---- time and random numbers

double eng_elapsed_ms() { return eng_device().elapsed_ms(); }
void eng_sleep_ms(EngineInt ms) {
    if (ms > 0) eng_device().sleep_ms(ms);
}
EngineInt eng_random_int(EngineInt n) { return n <= 0 ? 0 : eng_device().random_int(n); }

// ---- network

int eng_net_start() { return eng_device().net_start(); }
EngineInt eng_tcp_connect(const EngineString& host, EngineInt port) {
    // The host comes from a hand-editable setting: what could bend the address
    // or the request is refused before any lookup; the resolver judges the rest.
    if (!eng_is_valid_host(host) || port < 1 || port > 65535) return -1;
    return eng_device().tcp_connect(host, port);
}
void eng_socket_close(EngineInt socket) {
    if (socket >= 0) eng_device().socket_close(socket);
}

int eng_http_get_to_file(const EngineString& host, const EngineString& path, EngineInt port,
                         const EngineString& file) {
    // Pending data of this file would otherwise overwrite the download at the
    // next open of any configuration file.
    eng_config_flush();
    // Emptied before any traffic, so whatever goes wrong later the file
    // never holds an old reply that could pass for the new one. A file that
    // cannot be made (the documents folder missing or read-only) stops
    // nothing: the request is what counts (a submission must still reach
    // the server), and its reply, with nowhere to go, is discarded.
    std::string keep_in;
    if (!file.empty()) {
        if (std::FILE* target = std::fopen(file.c_str(), "wb")) {
            std::fclose(target);
            keep_in = file;
        }
    }
    // The host comes from a hand-editable setting: what could bend the address
    // or the request is refused before any lookup; the resolver judges the rest.
    if (!eng_is_valid_host(host) || port < 1 || port > 65535 || !is_request_path(path)) return 0;
    return eng_device().http_get_to_file(host, path, port, keep_in) == 1 ? 1 : 0;
}
