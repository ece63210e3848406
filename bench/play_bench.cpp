// One play frame (a pass of the main loop) at the heaviest case the rules
// allow, on three devices:
//   - the recording fake of the tests (the game plus the cost of recording);
//   - a quiet fake that drops every call (the game's own logic alone);
//   - the real SDL renderer drawing offscreen with the generated media.
// Only the pass itself is timed; the perfect player's catches and the
// restores of the heavy moment between frames are not.
//
//   build/play_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/bench_devices.h"
#include "bench/heavy_play.h"
#include "engine/engine.h"

namespace {

FakeDevice* fake = nullptr;
void fake_pointer(double x, double y, double left) {
    fake->set_pointer(x, y, left);
}

ScriptedSdlDevice* sdl = nullptr;
void sdl_pointer(double x, double y, double left) {
    sdl->pointer_x = x;
    sdl->pointer_y = y;
    sdl->pointer_left = left;
}

void report(benchmark::State& state, const HeavyPlay& heavy, double falling_sum, double calls_sum) {
    const double n = static_cast<double>(state.iterations());
    state.counters["gems_falling"] = n > 0 ? falling_sum / n : 0;
    state.counters["heaviest"] = heavy.falling_max;
    state.counters["play_peak"] = heavy.falling_natural;
    state.counters["restores"] = static_cast<double>(heavy.restores);
    if (calls_sum > 0) state.counters["calls_per_frame"] = calls_sum / n;
}

enum class Case { Heavy, RowChange };

// Between frames: keep the heavy moment, or go back to the frame before the
// row change so that every measured frame is that one.
void between_frames(Case c, HeavyPlay& heavy) {
    if (c == Case::Heavy)
        keep_heavy(heavy);
    else
        restore_row_change(heavy);
}

// Times main_loop_pass frame by frame on a fake device.
void run_on_fake(benchmark::State& state, FakeDevice& dev, bool count_calls, Case c) {
    prepare_headless_environment("tovalen-bench");
    eng_install_device(&dev);
    eng_config_discard();
    reset_globals();
    fake = &dev;
    HeavyPlay heavy;
    prepare_heavy_play(heavy, fake_pointer);
    if (heavy.falling_max < 40) {
        state.SkipWithError("play never grew heavy");
        return;
    }
    dev.set_pointer(240, 150, 0);
    if (c == Case::RowChange) restore_row_change(heavy);
    double falling = 0, calls = 0;
    for (auto _ : state) {
        dev.clear_calls();
        const auto t0 = std::chrono::steady_clock::now();
        main_loop_pass();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (count_calls) calls += static_cast<double>(dev.calls.size());
        falling += falling_gem_count();
        between_frames(c, heavy);
    }
    report(state, heavy, falling, calls);
    eng_install_device(nullptr);
}

void BM_PlayFrame_RecordingFake(benchmark::State& state) {
    FakeDevice dev;
    run_on_fake(state, dev, true, Case::Heavy);
}

void BM_PlayFrame_GameLogicOnly(benchmark::State& state) {
    QuietDevice dev;
    run_on_fake(state, dev, false, Case::Heavy);
}

void BM_RowChangeFrame_GameLogicOnly(benchmark::State& state) {
    QuietDevice dev;
    run_on_fake(state, dev, false, Case::RowChange);
}

void run_on_sdl(benchmark::State& state, Case c) {
    prepare_headless_environment("tovalen-bench");
    static ScriptedSdlDevice* device = nullptr;  // SDL is started once per process
    if (!device) {
        device = new ScriptedSdlDevice;
        eng_install_device(device);
        set_project_settings();
        device->open_game_window(eng_project_settings());
    }
    eng_install_device(device);
    eng_config_discard();
    reset_globals();
    sdl = device;
    HeavyPlay heavy;
    prepare_heavy_play(heavy, sdl_pointer);
    if (!device->sprite_loaded(0) || !device->sprite_loaded(1)) {
        state.SkipWithError(
            "the gem and pad pictures did not load: is the Media folder built "
            "(" TOVALEN_MEDIA_DIR ")?");
        return;
    }
    if (heavy.falling_max < 40) {
        state.SkipWithError("play never grew heavy");
        return;
    }
    state.SetLabel(device->renderer_name());
    sdl_pointer(240, 150, 0);
    if (c == Case::RowChange) restore_row_change(heavy);
    double falling = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        main_loop_pass();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        falling += falling_gem_count();
        between_frames(c, heavy);
    }
    report(state, heavy, falling, 0);
}

void BM_PlayFrame_SdlOffscreen(benchmark::State& state) {
    run_on_sdl(state, Case::Heavy);
}
void BM_RowChangeFrame_SdlOffscreen(benchmark::State& state) {
    run_on_sdl(state, Case::RowChange);
}

}  // namespace

BENCHMARK(BM_PlayFrame_RecordingFake)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_GameLogicOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowChangeFrame_GameLogicOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_SdlOffscreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowChangeFrame_SdlOffscreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
