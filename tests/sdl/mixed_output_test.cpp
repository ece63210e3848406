// The game's sound as a player hears it: SDL's disk audio driver writes the
// mixed output (S16 stereo, 44,100 frames a second, in real time) to a file,
// and the generated effects and music, loaded and played through the
// device's own calls, are measured there. At the default volumes every
// effect stands well above the music; at full volume no effect over any
// track reaches full scale, where the mixer would clip.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "game/globals.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

constexpr int kRate = 44100;
constexpr size_t kWindow = kRate / 10;  // 100 ms
constexpr int kFullScale = 32767;

// dBFS of an RMS amplitude on the 16-bit scale.
double db(double amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-3) / 32768.0);
}

// Stereo S16 frames: the mixer's own samples of a loaded sound, or a stretch
// of the written output.
struct Frames {
    const std::int16_t* s = nullptr;
    size_t n = 0;  // frames

    Frames part(size_t from, size_t to) const {
        from = std::min(from, n);
        return {s + 2 * from, std::max(from, std::min(to, n)) - from};
    }
    double rms_db() const {
        double sum = 0;
        for (size_t i = 0; i < 2 * n; ++i) sum += double(s[i]) * s[i];
        return db(n ? std::sqrt(sum / double(2 * n)) : 0);
    }
    // The loudest 100 ms, a stretch shorter than that counting silence after it.
    double loudest_db() const {
        auto energy = [&](size_t f) {
            return double(s[2 * f]) * s[2 * f] + double(s[2 * f + 1]) * s[2 * f + 1];
        };
        double sum = 0, best = 0;
        for (size_t f = 0; f < n; ++f) {
            sum += energy(f) - (f >= kWindow ? energy(f - kWindow) : 0);
            best = std::max(best, sum);
        }
        return db(std::sqrt(std::max(best, 0.0) / double(2 * kWindow)));
    }
    int peak() const {
        int p = 0;
        for (size_t i = 0; i < 2 * n; ++i) p = std::max(p, std::abs(int(s[i])));
        return p;
    }
    size_t peak_frame() const {
        size_t at = 0;
        for (size_t i = 0; i < 2 * n; ++i)
            if (std::abs(int(s[i])) > std::abs(int(s[2 * at]))) at = i / 2;
        return at;
    }
};

Frames frames_of(const Mix_Chunk* c) {
    return {reinterpret_cast<const std::int16_t*>(c->abuf), c->alen / 4};
}

// Decibels of a mixer volume of 0..128.
double gain_db(int mixer_volume) {
    return 20 * std::log10(mixer_volume / double(MIX_MAX_VOLUME));
}

class MixedOutputTest : public DeviceTest {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        previous_driver_ = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        DeviceTest::SetUp();
        if (!HasFatalFailure() && !dev().audio_open()) GTEST_SKIP() << "the disk audio driver did not open";
    }
    void TearDown() override {
        DeviceTest::TearDown();
        if (previous_driver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous_driver_.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::unique_ptr<SdlDevice> make_device() override {
        output_ = dir() / "mix.raw";
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        return DeviceTest::make_device();
    }

    // Frames the driver has written so far.
    size_t written() const {
        struct stat st {};
        return ::stat(output_.c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
    }
    // Waits until the output holds `frames` more frames than `from`: the
    // driver keeps to real time, which a loaded machine may stretch.
    void wait_past(size_t from, double seconds) {
        const size_t until = from + size_t(seconds * kRate);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (written() < until && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(written(), until) << "the disk driver stopped writing";
    }
    void read_output() {
        const Bytes bytes = read_bytes(output_);
        out_.assign(bytes.size() / 2, 0);
        std::memcpy(out_.data(), bytes.data(), out_.size() * 2);
    }
    Frames output() const { return {out_.data(), out_.size() / 2}; }

private:
    std::string previous_driver_;
    fs::path output_;
    std::vector<std::int16_t> out_;
};

struct Effect {
    std::string file;
    int slot;
    Frames frames;
    double loudest;
    int peak;
};

struct Track {
    std::string file;
    Mix_Chunk* decoded;
    Frames frames;
    double rms;
    int peak;
};

TEST_F(MixedOutputTest, EffectsStandAboveTheMusicAndNeverClipOverIt) {
    // Every sound of the game's asset table, loaded as the game loads it.
    setenv("TOVALEN_PLATFORM", "WIN32", 1);
    size_global_arrays();
    setup_platform();
    load_assets();
    std::vector<Effect> effects;
    for (int i = 1; i <= platform_profile().asset_count; ++i) {
        const AssetEntry& e = g.assets.at(i);
        if (static_cast<int>(e.asset_kind) != 2) continue;
        const int slot = static_cast<int>(e.asset_id);
        ASSERT_NE(dev().sound_chunk(slot), nullptr) << e.file_name;
        const Frames f = frames_of(dev().sound_chunk(slot));
        effects.push_back({e.file_name, slot, f, f.loudest_db(), f.peak()});
    }
    ASSERT_EQ(effects.size(), 42u);
    // The music as the mixer decodes it for playing, whole: its RMS over
    // the whole loop is the level a player hears it at.
    std::vector<Track> tracks;
    for (int n = 1; n <= 4; ++n) {
        const std::string file = "mp3/tovalen" + std::to_string(n) + ".mp3";
        Mix_Chunk* decoded = Mix_LoadWAV(file.c_str());
        ASSERT_NE(decoded, nullptr) << file << ": " << Mix_GetError();
        const Frames f = frames_of(decoded);
        tracks.push_back({file, decoded, f, f.rms_db(), f.peak()});
    }
    auto quietest = std::min_element(effects.begin(), effects.end(),
                                     [](const Effect& a, const Effect& b) { return a.loudest < b.loudest; });
    auto highest = std::max_element(effects.begin(), effects.end(),
                                    [](const Effect& a, const Effect& b) { return a.peak < b.peak; });
    const double loudest_music =
        std::max_element(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) {
            return a.rms < b.rms;
        })->rms;

    // At the defaults (Sound 0.8, Music 0.2) every effect's loudest 100 ms
    // lies at least 8 dB over the loudest track's RMS, as the mixer scales them...
    const double effect_gain = gain_db(mixer_volume_for(0.8)),
                 music_gain = gain_db(music_mixer_volume_for(0.2));
    for (const Effect& e : effects)
        EXPECT_GE(e.loudest + effect_gain, loudest_music + music_gain + 8) << e.file;
    // ... and at full volume the highest peak of any effect over the highest
    // of each track stays below full scale, wherever the two meet.
    for (const Track& t : tracks)
        EXPECT_LT(highest->peak + t.peak, kFullScale) << highest->file << " over " << t.file;

    // The defaults in the written output: the title music alone for a
    // stretch, then the quietest effect over it.
    eng_music_set_volume(0.2);
    const size_t music_from = written();
    eng_music_play(tracks[0].file, 1);
    ASSERT_NO_FATAL_FAILURE(wait_past(music_from, 1.5));
    const size_t effect_from = written();
    eng_sound_play(quietest->slot, 0, 0.8);
    ASSERT_NO_FATAL_FAILURE(wait_past(effect_from, double(quietest->frames.n) / kRate + 0.3));

    // Full volume: the effect with the highest peak over each track at its
    // loudest moment. The music's seek lands within an MP3 frame of it, so
    // the two peaks meet there or close by; that no meeting of them can
    // reach full scale is the sum checked above.
    eng_music_set_volume(1);
    const size_t full_from = written();
    std::vector<size_t> starts;
    const double lead = double(highest->frames.peak_frame()) / kRate;
    for (const Track& t : tracks) {
        const double peak_at = double(t.frames.peak_frame()) / kRate;
        ASSERT_GT(peak_at, lead) << t.file;
        eng_music_play(t.file, 1);
        Mix_SetMusicPosition(peak_at - lead);
        starts.push_back(written());
        eng_sound_play(highest->slot, 0, 1);
        ASSERT_NO_FATAL_FAILURE(wait_past(starts.back(), double(highest->frames.n) / kRate + 0.2));
    }
    eng_music_stop();
    read_output();
    const Frames out = output();

    // The music alone sounds at the level the curve gives it (its opening
    // bars, against the same bars decoded), and the effect stands 8 dB over
    // the music's RMS, in the output itself.
    const Frames music_alone = out.part(music_from, effect_from);
    const double music_level = music_alone.rms_db();
    EXPECT_NEAR(music_level, tracks[0].frames.part(0, music_alone.n).rms_db() + music_gain, 1.0);
    const double effect_level = out.part(effect_from - 2048, full_from).loudest_db();
    EXPECT_GE(effect_level, std::max(music_level, loudest_music + music_gain) + 8) << quietest->file;

    // Nothing at full volume reaches full scale, and each track carried the effect.
    EXPECT_LT(out.part(full_from, out.n).peak(), kFullScale);
    for (size_t k = 0; k < tracks.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : out.n;
        const Frames stretch = out.part(starts[k] - 2048, end);
        EXPECT_GE(stretch.loudest_db(), highest->loudest - 1) << tracks[k].file;
        std::printf("%s over %s: peak %d of %d\n", highest->file.c_str(), tracks[k].file.c_str(),
                    stretch.peak(), kFullScale);
    }
    std::printf("defaults: %s at %.1f dBFS over the music at %.1f dBFS (track RMS %.1f)\n",
                quietest->file.c_str(), effect_level, music_level, tracks[0].rms + music_gain);
    for (Track& t : tracks) Mix_FreeChunk(t.decoded);
}

}  // namespace
}  // namespace sdltest
