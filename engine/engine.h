// Tovalen's engine layer: every operation the game calls, as plain functions.
//
// The game decides what to draw and play; this layer does it. Operations that
// only compute (number text, strings, arrays, the INI layer, plain files) are
// the same in the game and in every test. Everything that touches the outside
// world (window, drawing, picture/font/sound slots, input, clock, random
// numbers, network, opening a URL, ending the program) goes through the one
// installed `Device` (engine/device.h): the SDL device in the game, a recording
// fake in the tests.
//
// Numbers are doubles (`EngineNumber`), texts byte strings (`EngineString`);
// where an operation takes an `EngineInt` the caller truncates toward zero
// with `eng_int`. Colours are 0xBBGGRR, pixels of the 480 x 320 client area.
#pragma once

#include <cstdint>
#include <string>

using EngineNumber = double;
using EngineString = std::string;
using EngineInt = std::int32_t;

class Device;

// ---- numbers ---------------------------------------------------------------

// Truncates toward zero, saturating outside the 32-bit range (NaN gives 0), so
// no game value can make the conversion undefined.
EngineInt eng_int(double value);

// Number text: at most 10 significant digits, no trailing zeros, no decimal
// point for whole values ("5", "0.5", 0.5099999999999999 -> "0.51").
EngineString eng_string_from_number(double value);
// Text to number: the longest leading decimal number, 0 when there is none.
double eng_string_to_number(const EngineString& text);
// `value` right-aligned in `width` characters with `decimals` decimals; a
// longer number is shown whole.
EngineString eng_format_fixed(int width, int decimals, double value);
// `count` bytes of `text` from the 1-based position `start` (clipped).
EngineString eng_substring(const EngineString& text, int start, int count);

inline EngineString eng_string_from_text(const char* text) { return text; }
inline EngineString eng_string_copy(const EngineString& s) { return s; }
inline void eng_string_assign_text(EngineString& s, const char* text) { s = text; }
inline EngineString eng_string_concat(const EngineString& a, const EngineString& b) { return a + b; }
inline EngineString eng_string_concat_string_text(const EngineString& a, const char* b) { return a + b; }
inline EngineString eng_string_concat_string_number(const EngineString& a, double n) { return a + eng_string_from_number(n); }
inline EngineString eng_string_concat_text_number(const char* a, double n) { return a + eng_string_from_number(n); }
inline EngineString eng_string_concat_text_int(const char* a, EngineInt n) { return a + std::to_string(n); }
inline int eng_string_equals_text(const EngineString& s, const char* t) { return s == t ? 1 : 0; }
inline int eng_string_differs_text(const EngineString& s, const char* t) { return s == t ? 0 : 1; }

// 1 when the two boxes share a pixel (a box of width w spans x .. x + w - 1).
int eng_boxes_overlap(EngineInt x1, EngineInt y1, EngineInt w1, EngineInt h1,
                      EngineInt x2, EngineInt y2, EngineInt w2, EngineInt h2);
double eng_sin_deg(double degrees);
double eng_cos_deg(double degrees);
// Remainder of a / b with the sign of a (C semantics); 0 when b is 0.
EngineInt eng_int_remainder(EngineInt a, EngineInt b);
EngineInt eng_min_number_int(double a, EngineInt b);

// ---- errors and ending -----------------------------------------------------

// The engine's last-error code: 0 success, 3 no such file, 7 out of memory,
// 9 out of bounds, 20 out of data. The game never reads it.
void eng_set_last_error(int code);
int eng_last_error();

// Ends the program: writes changed configuration data and exits with code 0.
[[noreturn]] void eng_terminate();
[[noreturn]] void eng_quit();
// Opens an http or https address in the desktop's browser, then ends as
// eng_terminate. Any other address is not opened.
[[noreturn]] void eng_open_url_and_quit(const EngineString& url);
// A program fault (an array index outside its array): one line on stderr,
// pending configuration written, exit code 70.
[[noreturn]] void eng_fatal_error(const EngineString& message, int error_code);

// ---- project settings, window and frames -----------------------------------

struct EngineProjectSettings {
    int client_width = 640;
    int client_height = 480;
    int frame_rate = 60;
    int fullscreen = 0;
    int multisampling = 0;
    int debug_output = 0;
    int directinput_mouse = 0;
    EngineString window_title;
};
// Filled by the game's `set_project_settings` before the window opens.
EngineProjectSettings& eng_project_settings();

void eng_set_display(EngineInt width, EngineInt height, EngineInt fullscreen);
// Shows the frame, clears the next, paces to the frame rate, handles window
// events (waits while the window is inactive; window close, Esc and Alt+F4
// end the program) and resets blending to opaque.
void eng_end_frame();
void eng_set_frame_rate(EngineInt fps);
double eng_frame_time_ms();
void eng_set_texture_filter(EngineInt smooth);

// ---- drawing ----------------------------------------------------------------

// For all later drawing: 0 opaque (pixels of alpha <= 0.05 skipped), below 0
// normal blending, above 0 additive; opacity min(|a|, 1).
void eng_set_blend(double a);
void eng_fill_rect(EngineInt x, EngineInt y, EngineInt w, EngineInt h, EngineInt colour);
void eng_draw_line(EngineInt x1, EngineInt y1, EngineInt x2, EngineInt y2, EngineInt colour);
void eng_draw_sprite(EngineInt slot, EngineInt x, EngineInt y);
void eng_draw_sprite_stretched(EngineInt slot, EngineInt x, EngineInt y, EngineInt w, EngineInt h);
void eng_draw_sprite_frame(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y);
void eng_draw_sprite_frame_stretched(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y,
                                     EngineInt w, EngineInt h);
// The frame turned counter-clockwise by `angle` degrees and scaled by `zoom`
// about the centre of its cell placed at (x, y).
void eng_draw_sprite_frame_rotated(EngineInt slot, EngineInt frame, EngineInt x, EngineInt y,
                                   double angle, double zoom);
// A filled fan (kind 0) of the vertices added, colours blending across;
// textured from the sprite slot unless it is -1.
void eng_begin_shape(EngineInt slot, EngineInt kind);
void eng_add_shape_vertex(double x, double y, double u, double v, EngineInt colour);
void eng_draw_shape();

// Fonts: one image of 16 columns of equal cells, one cell per byte. Slot 0 is
// the built-in font.
void eng_select_font(EngineInt slot);
void eng_draw_text(const EngineString& text, EngineInt x, EngineInt y);
void eng_draw_number(double value, EngineInt x, EngineInt y);

// ---- pictures, fonts, sounds, music ------------------------------------------

// Transparent colour for the next picture loads (0xBBGGRR, -1 none). Applies
// to pictures without an alpha channel.
void eng_set_color_key(EngineInt colour);
void eng_load_sprite(const EngineString& file, EngineInt slot);
void eng_load_sprite_sheet(const EngineString& file, EngineInt slot, EngineInt frame_w, EngineInt frame_h);
void eng_load_font(const EngineString& file, EngineInt slot);
void eng_load_normal_map(const EngineString& file, EngineInt slot);
void eng_load_mesh(const EngineString& file, EngineInt slot);
// Archives searched for files that are no plain file: pictures, fonts and
// sounds (first), music (second); the empty text selects none.
void eng_select_archives(const EngineString& media_archive, const EngineString& music_archive);
void eng_sound_load(const EngineString& file, EngineInt slot, EngineInt copies);
// Volume v of 0..1 sounds 100 - 100 v whole decibels below full.
void eng_sound_play(EngineInt slot, double pan, double volume);
void eng_music_play(const EngineString& file, EngineInt loop);
void eng_music_set_volume(double volume);
void eng_music_stop();

// ---- input ---------------------------------------------------------------------

EngineInt eng_mouse_count();
void eng_select_mouse(EngineInt index);
// Position inside the client area and the buttons (0 or 1) of the selected
// pointer at the moment of the call.
void eng_read_mouse(double& x, double& y, double& left, double& right);
double eng_mouse_value(EngineInt axis);
void eng_set_cursor_visible(EngineInt visible);
double eng_joystick_x(EngineInt device);
double eng_joystick_y(EngineInt device);
double eng_joystick_z(EngineInt device);

// ---- time, random numbers, system ------------------------------------------------

double eng_elapsed_ms();
void eng_sleep_ms(EngineInt ms);
// A whole number from 0 to n inclusive; 0 for n <= 0.
EngineInt eng_random_int(EngineInt n);
// "" the platform name ("WIN32", or TOVALEN_PLATFORM when set), "DOCUMENTS"
// the documents folder ("/" separators, no final "/", created when missing),
// "TIME" the local time as "YYYY-MM-DD hh:mm:ss"; anything else "NO_DATA".
EngineString eng_system_query(const EngineString& key);

// ---- configuration (INI) files -----------------------------------------------------

// Writes changed data of the current file to its disk file, then makes `path`
// the current data, parsed from disk (a missing file gives empty data).
void eng_config_open(const EngineString& path);
// Section and key found regardless of ASCII case, else `fallback`.
EngineString eng_config_read(const EngineString& section, const EngineString& key,
                             const EngineString& fallback);
// Changes the data in memory only; it reaches the disk at the next
// eng_config_open or at the program's end.
void eng_config_write(const EngineString& section, const EngineString& key,
                      const EngineString& value);
// Writes changed configuration data now (used by every ending).
void eng_config_flush();
// Drops the current configuration data without writing it (tests only).
void eng_config_discard();

// ---- plain files and folders -----------------------------------------------------

int eng_file_exists(const EngineString& path);
// Text file channels 1..8: mode 1 read, 2 write (truncate), 3 append.
int eng_file_open(EngineInt channel, const EngineString& path, EngineInt mode);
int eng_file_at_end(EngineInt channel);
int eng_file_read_line(EngineInt channel, EngineString& line);
int eng_file_close(EngineInt channel);
int eng_file_delete(const EngineString& path);
// Makes `path` the current folder; a relative path resolves against the
// executable's folder. 1 on success.
int eng_set_working_dir(const EngineString& path);

// ---- network ----------------------------------------------------------------------

int eng_net_start();
// 0 when `host` holds what could bend an address or a request line out of
// shape: nothing at all, more than 253 bytes, a blank or control byte, "/",
// "?", "#", "@", or ":" anywhere but in an IPv6 address, bare or bracketed
// ("::1", "[::1]"). 1 for the rest, which the resolver judges ("my_host",
// "127.1").
int eng_is_valid_host(const EngineString& host);
// A TCP connection to host:port, or -1. Gives up after the connect time-out
// (3 s), the lookup included; a host refused by eng_is_valid_host fails at
// once without a lookup.
EngineInt eng_tcp_connect(const EngineString& host, EngineInt port);
void eng_socket_close(EngineInt socket);
// An HTTP/1.0 GET of `path` from host:port whose reply body, every byte after
// the header block as sent, goes into `file`. The file is emptied (created)
// first and keeps the body only when the whole exchange succeeded: a 2xx
// reply with a complete header block, read to the server's close within the
// time limits and the size cap. On any failure it stays empty and the result
// is 0; 1 on success. A file that cannot be created does not stop the
// request: the body is then discarded and the result is that of the
// exchange. Pending configuration data is written before the file is
// touched, so a later open cannot put it back over the download. An invalid
// host, or a path that is not one printable token starting with "/", fails
// at once without traffic.
int eng_http_get_to_file(const EngineString& host, const EngineString& path, EngineInt port,
                         const EngineString& file);

// ---- the device ------------------------------------------------------------------

// Installs the device every outside-world operation goes through (not owned).
void eng_install_device(Device* device);
Device& eng_device();
