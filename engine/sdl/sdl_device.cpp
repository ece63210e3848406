// The SDL device: window, frame pacing, window events, drawing, input, clock,
// random numbers and the program's end. Pictures, sound and the network live
// in pictures.cpp, audio.cpp and net.cpp.
#include "engine/sdl/sdl_device.h"

#include <physfs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "engine/engine.h"
#include "engine/sdl/pacing.h"

namespace {

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

SDL_Color colour_of(int c, Uint8 alpha) {
    return SDL_Color{static_cast<Uint8>(c & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>((c >> 16) & 0xFF), alpha};
}

// The opacity of a blend value as an 8-bit alpha: min(|a|, 1).
Uint8 opacity_of(double blend) {
    if (blend == 0) return 255;
    double a = std::min(std::fabs(blend), 1.0);
    return static_cast<Uint8>(std::lround(a * 255));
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

SdlPicture::~SdlPicture() {
    if (held_bytes) *held_bytes -= std::int64_t(width) * height * 4;
    if (cutout) SDL_DestroyTexture(cutout);
    if (texture) SDL_DestroyTexture(texture);
}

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
    const std::int64_t paced = monotonic_ns();
    frame_released_ns_ = paced;
    SDL_RenderPresent(renderer_);
    const std::int64_t now = monotonic_ns();
    frame_time_ms_ = (now - last_frame_end_ns_) / 1e6;
    last_frame_end_ns_ = now;
    if (frame_log_)
        std::fprintf(frame_log_, "%lld %lld\n", static_cast<long long>(paced), static_cast<long long>(now));

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    backdrop_.plain = false;
    backdrop_.drawn = 0;
    age_cell_copies();
    handle_events();
    blend_ = 0;
}

void SdlDevice::handle_events() {
    SDL_Event e;
    bool inactive = false;
    while (SDL_PollEvent(&e)) {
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

void SdlDevice::set_texture_filter(int smooth) {
    smooth_ = smooth != 0;
    const SDL_ScaleMode mode = smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    auto apply = [&](const SdlPictureRef& p) {
        if (!p) return;
        if (p->texture) SDL_SetTextureScaleMode(p->texture, mode);
        if (p->cutout) SDL_SetTextureScaleMode(p->cutout, mode);
    };
    for (auto& p : sprites_) apply(p);
    for (auto& p : fonts_) apply(p);
    apply(builtin_font_);
}

// ---- drawing

namespace {

// SDL's software renderer does its corner arithmetic in int and fixed point,
// which breaks down for draws far outside the target: a scaled picture some
// 30,000 pixels wide reads out of bounds, a shape a few thousand pixels across
// fills wrongly, and a line's own clipping overflows. No draw reaches it
// beyond these margins round the window, in pixels of the output; a draw that
// would is cut to them first (or skipped when none of it is on screen).
constexpr double kReach = 512;
// Lines are cut far wider, so that rounding a cut end to whole pixels moves
// the visible part of the line by less than a fiftieth of a pixel.
constexpr double kLineReach = 16384;

// Cuts the segment to the box; false when nothing of it lies inside.
bool clip_segment(const DrawBox& box, double& x1, double& y1, double& x2, double& y2) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.x0, box.x1 - x1, y1 - box.y0, box.y1 - y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const double ax = x1, ay = y1;
    x1 = ax + t0 * dx, y1 = ay + t0 * dy;
    x2 = ax + t1 * dx, y2 = ay + t1 * dy;
    return true;
}

// A vertex in doubles, so that cutting a triangle interpolates its screen
// point, texture point and colour alike.
struct FanPoint {
    double a[8];  // x, y, u, v, r, g, b, alpha
};

FanPoint fan_point(const SDL_Vertex& v) {
    return FanPoint{{v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y, double(v.color.r),
                     double(v.color.g), double(v.color.b), double(v.color.a)}};
}

SDL_Vertex sdl_vertex(const FanPoint& p) {
    auto byte = [](double c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0, 255.0))); };
    return SDL_Vertex{SDL_FPoint{float(p.a[0]), float(p.a[1])},
                      SDL_Color{byte(p.a[4]), byte(p.a[5]), byte(p.a[6]), byte(p.a[7])},
                      SDL_FPoint{float(p.a[2]), float(p.a[3])}};
}

// Cuts a triangle to the box (one side of it after another) and appends what
// is left as triangles.
void clip_triangle(const DrawBox& box, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   std::vector<SDL_Vertex>& out) {
    std::vector<FanPoint> poly{fan_point(a), fan_point(b), fan_point(c)}, next;
    const double limit[4] = {box.x0, box.x1, box.y0, box.y1};
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        const int axis = side / 2;
        const bool low = side % 2 == 0;
        auto inside = [&](const FanPoint& p) {
            return low ? p.a[axis] >= limit[side] : p.a[axis] <= limit[side];
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const FanPoint& p = poly[i];
            const FanPoint& q = poly[(i + 1) % poly.size()];
            if (inside(p)) next.push_back(p);
            if (inside(p) != inside(q)) {
                const double t = (limit[side] - p.a[axis]) / (q.a[axis] - p.a[axis]);
                FanPoint m;
                for (int k = 0; k < 8; ++k) m.a[k] = p.a[k] + t * (q.a[k] - p.a[k]);
                next.push_back(m);
            }
        }
        poly.swap(next);
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) out.push_back(sdl_vertex(poly[k]));
}

}  // namespace

DrawBox SdlDevice::window_box(double margin) const {
    float sx = 1, sy = 1;
    if (renderer_) SDL_RenderGetScale(renderer_, &sx, &sy);
    const double mx = margin / std::max(1.0f, sx), my = margin / std::max(1.0f, sy);
    return DrawBox{-mx, -my, logical_w_ + mx, logical_h_ + my};
}

SdlDevice::Reach SdlDevice::reach(const DrawBox& e, const DrawBox& within) const {
    if (!(e.x0 <= e.x1 && e.y0 <= e.y1)) return Reach::kOff;  // a NaN too
    // A pixel of slack each way: a draw that only grazes the window's edge
    // goes to SDL unchanged.
    if (e.x1 < -1 || e.y1 < -1 || e.x0 > logical_w_ + 1 || e.y0 > logical_h_ + 1) return Reach::kOff;
    if (e.x0 >= within.x0 && e.y0 >= within.y0 && e.x1 <= within.x1 && e.y1 <= within.y1) return Reach::kNear;
    return Reach::kFar;
}

void SdlDevice::apply_draw_blend(int colour) {
    backdrop_.plain = false;
    const SDL_BlendMode mode =
        blend_ == 0 ? SDL_BLENDMODE_NONE : (blend_ < 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_Color c = colour_of(colour, opacity_of(blend_));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

void SdlDevice::fill_rect(int x, int y, int w, int h, int colour) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    const DrawBox e{double(x), double(y), double(x) + w, double(y) + h};
    const Reach r = reach(e, window_box(kReach));
    if (r == Reach::kOff) return;
    SDL_Rect rect{x, y, w, h};
    if (r == Reach::kFar) {
        // The part inside the window (and a pixel round it) is all that shows.
        const int left = int(std::max(e.x0, -1.0)), top = int(std::max(e.y0, -1.0));
        rect = SDL_Rect{left, top, int(std::min(e.x1, logical_w_ + 1.0)) - left,
                        int(std::min(e.y1, logical_h_ + 1.0)) - top};
    }
    apply_draw_blend(colour);
    SDL_RenderFillRect(renderer_, &rect);
    note_fill(rect.x, rect.y, rect.w, rect.h, colour);
}

void SdlDevice::draw_line(int x1, int y1, int x2, int y2, int colour) {
    if (!renderer_) return;
    const DrawBox box = window_box(kLineReach);
    const Reach r = reach(DrawBox{double(std::min(x1, x2)), double(std::min(y1, y2)), std::max(x1, x2) + 1.0,
                                  std::max(y1, y2) + 1.0},
                          box);
    if (r == Reach::kOff) return;
    if (r == Reach::kFar) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!clip_segment(box, ax, ay, bx, by)) return;
        x1 = int(std::lround(ax)), y1 = int(std::lround(ay));
        x2 = int(std::lround(bx)), y2 = int(std::lround(by));
    }
    apply_draw_blend(colour);
    SDL_RenderDrawLine(renderer_, x1, y1, x2, y2);
}

// Opaque drawing uses the cut-out copy (faint pixels skipped, the rest drawn
// at full strength); normal and additive drawing use the picture itself at the
// blend's opacity.
SDL_Texture* SdlDevice::texture_for_draw(SdlPicture& pic) {
    backdrop_.plain = false;
    if (!unpack_picture(pic)) return nullptr;
    SDL_Texture* tex = (blend_ == 0 && pic.cutout) ? pic.cutout : pic.texture;
    SDL_SetTextureBlendMode(tex, blend_ > 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(tex, opacity_of(blend_));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    return tex;
}

// `angle` turns clockwise about the destination's centre, as SDL turns.
void SdlDevice::draw_texture(SdlPicture& pic, const SDL_Rect& src, const SDL_FRect& dst, double angle) {
    // Judged by the turned rectangle's bounding box.
    const double rad = angle * (3.14159265358979323846 / 180), c = std::cos(rad), s = std::sin(rad);
    const double cx = double(dst.x) + dst.w / 2.0, cy = double(dst.y) + dst.h / 2.0;
    const double hw = (std::fabs(dst.w * c) + std::fabs(dst.h * s)) / 2;
    const double hh = (std::fabs(dst.w * s) + std::fabs(dst.h * c)) / 2;
    const Reach r = reach(DrawBox{cx - hw, cy - hh, cx + hw, cy + hh}, window_box(kReach));
    if (r == Reach::kOff) return;
    SDL_Texture* tex = texture_for_draw(pic);
    if (!tex) return;
    if (r == Reach::kFar) {
        // A picture stretched or zoomed far past the window and yet on
        // screen is drawn as two textured triangles, cut like any shape.
        const Uint8 alpha = opacity_of(blend_);
        SDL_SetTextureAlphaMod(tex, 255);
        std::vector<SDL_Vertex> quad;
        for (auto [fx, fy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            const double dx = (fx - 0.5) * dst.w, dy = (fy - 0.5) * dst.h;
            const SDL_FPoint at{float(cx + dx * c - dy * s), float(cy + dx * s + dy * c)};
            const SDL_FPoint uv{float(src.x + fx * src.w) / float(pic.width),
                                float(src.y + fy * src.h) / float(pic.height)};
            quad.push_back(SDL_Vertex{at, SDL_Color{255, 255, 255, alpha}, uv});
        }
        draw_fan(tex, quad);
    } else if (angle == 0) {
        SDL_Rect trimmed = src;
        SDL_FRect d = dst;
        if (trim_to_ink(pic, trimmed, d)) SDL_RenderCopyF(renderer_, tex, &trimmed, &d);
    } else if (!draw_turned(pic, tex, src, dst, angle)) {
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
}

// A fan (vertex 0 shared by every triangle) on the renderer, cut to the
// margins round the window when it reaches past them.
void SdlDevice::draw_fan(SDL_Texture* tex, const std::vector<SDL_Vertex>& fan) {
    if (fan.size() < 3) return;
    double x0 = fan[0].position.x, x1 = x0, y0 = fan[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : fan) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return;
        x0 = std::min<double>(x0, v.position.x), x1 = std::max<double>(x1, v.position.x);
        y0 = std::min<double>(y0, v.position.y), y1 = std::max<double>(y1, v.position.y);
    }
    const DrawBox box = window_box(kReach);
    const Reach r = reach(DrawBox{x0, y0, x1, y1}, box);
    if (r == Reach::kOff) return;
    if (r == Reach::kFar) {
        std::vector<SDL_Vertex> cut;
        for (size_t i = 1; i + 1 < fan.size(); ++i) clip_triangle(box, fan[0], fan[i], fan[i + 1], cut);
        if (!cut.empty()) SDL_RenderGeometry(renderer_, tex, cut.data(), int(cut.size()), nullptr, 0);
        return;
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        indices.push_back(0);
        indices.push_back(int(i));
        indices.push_back(int(i + 1));
    }
    SDL_RenderGeometry(renderer_, tex, fan.data(), int(fan.size()), indices.data(), int(indices.size()));
}

namespace {
// The cell of frame `frame`: frames run left to right, then down.
bool frame_rect(const SdlPicture& pic, int frame, SDL_Rect& out) {
    const int fw = pic.frame_w, fh = pic.frame_h;
    if (fw <= 0 || fh <= 0) return false;
    const int per_row = std::max(1, pic.width / fw);
    const int rows = std::max(1, pic.height / fh);
    if (frame < 0 || frame >= per_row * rows) return false;
    out = SDL_Rect{(frame % per_row) * fw, (frame / per_row) * fh, fw, fh};
    return true;
}
}  // namespace

void SdlDevice::draw_frame(int slot, int frame, const SDL_FRect& dst, double angle) {
    if (!renderer_ || slot < 0 || slot >= kSpriteSlots || !sprites_[slot]) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src;
    if (!frame_rect(pic, frame, src) || dst.w <= 0 || dst.h <= 0) return;
    draw_texture(pic, src, dst, angle);
}

void SdlDevice::draw_sprite(int slot, int x, int y) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !renderer_) return;
    if (backdrop_.plain && blend_ < 0 && draw_from_backdrop(sprites_[slot], x, y)) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src{0, 0, pic.width, pic.height};
    SDL_FRect dst{float(x), float(y), float(pic.width), float(pic.height)};
    draw_texture(pic, src, dst, 0);
}

void SdlDevice::draw_sprite_stretched(int slot, int x, int y, int w, int h) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !renderer_ || w <= 0 || h <= 0) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src{0, 0, pic.width, pic.height};
    SDL_FRect dst{float(x), float(y), float(w), float(h)};
    draw_texture(pic, src, dst, 0);
}

void SdlDevice::draw_sprite_frame(int slot, int frame, int x, int y) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot]) return;
    const SdlPicture& pic = *sprites_[slot];
    draw_frame(slot, frame, SDL_FRect{float(x), float(y), float(pic.frame_w), float(pic.frame_h)}, 0);
}

void SdlDevice::draw_sprite_frame_stretched(int slot, int frame, int x, int y, int w, int h) {
    draw_frame(slot, frame, SDL_FRect{float(x), float(y), float(w), float(h)}, 0);
}

void SdlDevice::draw_sprite_frame_rotated(int slot, int frame, int x, int y, double angle, double zoom) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !(zoom > 0)) return;
    const SdlPicture& pic = *sprites_[slot];
    // The cell placed at (x, y), scaled about its own centre; SDL turns
    // clockwise, the game counter-clockwise.
    const double cx = x + pic.frame_w / 2.0, cy = y + pic.frame_h / 2.0;
    const double w = pic.frame_w * zoom, h = pic.frame_h * zoom;
    draw_frame(slot, frame, SDL_FRect{float(cx - w / 2), float(cy - h / 2), float(w), float(h)}, -angle);
}

void SdlDevice::begin_shape(int slot, int kind) {
    shape_slot_ = kind == 0 ? slot : -2;  // only fans (kind 0) are drawn
    shape_.clear();
}

void SdlDevice::add_shape_vertex(double x, double y, double u, double v, int colour) {
    if (shape_.size() < 4096) shape_.push_back(ShapeVertex{float(x), float(y), float(u), float(v), colour});
}

void SdlDevice::draw_shape() {
    std::vector<ShapeVertex> vertices;
    vertices.swap(shape_);
    if (!renderer_ || vertices.size() < 3 || shape_slot_ < -1 || shape_slot_ >= kSpriteSlots) return;
    SDL_Texture* tex = nullptr;
    float tw = 1, th = 1;
    if (shape_slot_ >= 0) {
        if (!sprites_[shape_slot_]) return;
        SdlPicture& pic = *sprites_[shape_slot_];
        tex = texture_for_draw(pic);
        if (!tex) return;
        SDL_SetTextureAlphaMod(tex, 255);  // the vertices carry the opacity
        tw = float(pic.width);
        th = float(pic.height);
    } else {
        apply_draw_blend(0);
    }
    const Uint8 alpha = opacity_of(blend_);
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size());
    for (const ShapeVertex& v : vertices)
        out.push_back(
            SDL_Vertex{SDL_FPoint{v.x, v.y}, colour_of(v.colour, alpha), SDL_FPoint{v.u / tw, v.v / th}});
    draw_fan(tex, out);
}

void SdlDevice::select_font(int slot) {
    if (slot >= 0 && slot < kFontSlots) font_ = slot;
}

void SdlDevice::draw_text(const std::string& text, int x, int y) {
    if (!renderer_ || !fonts_[font_]) return;
    SdlPicture& pic = *fonts_[font_];
    const int cw = pic.frame_w, ch = pic.frame_h;
    if (cw <= 0 || ch <= 0) return;
    for (size_t i = 0; i < text.size(); ++i) {
        const double left = double(x) + double(i) * cw;
        if (left >= logical_w_) break;  // no wrapping: the rest is off screen
        const unsigned char b = static_cast<unsigned char>(text[i]);
        SDL_Rect src{(b % 16) * cw, (b / 16) * ch, cw, ch};
        draw_texture(pic, src, SDL_FRect{float(left), float(y), float(cw), float(ch)}, 0);
    }
}

// ---- exact shortcuts of the software renderer

// True when a picture's pixels land on the frame one to one.
bool SdlDevice::drawing_unscaled() const {
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return sx == 1 && sy == 1;
}

// A pixel of alpha 0 leaves the frame as it was under every blend a picture
// is drawn with (normal, additive, and the cut-out's), so an unscaled draw of
// a whole cell may leave out the cell's blank margins: the same frame for
// less blending (a letter of a font fills about half its cell). Narrows
// `src` and `dst` to the cell's ink; false when the cell is blank.
bool SdlDevice::trim_to_ink(const SdlPicture& pic, SDL_Rect& src, SDL_FRect& dst) const {
    if (!draw_shortcuts || !software_renderer_ || pic.cell_ink.empty()) return true;
    if (src.w != pic.frame_w || src.h != pic.frame_h || src.x % pic.frame_w != 0 || src.y % pic.frame_h != 0)
        return true;
    if (dst.w != float(src.w) || dst.h != float(src.h) || !drawing_unscaled()) return true;
    const size_t cell = size_t(src.y / pic.frame_h) * size_t(std::max(1, pic.width / pic.frame_w)) +
                        size_t(src.x / pic.frame_w);
    if (cell >= pic.cell_ink.size()) return true;
    const SDL_Rect& ink = pic.cell_ink[cell];
    if (ink.w <= 0 || ink.h <= 0) return false;
    src = SDL_Rect{src.x + ink.x, src.y + ink.y, ink.w, ink.h};
    dst = SDL_FRect{dst.x + float(ink.x), dst.y + float(ink.y), float(ink.w), float(ink.h)};
    return true;
}

void SdlDevice::note_fill(int x, int y, int w, int h, int colour) {
    if (!draw_shortcuts || !software_renderer_ || blend_ != 0) return;
    // Only where the frame's pixels are the renderer's own, unscaled.
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (!drawing_unscaled() || view.x != 0 || view.y != 0) return;
    if (x > 0 || y > 0 || x + w < view.w || y + h < view.h) return;
    backdrop_.plain = true;
    backdrop_.colour = colour;
    backdrop_.covered.clear();
}

// Draws the picture at (x, y) from its composed copy when that gives the
// same pixels: the frame is still the plain colour everywhere the picture
// lands. False when it must be drawn the ordinary way.
bool SdlDevice::draw_from_backdrop(const SdlPictureRef& pic, int x, int y) {
    // Far from the window it is the ordinary draw's to skip or cut.
    const Reach r = reach(DrawBox{double(x), double(y), double(x) + pic->width, double(y) + pic->height},
                          window_box(kReach));
    if (r == Reach::kOff) return true;
    if (r == Reach::kFar) return false;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const SDL_Rect frame{0, 0, view.w, view.h}, dst{x, y, pic->width, pic->height};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &frame, &shown)) return true;  // wholly off the frame: nothing changes
    for (const SDL_Rect& r : backdrop_.covered)
        if (SDL_HasIntersection(&shown, &r)) return false;
    if (!compose_backdrop(pic, opacity_of(blend_))) return false;
    SDL_RenderCopy(renderer_, backdrop_.composed, nullptr, &dst);
    backdrop_.covered.push_back(shown);
    ++backdrop_.drawn;
    return true;
}

// The picture blended over the plain colour at `alpha`, made by the very
// blend an ordinary draw does, onto a surface of the frame's own format, so
// every pixel comes out as it would on the frame.
bool SdlDevice::compose_backdrop(const SdlPictureRef& pic, Uint8 alpha) {
    Backdrop& b = backdrop_;
    if (b.composed && b.source.lock() == pic && b.source_colour == b.colour && b.source_alpha == alpha)
        return true;
    int w = 0, h = 0;
    if (b.composed &&
        (SDL_QueryTexture(b.composed, nullptr, nullptr, &w, &h) != 0 || w != pic->width || h != pic->height))
        free_backdrop();
    if (!b.composed) {
        b.composed =
            SDL_CreateTexture(renderer_, output_format_, SDL_TEXTUREACCESS_TARGET, pic->width, pic->height);
        if (!b.composed) return false;
        SDL_SetTextureBlendMode(b.composed, SDL_BLENDMODE_NONE);
    }
    b.source.reset();
    // A picture still waiting as its file is decoded for the composing only.
    SdlPicture unpacked;
    SDL_Texture* texture = pic->texture;
    if (!texture) {
        DecodedImage image;
        if (!decode_packed(*pic, image) || !upload_picture(unpacked, image)) return false;
        texture = unpacked.texture;
    }
    if (SDL_SetRenderTarget(renderer_, b.composed) != 0) return false;
    const SDL_Color c = colour_of(b.colour, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    const bool made = SDL_SetRenderTarget(renderer_, nullptr) == 0;
    if (made) {
        b.source = pic;
        b.source_colour = b.colour;
        b.source_alpha = alpha;
    }
    return made;
}

void SdlDevice::free_backdrop() {
    if (backdrop_.composed) SDL_DestroyTexture(backdrop_.composed);
    backdrop_.composed = nullptr;
    backdrop_.source.reset();
}

bool SdlDevice::CellKey::operator<(const CellKey& o) const {
    return std::tie(picture, cutout, sx, sy, sw, sh, w, h, filter) <
           std::tie(o.picture, o.cutout, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.filter);
}

// Turns a kept copy of the cell at the drawn size; false when the draw must
// go the ordinary way.
bool SdlDevice::draw_turned(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_FRect& dst, double angle) {
    if (!draw_shortcuts || !software_renderer_ || !drawing_unscaled()) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode filter = SDL_ScaleModeNearest;
    int tex_w = 0, tex_h = 0;
    if (SDL_GetTextureBlendMode(tex, &blend) != 0 || SDL_GetTextureScaleMode(tex, &filter) != 0 ||
        SDL_QueryTexture(tex, nullptr, nullptr, &tex_w, &tex_h) != 0)
        return false;
    // Without a blend SDL would copy the cell out for its opacity as well.
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
    const int w = int(dst.w), h = int(dst.h);
    if (w <= 0 || h <= 0) return false;
    if (src.x == 0 && src.y == 0 && src.w == tex_w && src.h == tex_h && w == tex_w && h == tex_h)
        return false;
    SDL_Texture* cell = cell_copy(pic, tex, src, w, h, filter);
    if (!cell) return false;
    Uint8 alpha = 255, r = 255, g = 255, b = 255;
    SDL_GetTextureAlphaMod(tex, &alpha);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_SetTextureBlendMode(cell, blend);
    SDL_SetTextureAlphaMod(cell, alpha);
    SDL_SetTextureColorMod(cell, r, g, b);
    if (SDL_RenderCopyExF(renderer_, cell, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE) != 0) return false;
    ++cells_.drawn;
    return true;
}

// The cell copied out at w x h as SDL copies it before turning: onto
// ARGB8888, with no blend, scaled with the texture's filter.
SDL_Texture* SdlDevice::cell_copy(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src, int w, int h,
                                  SDL_ScaleMode filter) {
    CellCopies& c = cells_;
    const CellKey key{pic.serial, tex == pic.cutout, src.x, src.y, src.w, src.h, w, h, int(filter)};
    auto it = c.copies.find(key);
    if (it == c.copies.end()) {
        SDL_Texture* copy =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!copy) return nullptr;
        SDL_SetTextureScaleMode(copy, filter);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Uint8 alpha = 255, r = 255, g = 255, b = 255;
        SDL_GetTextureBlendMode(tex, &blend);
        SDL_GetTextureAlphaMod(tex, &alpha);
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        const SDL_Rect to{0, 0, w, h};
        bool made =
            SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, tex, &src, &to) == 0;
        made = SDL_SetRenderTarget(renderer_, nullptr) == 0 && made;
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_SetTextureColorMod(tex, r, g, b);
        if (!made) {
            SDL_DestroyTexture(copy);
            return nullptr;
        }
        it = c.copies.emplace(key, CellCopy{copy, 0}).first;
    }
    it->second.last_frame = c.frame;
    return it->second.copy;
}

// A frame has ended: copies drawn in none of the last few frames go.
void SdlDevice::age_cell_copies() {
    CellCopies& c = cells_;
    for (auto it = c.copies.begin(); it != c.copies.end();) {
        if (it->second.last_frame + 4 < c.frame) {
            SDL_DestroyTexture(it->second.copy);
            it = c.copies.erase(it);
        } else {
            ++it;
        }
    }
    ++c.frame;
    c.drawn = 0;
}

void SdlDevice::free_cell_copies() {
    for (auto& [key, c] : cells_.copies) SDL_DestroyTexture(c.copy);
    cells_.copies.clear();
}

// ---- input

// The frame end has just pumped the window's events (handle_events), so the
// mouse state is as fresh as another pump would make it: the game reads the
// pointer right after a frame ends, up to three times a frame.
void SdlDevice::read_mouse(double& x, double& y, double& left, double& right) {
    int wx = 0, wy = 0;
    const Uint32 buttons = SDL_GetMouseState(&wx, &wy);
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
