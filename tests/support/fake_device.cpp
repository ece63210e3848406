/*
 * Turns the calls made on the device into FakeCall records that a test can inspect, and answers
 * input, random and network calls from values the test scripts. Most drawing, loading and sound
 * methods follow one path: make() stamps a record with the current frame, blend and font, the
 * method fills in its own arguments, and the record joins `calls`, which of() and texts() later
 * filter. end_frame() moves the frame number and clock that later calls see. FakeDeviceTest
 * installs the device around each test and gives the test a documents folder of its own.
 */
#include "tests/support/fake_device.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/engine.h"
#include "game/globals.h"

// The fixed seed makes unqueued random numbers repeat from run to run.
FakeDevice::FakeDevice() : rng(12345) {}

// Grows the list to reach `index`, which must not be negative. With one pointer present, index 2
// resizes to three: mouse 1 stays at zeros and mouse_count() now reports 3.
void FakeDevice::set_pointer(double x, double y, double left, double right, int index) {
    if (static_cast<int>(pointers.size()) <= index) pointers.resize(index + 1);
    pointers[index] = PointerInput{x, y, left, right};
}

// Returns copies in call order, so the result outlives clear_calls(). A negative frame matches
// every frame.
std::vector<FakeCall> FakeDevice::of(const std::string& op, long frame) const {
    std::vector<FakeCall> out;
    for (const auto& c : calls)
        if (c.op == op && (frame < 0 || c.frame == frame)) out.push_back(c);
    return out;
}

std::vector<FakeCall> FakeDevice::texts(const std::string& text, long frame) const {
    std::vector<FakeCall> out;
    for (const auto& c : calls)
        if (c.op == "text" && c.text == text && (frame < 0 || c.frame == frame)) out.push_back(c);
    return out;
}

// Calls made before the first end_frame() carry frame 0, since the stamp is the number of frames
// already ended.
FakeCall FakeDevice::make(const std::string& op) {
    FakeCall c;
    c.op = op;
    c.frame = frames_ended;
    c.blend = blend;
    c.font = font;
    return c;
}

void FakeDevice::open_window(const std::string& title, int width, int height, int fullscreen) {
    window_title = title;
    display_w = width;
    display_h = height;
    display_fullscreen = fullscreen;
}

void FakeDevice::set_display(int width, int height, int fullscreen) {
    display_w = width;
    display_h = height;
    display_fullscreen = fullscreen;
}

void FakeDevice::end_frame() {
    ++frames_ended;
    clock_ms += 1000.0 / 60.0;
    // Set directly rather than through set_blend(), so this reset adds no entry to blends_set.
    blend = 0;
}

void FakeDevice::fill_rect(int x, int y, int w, int h, int colour) {
    FakeCall c = make("fill_rect");
    c.x = x, c.y = y, c.w = w, c.h = h, c.colour = colour;
    calls.push_back(c);
}

void FakeDevice::draw_line(int x1, int y1, int x2, int y2, int colour) {
    FakeCall c = make("line");
    c.x = x1, c.y = y1, c.w = x2, c.h = y2, c.colour = colour;
    calls.push_back(c);
}

void FakeDevice::draw_sprite(int slot, int x, int y) {
    FakeCall c = make("sprite");
    c.slot = slot, c.x = x, c.y = y;
    calls.push_back(c);
}

void FakeDevice::draw_sprite_stretched(int slot, int x, int y, int w, int h) {
    FakeCall c = make("sprite_stretched");
    c.slot = slot, c.x = x, c.y = y, c.w = w, c.h = h;
    calls.push_back(c);
}

void FakeDevice::draw_sprite_frame(int slot, int frame, int x, int y) {
    FakeCall c = make("frame");
    c.slot = slot, c.frame_index = frame, c.x = x, c.y = y;
    calls.push_back(c);
}

void FakeDevice::draw_sprite_frame_stretched(int slot, int frame, int x, int y, int w, int h) {
    FakeCall c = make("frame_stretched");
    c.slot = slot, c.frame_index = frame, c.x = x, c.y = y, c.w = w, c.h = h;
    calls.push_back(c);
}

void FakeDevice::draw_sprite_frame_rotated(int slot, int frame, int x, int y, double angle, double zoom) {
    FakeCall c = make("frame_rotated");
    c.slot = slot, c.frame_index = frame, c.x = x, c.y = y, c.angle = angle, c.zoom = zoom;
    calls.push_back(c);
}

// Nothing reaches `calls` until draw_shape(). Starting again before that drops the vertices
// gathered so far. The kind is kept in frame_index.
void FakeDevice::begin_shape(int slot, int kind) {
    shape_ = make("shape");
    shape_.slot = slot;
    shape_.frame_index = kind;
}

void FakeDevice::add_shape_vertex(double x, double y, double u, double v, int colour) {
    // Five numbers per vertex, so a triangle leaves 15 values and its second vertex starts at
    // index 5.
    shape_.vertices.insert(shape_.vertices.end(), {x, y, u, v, static_cast<double>(colour)});
}

void FakeDevice::draw_shape() {
    // The blend may have changed since begin_shape(), so the one in force at the draw is taken;
    // frame and font stay as they were at the beginning.
    shape_.blend = blend;
    calls.push_back(shape_);
    // Without a fresh record, vertices added next would pile onto the shape just drawn.
    shape_ = make("shape");
}

void FakeDevice::select_font(int slot) {
    // Set before make(), so the record's font field already shows the new font.
    font = slot;
    FakeCall c = make("font");
    c.slot = slot;
    calls.push_back(c);
}

void FakeDevice::draw_text(const std::string& text, int x, int y) {
    FakeCall c = make("text");
    c.text = text, c.x = x, c.y = y, c.slot = font;
    calls.push_back(c);
}

void FakeDevice::set_color_key(int colour) {
    FakeCall c = make("color_key");
    c.value = colour;
    calls.push_back(c);
}

void FakeDevice::load_sprite(const std::string& file, int slot) {
    FakeCall c = make("load_sprite");
    c.text = file, c.slot = slot;
    calls.push_back(c);
}

void FakeDevice::load_sprite_sheet(const std::string& file, int slot, int frame_w, int frame_h) {
    FakeCall c = make("load_sheet");
    c.text = file, c.slot = slot, c.w = frame_w, c.h = frame_h;
    calls.push_back(c);
}

void FakeDevice::load_font(const std::string& file, int slot) {
    FakeCall c = make("load_font");
    c.text = file, c.slot = slot;
    calls.push_back(c);
}

void FakeDevice::load_normal_map(const std::string& file, int slot) {
    FakeCall c = make("load_normal_map");
    c.text = file, c.slot = slot;
    calls.push_back(c);
}

void FakeDevice::load_mesh(const std::string& file, int slot) {
    FakeCall c = make("load_mesh");
    c.text = file, c.slot = slot;
    calls.push_back(c);
}

void FakeDevice::select_archives(const std::string& media_archive, const std::string& music_archive) {
    FakeCall c = make("archives");
    // The bar stays even when a name is empty: "png.sbx" and "" give "png.sbx|".
    c.text = media_archive + "|" + music_archive;
    calls.push_back(c);
}

void FakeDevice::sound_load(const std::string& file, int slot, int copies) {
    FakeCall c = make("sound_load");
    c.text = file, c.slot = slot, c.w = copies;
    calls.push_back(c);
}

void FakeDevice::sound_play(int slot, double pan, double volume) {
    FakeCall c = make("sound");
    c.slot = slot, c.pan = pan, c.value = volume;
    calls.push_back(c);
}

void FakeDevice::music_play(const std::string& file, int loop) {
    FakeCall c = make("music_play");
    c.text = file, c.w = loop;
    calls.push_back(c);
}

void FakeDevice::music_set_volume(double volume) {
    FakeCall c = make("music_volume");
    c.value = volume;
    calls.push_back(c);
}

void FakeDevice::music_stop() { calls.push_back(make("music_stop")); }

void FakeDevice::read_mouse(double& x, double& y, double& left, double& right) {
    // select_mouse() stores any index unchecked, so the range is tested here and a mouse that
    // isn't there reads as zeros.
    if (selected_mouse_ < 0 || selected_mouse_ >= static_cast<int>(pointers.size())) {
        x = y = left = right = 0;
        return;
    }
    const PointerInput& p = pointers[selected_mouse_];
    x = p.x, y = p.y, left = p.left, right = p.right;
}

// Both ends are included, and n must be at least 0. A queued 9 with n = 5 gives 5; queued values
// leave the generator where it was.
int FakeDevice::random_int(int n) {
    if (!random_queue.empty()) {
        int v = random_queue.front();
        random_queue.pop_front();
        return std::clamp(v, 0, n);
    }
    return std::uniform_int_distribution<int>(0, n)(rng);
}

int FakeDevice::tcp_connect(const std::string& host, int) {
    // Noted before the lookup, so failed attempts are listed too. Only a successful one counts in
    // open_sockets.
    connects.push_back(host);
    auto it = reachable_hosts.find(host);
    if (it == reachable_hosts.end()) return -1;
    ++open_sockets;
    return it->second;
}

void FakeDevice::socket_close(int) { --open_sockets; }

int FakeDevice::http_get_to_file(const std::string& host, const std::string& path, int port,
                                 const std::string& file) {
    http_requests.push_back({host, path, port, file});
    // The port is recorded but plays no part in the match.
    auto it = http_replies.find(host + path);
    // Returning before the file is opened keeps its old contents, which opening with trunc would
    // erase.
    if (it == http_replies.end()) return 0;
    if (file.empty()) return 1;  // nowhere to keep the reply
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << it->second;
    out.close();
    // Tested after close(), so a failed open, write or final flush all give 0.
    return out ? 1 : 0;
}

void FakeDevice::end_program(int exit_code) {
    // Throwing unwinds to the test instead of ending the process, and satisfies [[noreturn]].
    throw ProgramEnded{exit_code, urls_opened.empty() ? std::string() : urls_opened.back()};
}

void FakeDeviceTest::SetUp() {
    eng_install_device(&dev);
    eng_config_discard();
    reset_globals();
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps apart test processes running at the same time.
    const fs::path docs = fs::temp_directory_path() / ("tovalen-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(docs);
    fs::create_directories(docs);
    ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    ::setenv("TOVALEN_PLATFORM", "WIN32", 1);
}

void FakeDeviceTest::TearDown() {
    eng_config_discard();
    // The folder is found through the variable, so a test that points it elsewhere has that folder
    // deleted instead.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR")) std::filesystem::remove_all(docs);
    // `dev` is a member and dies with the fixture after this, so the engine must let go of its
    // pointer first.
    eng_install_device(nullptr);
}
