// A real SdlDevice on the offscreen video driver and the dummy audio driver,
// installed as the engine's device, working in a fresh temporary folder; and
// small writers for the files the device reads (PNG, WAV, stored ZIP).
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/sdl_device.h"

namespace sdltest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A w x h RGBA PNG in memory, each pixel from `pixel(x, y)`; an RGB one
// (the alpha left out) without `alpha`.
inline Bytes png_bytes(int w, int h, const std::function<Rgba(int, int)>& pixel, bool alpha = true) {
    const size_t n = alpha ? 4 : 3;
    std::vector<std::uint8_t> rgba(size_t(w) * size_t(h) * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            std::uint8_t* o = &rgba[(size_t(y) * size_t(w) + size_t(x)) * n];
            o[0] = p.r, o[1] = p.g, o[2] = p.b;
            if (alpha) o[3] = p.a;
        }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

inline Bytes solid_png(int w, int h, Rgba colour) {
    return png_bytes(w, h, [colour](int, int) { return colour; });
}

inline std::uint32_t crc32_of(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(Bytes& o, std::uint32_t v) {
    o.push_back(std::uint8_t(v));
    o.push_back(std::uint8_t(v >> 8));
}
inline void put32(Bytes& o, std::uint32_t v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}

// A ZIP archive of stored (uncompressed) members, as the picture archive is.
inline Bytes stored_zip(const std::vector<std::pair<std::string, Bytes>>& members) {
    Bytes out, central;
    for (const auto& [name, bytes] : members) {
        const std::uint32_t crc = crc32_of(bytes.data(), bytes.size());
        const std::uint32_t offset = std::uint32_t(out.size()), size = std::uint32_t(bytes.size());
        put32(out, 0x04034b50);
        for (std::uint32_t v : {10u, 0u, 0u, 0u, 0u}) put16(out, v);  // version, flags, stored, time, date
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, std::uint32_t(name.size()));
        put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), bytes.begin(), bytes.end());

        put32(central, 0x02014b50);
        for (std::uint32_t v : {20u, 10u, 0u, 0u, 0u, 0u}) put16(central, v);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, std::uint32_t(name.size()));
        for (int k = 0; k < 4; ++k) put16(central, 0);  // extra, comment, disk, internal
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    const std::uint32_t central_offset = std::uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(members.size()));
    put16(out, std::uint32_t(members.size()));
    put32(out, std::uint32_t(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

// A mono 16-bit PCM WAV of `ms` milliseconds of a square wave.
inline Bytes wav_bytes(int ms, int rate = 22050) {
    const std::uint32_t samples = std::uint32_t(rate) * std::uint32_t(ms) / 1000u;
    Bytes o;
    auto tag = [&](const char* t) { o.insert(o.end(), t, t + 4); };
    tag("RIFF");
    put32(o, 36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, std::uint32_t(rate));
    put32(o, std::uint32_t(rate) * 2);
    put16(o, 2);
    put16(o, 16);
    tag("data");
    put32(o, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) put16(o, (i / 50) % 2 ? 0x2000 : 0xE000);
    return o;
}

// Working folders still present when the process exits: a death test's
// child ends inside the device and never reaches TearDown.
inline std::vector<fs::path>& folders_to_remove() {
    static std::vector<fs::path> folders;
    static const bool registered = [] {
        std::atexit([] {
            std::error_code ec;
            for (const fs::path& f : folders_to_remove()) fs::remove_all(f, ec);
        });
        return true;
    }();
    (void)registered;
    return folders;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest sets these; a direct run of the binary gets the same.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TOVALEN_NO_PACING", paced() ? "0" : "1", 1);
        char pattern[] = "/tmp/tovalen-sdl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        folders_to_remove().push_back(dir_);
        previous_dir_ = fs::current_path();
        fs::current_path(dir_);
        device_ = make_device();
        eng_install_device(device_.get());
        device_->open_window("Tovalen", 480, 320, 0);
        ASSERT_NE(device_->window(), nullptr);
    }

    void TearDown() override {
        device_.reset();
        eng_install_device(nullptr);
        std::error_code ec;
        fs::current_path(previous_dir_, ec);
        fs::remove_all(dir_, ec);
    }

    // Tests of the frame pacing itself let the frame end sleep.
    virtual bool paced() const { return false; }
    // The device under test: the real one, or a test's variant of it.
    virtual std::unique_ptr<SdlDevice> make_device() { return std::make_unique<SdlDevice>(); }
    SdlDevice& dev() { return *device_; }
    const fs::path& dir() const { return dir_; }

    // The pixel of the frame being drawn, as 0xBBGGRR.
    int pixel(int x, int y) { return device_->read_pixel(x, y); }
    // The whole 480 x 320 frame drawn so far, RGBA.
    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> px(480 * 320 * 4);
        SDL_Renderer* r = SDL_GetRenderer(device_->window());
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 480 * 4), 0);
        return px;
    }

    // RGB of (x, y) within `tolerance` levels per channel of `want` (0xBBGGRR).
    ::testing::AssertionResult rgb_near(int x, int y, int want, int tolerance = 8) {
        const int got = pixel(x, y);
        for (int shift : {0, 8, 16}) {
            const int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
            if (got < 0 || std::abs(g - w) > tolerance) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, want %06X", x, y, got, want);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    fs::path dir_, previous_dir_;
    std::unique_ptr<SdlDevice> device_;
};

// 0xBBGGRR from channels.
constexpr int bgr(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

}  // namespace sdltest
