// A bare SDL loop to measure the game against: the game's own set-up (window,
// software renderer with plain X11 output, mixer opened) and its pacing, and
// a frame comparable to a game frame: one full-screen fill, a full-screen
// picture blended at low opacity, 150 small alpha sprites, a few blended
// rectangles and lines. No game logic, no media files.
//
// Runs until Escape or the window closes. TOVALEN_FRAME_LOG takes the same
// frame log as the game's (scripts/measure_pacing.sh reads it).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/sdl/pacing.h"

namespace {

constexpr int kWidth = 480, kHeight = 320, kSprites = 150, kSpriteSide = 16;

SDL_Texture* texture_of(SDL_Renderer* r, int w, int h, const std::vector<std::uint8_t>& rgba) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, rgba.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// An opaque full-screen picture of soft diagonal stripes.
SDL_Texture* make_backdrop(SDL_Renderer* r) {
    std::vector<std::uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            p[0] = std::uint8_t((x + y) * 3);
            p[1] = std::uint8_t(x ^ y);
            p[2] = std::uint8_t(y * 5);
            p[3] = 255;
        }
    return texture_of(r, kWidth, kHeight, px);
}

// A round gem with a soft edge: partial alpha, like the game's sprites.
SDL_Texture* make_gem(SDL_Renderer* r) {
    std::vector<std::uint8_t> px(kSpriteSide * kSpriteSide * 4);
    const double c = (kSpriteSide - 1) / 2.0;
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            std::uint8_t* p = &px[(size_t(y) * kSpriteSide + x) * 4];
            p[0] = 255;
            p[1] = std::uint8_t(80 + 20 * x);
            p[2] = std::uint8_t(40 + 12 * y);
            p[3] = std::uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    return texture_of(r, kSpriteSide, kSpriteSide, px);
}

void draw_frame(SDL_Renderer* r, SDL_Texture* backdrop, SDL_Texture* gem, long frame) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 128, 255);
    SDL_RenderFillRect(r, nullptr);

    SDL_SetTextureAlphaMod(backdrop, 26);
    SDL_RenderCopy(r, backdrop, nullptr, nullptr);

    SDL_SetTextureAlphaMod(gem, 217);
    for (int i = 0; i < kSprites; ++i) {
        const int x = (i % 25) * 19 + 2, y = int((i / 25) * 18 + frame * (1 + i % 3)) % kHeight;
        const SDL_Rect dst{x, y, kSpriteSide, kSpriteSide};
        SDL_RenderCopy(r, gem, nullptr, &dst);
    }

    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 13);
    const SDL_Rect zone{0, 260, kWidth, 60};
    SDL_RenderFillRect(r, &zone);
    SDL_SetRenderDrawColor(r, 128, 128, 128, 128);
    const SDL_Rect panel{60, 140, 360, 45};
    SDL_RenderFillRect(r, &panel);
    SDL_SetRenderDrawColor(r, 64, 64, 64, 217);
    for (int k = 0; k < 8; ++k) SDL_RenderDrawLine(r, 200, 4 + 2 * k, 280, 17 - k);
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Tovalen bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(r, kWidth, kHeight);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0)
        Mix_AllocateChannels(0);

    SDL_Texture* backdrop = make_backdrop(r);
    SDL_Texture* gem = make_gem(r);
    std::FILE* log = nullptr;
    if (const char* path = std::getenv("TOVALEN_FRAME_LOG"); path && *path) log = std::fopen(path, "a");

    FrameSchedule schedule;  // the game's own schedule: 60 frames a second
    for (long frame = 0;; ++frame) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        draw_frame(r, backdrop, gem, frame);
        SDL_RenderFlush(r);  // as the game does: the queued drawing before the deadline
        sleep_until_ns(schedule.next(monotonic_ns()));
        const std::int64_t paced = monotonic_ns();
        SDL_RenderPresent(r);
        if (log)
            std::fprintf(log, "%lld %lld\n", static_cast<long long>(paced),
                         static_cast<long long>(monotonic_ns()));
        for (SDL_Event e; SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
                if (log) std::fclose(log);
                Mix_CloseAudio();
                SDL_Quit();
                return 0;
            }
        }
    }
}
