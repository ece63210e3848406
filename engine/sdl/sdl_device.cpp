// The SDL device: the window and its renderer, frame pacing, window events,
// input, clock, random numbers and the program's end. The drawing lives in
// sdl_drawing.cpp (its far-draw cutting in far_draw.cpp, its exact shortcuts
// in sdl_shortcuts.cpp); pictures, sound and the network in pictures.cpp,
// audio.cpp, net.cpp and http.cpp.
#include "engine/sdl/sdl_device.h"

#include <physfs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/engine.h"
#include "engine/sdl/pacing.h"

namespace {

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// True when the machine has a graphics device node (DRM or NVIDIA's own).
bool has_gpu_device() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", ec);
}

// True when OpenGL on this display is a software rasteriser (Mesa's llvmpipe
// under Xvfb, for instance): SDL's own software renderer with plain X11
// output then costs a fraction of the CPU and memory. Without a graphics
// device OpenGL can only be software, and the probe is skipped: its context
// alone would keep some 60 MB of the GL driver mapped for the whole run.
bool gl_is_software() {
    if (!has_gpu_device()) return true;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return true;
    bool software = true;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned kRenderer = 0x1F01;  // GL_RENDERER
        const char* name = get ? reinterpret_cast<const char*>(get(kRenderer)) : nullptr;
        if (name) {
            std::string n = name;
            software = n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
                       n.find("Software") != std::string::npos || n.find("swrast") != std::string::npos;
        }
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(probe);
    return software;
}

}  // namespace

SdlDevice::SdlDevice() : sprites_(kSpriteSlots), fonts_(kFontSlots), sounds_(kSoundSlots) {
    start_counter_ = SDL_GetPerformanceCounter();
    pacing_ = !env_is("TOVALEN_NO_PACING", "1");
    if (const char* log = std::getenv("TOVALEN_FRAME_LOG"); log && *log) frame_log_ = std::fopen(log, "a");
    if (const char* seed = std::getenv("TOVALEN_SEED")) {
        rng_.seed(static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)));
    } else {
        std::random_device rd;
        rng_.seed(rd() ^ static_cast<std::uint32_t>(monotonic_ns()));
    }
}

SdlDevice::~SdlDevice() {
    shut_down();
}

// ---- window and frames

void SdlDevice::open_game_window(const EngineProjectSettings& settings) {
    set_frame_rate(settings.frame_rate);
    open_window(settings.window_title, settings.client_width, settings.client_height, settings.fullscreen);
}

void SdlDevice::open_window(const std::string& title, int width, int height, int fullscreen) {
    if (window_) return;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "tovalen: cannot start the video system: %s\n", SDL_GetError());
        end_program(1);
    }
    sdl_started_ = true;
    // With no display SDL falls back to its offscreen driver on its own, and
    // the game would run on with no window to see or close. Only a run that
    // asked for a headless driver (tests, tools) gets one.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* chosen = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && chosen &&
        (std::strcmp(chosen, "offscreen") == 0 || std::strcmp(chosen, "dummy") == 0)) {
        std::fprintf(stderr, "tovalen: no display to open the window on (is DISPLAY set?)\n");
        end_program(1);
    }
    if (width <= 0 || height <= 0) width = 480, height = 320;
    logical_w_ = width;
    logical_h_ = height;

    bool software;
    const char* choice = std::getenv("TOVALEN_RENDERER");
    const std::string video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (choice && std::strcmp(choice, "software") == 0)
        software = true;
    else if (choice && std::strcmp(choice, "accelerated") == 0)
        software = false;
    else if (std::getenv("SDL_RENDER_DRIVER"))
        software = false;  // the user's own choice
    else if (video == "offscreen" || video == "dummy")
        software = true;
    else if (video == "x11")
        software = gl_is_software();
    else
        software = false;

    Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        std::fprintf(stderr, "tovalen: cannot open the window: %s\n", SDL_GetError());
        end_program(1);
    }
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        if (!std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        std::fprintf(stderr, "tovalen: cannot draw in the window: %s\n", SDL_GetError());
        end_program(1);
    }
    software_renderer_ = renderer_name() == "software";
    if (software_renderer_)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) output_format_ = surface->format->format;
    SDL_RenderSetLogicalSize(renderer_, width, height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_ShowCursor(SDL_DISABLE);  // the game shows it where its platform wants it

    DecodedImage font = make_builtin_font_image();
    builtin_font_ = make_picture(font, kBuiltinFontCell, kBuiltinFontCell);
    std::fill(fonts_.begin(), fonts_.end(), builtin_font_);

    // Without a sound card the game runs silently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            audio_open_ = true;
            Mix_AllocateChannels(0);
        } else {
            std::fprintf(stderr, "tovalen: no sound: %s\n", Mix_GetError());
        }
    } else {
        std::fprintf(stderr, "tovalen: no sound: %s\n", SDL_GetError());
    }

    if (!PHYSFS_isInit() && PHYSFS_init(nullptr)) physfs_started_ = true;
    schedule_.restart();
    last_frame_end_ns_ = monotonic_ns();
}

void SdlDevice::set_display(int width, int height, int fullscreen) {
    // A profile without a screen size (0 x 0) keeps the window as it is.
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) SDL_SetWindowSize(window_, width, height);
    logical_w_ = width;
    logical_h_ = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
}

void SdlDevice::set_frame_rate(int fps) {
    schedule_.set_rate(fps);
}

void SdlDevice::pace_frame() {
    const std::int64_t deadline = schedule_.next(monotonic_ns());
    if (pacing_) sleep_until_ns(deadline);
}

void SdlDevice::end_frame() {
    if (!renderer_) return;
    // Pacing before the present keeps the shown frames evenly spaced whatever
    // the drawing of each frame cost. The renderer queues draws and would
    // carry them out inside the present, after the deadline: they are carried
    // out first, so only the showing itself follows the deadline.
    SDL_RenderFlush(renderer_);
    pace_frame();
    frame_released_ns_ = monotonic_ns();
    SDL_RenderPresent(renderer_);
    const std::int64_t now = monotonic_ns();
    frame_time_ms_ = (now - last_frame_end_ns_) / 1e6;
    last_frame_end_ns_ = now;
    if (frame_log_)
        std::fprintf(frame_log_, "%lld %lld\n", static_cast<long long>(frame_released_ns_),
                     static_cast<long long>(now));

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    backdrop_.plain = false;
    backdrop_.drawn = 0;
    age_cell_copies();
    buttons_pressed_ = 0;
    handle_events();
    blend_ = 0;
}

void SdlDevice::handle_events() {
    SDL_Event e;
    bool inactive = false;
    while (SDL_PollEvent(&e)) {
        note_buttons(e);
        switch (e.type) {
            case SDL_QUIT:
                eng_terminate();
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) eng_terminate();
                if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) eng_terminate();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        eng_terminate();
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focus_lost_ = true;
                        inactive = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focus_lost_ = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        inactive = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimized_ = false;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    if (inactive && (focus_lost_ || minimized_)) wait_while_inactive();
}

// The game stands still while its window is in the background or minimised:
// nothing is drawn and no frame time passes for the animations that count
// frames. Quitting still works.
void SdlDevice::wait_while_inactive() {
    SDL_Event e;
    while (focus_lost_ || minimized_) {
        if (!SDL_WaitEventTimeout(&e, 1000)) continue;
        note_buttons(e);
        if (e.type == SDL_QUIT) eng_terminate();
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) eng_terminate();
        if (e.type != SDL_WINDOWEVENT) continue;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                eng_terminate();
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focus_lost_ = false;
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focus_lost_ = true;
                break;
            default:
                break;
        }
    }
    schedule_.restart();
    last_frame_end_ns_ = monotonic_ns();
}

// ---- input

// The buttons follow their events, not the state at the last pump: a press
// and a release that both arrive between two frames (a scripted click, a fast
// tap) leave the state as it was, and the click would be lost. A button that
// went down since the last frame reads as down for this frame.
void SdlDevice::note_buttons(const SDL_Event& e) {
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return;
    const Uint32 bit = SDL_BUTTON(e.button.button);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        buttons_held_ |= bit;
        buttons_pressed_ |= bit;
    } else {
        buttons_held_ &= ~bit;
    }
}

// The frame end has just pumped the window's events (handle_events), so the
// pointer's position is as fresh as another pump would make it: the game
// reads the pointer right after a frame ends, up to three times a frame, and
// every read within a frame gives the same.
void SdlDevice::read_mouse(double& x, double& y, double& left, double& right) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    const Uint32 buttons = buttons_held_ | buttons_pressed_;
    float lx = float(wx), ly = float(wy);
    if (renderer_) SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
    x = std::floor(lx);
    y = std::floor(ly);
    left = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) ? 1 : 0;
    right = (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) ? 1 : 0;
}

double SdlDevice::mouse_value(int axis) {
    if (axis != 0 && axis != 1) return 0;
    double x, y, l, r;
    read_mouse(x, y, l, r);
    return axis == 0 ? x : y;
}

void SdlDevice::set_cursor_visible(int visible) {
    if (sdl_started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

int SdlDevice::read_pixel(int x, int y) {
    if (!renderer_) return -1;
    SDL_Rect r{x, y, 1, 1};
    Uint8 px[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return -1;
    return px[0] | (px[1] << 8) | (px[2] << 16);
}

std::string SdlDevice::renderer_name() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
    return info.name;
}

// ---- time and random numbers

double SdlDevice::elapsed_ms() {
    return double(SDL_GetPerformanceCounter() - start_counter_) * 1000.0 /
           double(SDL_GetPerformanceFrequency());
}

void SdlDevice::sleep_ms(int ms) {
    if (ms > 0) SDL_Delay(Uint32(ms));
}

int SdlDevice::random_int(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n)(rng_);
}

// ---- ending

void SdlDevice::open_url(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

void SdlDevice::shut_down() {
    if (audio_open_) {
        free_music();
        Mix_HaltChannel(-1);
        for (Sound& s : sounds_) {
            if (s.chunk) Mix_FreeChunk(s.chunk);
            s = Sound{};
        }
        Mix_CloseAudio();
        Mix_Quit();
        audio_open_ = false;
    }
    free_backdrop();
    free_cell_copies();
    sprites_.assign(kSpriteSlots, nullptr);
    fonts_.assign(kFontSlots, nullptr);
    builtin_font_.reset();
    if (physfs_started_) {
        PHYSFS_deinit();
        physfs_started_ = false;
    }
    media_mounted_.clear();
    music_mounted_.clear();
    media_point_.clear();
    music_point_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
    channels_used_ = 0;
    if (frame_log_) std::fclose(frame_log_);
    frame_log_ = nullptr;
}

void SdlDevice::end_program(int exit_code) {
    shut_down();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(exit_code);
}
