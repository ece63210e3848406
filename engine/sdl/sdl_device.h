// The real device: a window and SDL_Renderer drawing, pictures decoded with
// libpng (plain files first, then the selected PhysicsFS archive), sounds and
// music on SDL2_mixer, the pointer, the clock, and TCP connections over POSIX
// sockets. The pictures are declared in sdl_pictures.h, the far-draw
// cutting in far_draw.h.
//
// One instance lives for the whole run (app/main.cpp installs it). Drawing
// state that the game sets once (blend, colour key, font, filter) stays in
// force until changed; eng_end_frame puts the blend back to opaque.
//
// Environment switches:
//   TOVALEN_NO_PACING=1  end_frame does not sleep (tests, benchmarks)
//   TOVALEN_SEED=n       fixed seed for the random numbers
//   TOVALEN_RENDERER=software|accelerated  overrides the renderer choice
//   TOVALEN_FRAME_LOG=path  appends, for each frame, the monotonic times (ns)
//                           when pacing released it and when its present
//                           returned, one frame a line (scripts/measure_pacing.sh)
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/sdl/pacing.h"
#include "engine/engine.h"
#include "engine/sdl/far_draw.h"
#include "engine/sdl/sdl_pictures.h"

// Mix_Volume value for a volume v of 0..1: v sounds 100 - 100 v whole decibels
// below full, so 1 -> 128, 0.9 -> 40, 0.8 -> 13 and 0.5 or less -> 0.
int mixer_volume_for(double v);
// Mix_VolumeMusic value for a music volume v of 0..1: 30 (1 - v) dB below
// full, so 1 -> 128, 0.5 -> 23, 0.2 -> 8 and 0 -> 0.
int music_mixer_volume_for(double v);

// The colour 0xBBGGRR as SDL takes it, at `alpha`.
SDL_Color colour_of(int c, Uint8 alpha);
// The opacity of a blend value as an 8-bit alpha: min(|a|, 1).
Uint8 opacity_of(double blend);

class SdlDevice : public Device {
public:
    static constexpr int kSpriteSlots = 256;
    static constexpr int kFontSlots = 64;
    static constexpr int kSoundSlots = 256;
    static constexpr int kMaxCopies = 16;

    SdlDevice();
    ~SdlDevice() override;

    // -- window and frames
    void open_window(const std::string& title, int width, int height, int fullscreen) override;
    // The frame rate and the window the game stated in its project settings.
    void open_game_window(const EngineProjectSettings& settings);
    void set_display(int width, int height, int fullscreen) override;
    void end_frame() override;
    void set_frame_rate(int fps) override;
    double frame_time_ms() override { return frame_time_ms_; }
    // The last frame's deadline, and when pacing let it be shown: never
    // before the deadline (monotonic_ns).
    std::int64_t frame_deadline_ns() const { return schedule_.deadline(); }
    std::int64_t frame_released_ns() const { return frame_released_ns_; }
    void set_texture_filter(int smooth) override;

    // -- drawing
    void set_blend(double a) override { blend_ = a; }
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

    // -- slots
    void set_color_key(int colour) override { colour_key_ = colour; }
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

    // -- input
    int mouse_count() override { return 1; }
    void select_mouse(int) override {}
    void read_mouse(double& x, double& y, double& left, double& right) override;
    double mouse_value(int axis) override;
    void set_cursor_visible(int visible) override;
    double joystick_axis(int, int) override { return 0; }

    // -- time and random numbers
    double elapsed_ms() override;
    void sleep_ms(int ms) override;
    int random_int(int n) override;

    // -- network
    int net_start() override { return 1; }
    int tcp_connect(const std::string& host, int port) override;
    void socket_close(int socket) override;
    // Limits of one HTTP exchange; tests may lower them.
    int http_connect_timeout_ms = 3000;
    int http_transfer_timeout_ms = 10000;
    long http_body_limit = 64 * 1024;
    int http_get_to_file(const std::string& host, const std::string& path, int port,
                         const std::string& file) override;

    // Decoded picture memory (width x height x 4 bytes a picture) that all
    // pictures held at once may use, over four times what the game's own
    // media need; a picture past it loads as an empty slot. Tests may lower it.
    std::int64_t picture_budget = std::int64_t(64) << 20;
    std::int64_t picture_bytes_held() const { return picture_bytes_held_; }

    // -- ending
    void open_url(const std::string& url) override;
    [[noreturn]] void end_program(int exit_code) override;

    // -- for tests and tools
    // RGB (0xBBGGRR) of a pixel of the frame being drawn (before it is shown).
    int read_pixel(int x, int y);
    bool sprite_loaded(int slot) const;
    // The slot's picture waits as its file, not yet drawn.
    bool sprite_packed(int slot) const { return sprite_loaded(slot) && !sprites_[slot]->texture; }
    // Cell size of a font slot (the built-in font when nothing was loaded).
    bool font_cell(int slot, int& w, int& h) const;
    bool sound_loaded(int slot) const;
    // The slot's loaded sound as the mixer plays it (nullptr when empty).
    const Mix_Chunk* sound_chunk(int slot) const;
    // Channels of the sound's group playing now.
    int sound_copies_playing(int slot) const;
    bool audio_open() const { return audio_open_; }
    bool music_loaded() const { return music_ != nullptr; }
    std::string renderer_name() const;
    SDL_Window* window() const { return window_; }
    // Draws the background from copies composed once, cells without their
    // blank margins and turned cells from copies made at the drawn size
    // (true, the default), or every picture whole and blended anew each
    // frame (false): the frames are the same, which tests compare.
    bool draw_shortcuts = true;
    // How many draws of this frame came from the composed copy.
    int backdrop_copies() const { return backdrop_.drawn; }
    // How many turned draws of this frame turned a kept copy of their cell,
    // and how many such copies are kept.
    int turned_from_cell_copies() const { return cells_.drawn; }
    int cell_copies_kept() const { return int(cells_.copies.size()); }
    // Shuts SDL, the mixer and PhysicsFS down (end_program and the destructor).
    void shut_down();

private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> samples;  // what `chunk` plays, when the device holds it
        int first_channel = 0;
        int copies = 0;
    };

    void create_renderer();
    bool drawing_unscaled() const;
    bool trim_to_ink(const SdlPicture& pic, SDL_Rect& src, SDL_FRect& dst) const;
    void note_fill(int x, int y, int w, int h, int colour);
    bool draw_from_backdrop(const SdlPictureRef& pic, int x, int y);
    bool compose_backdrop(const SdlPictureRef& pic, Uint8 alpha);
    void free_backdrop();
    bool draw_turned(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                     double angle);
    SDL_Texture* cell_copy(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src, int w, int h,
                           SDL_ScaleMode filter);
    void age_cell_copies();
    void free_cell_copies();
    void pace_frame();
    void handle_events();
    void note_buttons(const SDL_Event& e);
    void wait_while_inactive();
    void apply_draw_blend(int colour);
    // The window widened by `margin` pixels of the output each way.
    DrawBox window_box(double margin) const;
    // Where a draw covering `extent` stands against this window (far_draw.h).
    Reach reach(const DrawBox& extent, const DrawBox& within) const;
    void draw_frame(int slot, int frame, const SDL_FRect& dst, double angle);
    void draw_texture(SdlPicture& pic, const SDL_Rect& src, const SDL_FRect& dst, double angle);
    void draw_fan(SDL_Texture* tex, const std::vector<SDL_Vertex>& fan);
    SDL_Texture* texture_for_draw(SdlPicture& pic);
    // `grid` > 0 makes the cells that many to a row and a column (a font).
    SdlPictureRef load_picture(const std::string& file, int frame_w, int frame_h, int grid = 0);
    SdlPictureRef new_picture(const DecodedImage& image, int frame_w, int frame_h);
    SdlPictureRef make_picture(const DecodedImage& image, int frame_w, int frame_h);
    bool upload_picture(SdlPicture& pic, const DecodedImage& image);
    bool decode_packed(const SdlPicture& pic, DecodedImage& image) const;
    // Makes a packed picture's textures; false when it has none.
    bool unpack_picture(SdlPicture& pic);
    bool read_media_file(const std::string& file, const std::string& mount_point,
                         std::vector<std::uint8_t>& out) const;
    std::string mount_archive(const std::string& name, const std::string& mount_point,
                              std::string& mounted_path);
    void free_music();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool sdl_started_ = false;
    bool physfs_started_ = false;
    bool audio_open_ = false;
    int logical_w_ = 0, logical_h_ = 0;

    // frames
    bool pacing_ = true;
    FrameSchedule schedule_;
    std::int64_t frame_released_ns_ = 0;
    std::int64_t last_frame_end_ns_ = 0;
    double frame_time_ms_ = 1000.0 / 60.0;
    std::FILE* frame_log_ = nullptr;
    bool focus_lost_ = false, minimized_ = false;
    // Mouse buttons (SDL_BUTTON masks): held as the events left them, and
    // pressed since the last frame end.
    Uint32 buttons_held_ = 0, buttons_pressed_ = 0;

    // drawing
    double blend_ = 0;
    int colour_key_ = -1;
    bool smooth_ = false;
    int font_ = 0;
    int shape_slot_ = -1;
    struct ShapeVertex {
        float x, y, u, v;
        int colour;
    };
    std::vector<ShapeVertex> shape_;
    std::vector<SdlPictureRef> sprites_;

    // Every screen's background is an opaque fill of the whole frame with
    // one colour and then one picture, unscaled and faint, in copies that do
    // not overlap. Blending that picture costs about a third of a frame; it
    // and its colour and opacity change only when a background is chosen. So
    // the device composes the picture over the colour once, and while the
    // frame is still that colour where a copy goes it draws the composed
    // copy instead: the same pixels, opaque, at the cost of a plain copy.
    struct Backdrop {
        bool plain = false;  // the frame so far is `colour` outside `covered`
        int colour = 0;
        std::vector<SDL_Rect> covered;
        int drawn = 0;                     // draws of this frame from `composed`
        std::weak_ptr<SdlPicture> source;  // what `composed` was made from
        int source_colour = -1;
        Uint8 source_alpha = 0;
        SDL_Texture* composed = nullptr;
    };
    Backdrop backdrop_;

    // SDL turns a picture drawn whole at its own size as it is; any other
    // turned draw (a cell of a sheet, a zoom) first has SDL copy the cell
    // out at the drawn size, onto a new surface, each time. That copy
    // depends only on the cell, the size and the filter, so the device
    // keeps it as a texture of its own and has SDL turn that, whole: the
    // same turned pixels without the copying, for each gem of the grid in
    // every frame.
    struct CellKey {
        std::uint64_t picture;
        bool cutout;
        int sx, sy, sw, sh, w, h, filter;
        bool operator<(const CellKey& o) const;
    };
    struct CellCopy {
        SDL_Texture* copy = nullptr;
        std::int64_t last_frame = 0;
    };
    struct CellCopies {
        std::map<CellKey, CellCopy> copies;
        std::int64_t frame = 0;
        int drawn = 0;
    };
    CellCopies cells_;
    bool software_renderer_ = false;
    Uint32 output_format_ = SDL_PIXELFORMAT_UNKNOWN;  // of the window surface the software renderer draws on
    std::vector<SdlPictureRef> fonts_;
    SdlPictureRef builtin_font_;
    std::int64_t picture_bytes_held_ = 0;
    std::uint64_t pictures_made_ = 0;

    // archives: mount points inside PhysicsFS's one search path
    std::string media_mounted_, music_mounted_;  // absolute archive paths
    std::string media_point_, music_point_;      // "" when none mounted

    // sound
    std::vector<Sound> sounds_;
    int channels_used_ = 0;
    Mix_Music* music_ = nullptr;
    std::vector<std::uint8_t> music_bytes_;  // kept while music_ reads it
    int music_volume_ = MIX_MAX_VOLUME;

    // time and random numbers
    std::uint64_t start_counter_ = 0;
    std::mt19937 rng_;
};
