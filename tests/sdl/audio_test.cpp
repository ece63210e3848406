// Sounds and music on the real mixer (dummy audio driver): broken or missing
// files are silence, each sound sounds at most its number of copies at once,
// and volumes map to the mixer's scale in decibels.
#include <cstring>

#include "sdl_fixture.h"

namespace sdltest {
namespace {

const fs::path kMedia = TOVALEN_MEDIA_DIR;

class AudioTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (!HasFatalFailure() && !dev().audio_open()) GTEST_SKIP() << "no audio device, even the dummy one";
    }
};

TEST(MixerVolume, WholeDecibelsBelowFull) {
    const struct {
        double v;
        int want;
    } cases[] = {{1, 128}, {0.9, 40}, {0.8, 13}, {0.7, 4}, {0.6, 1},   {0.5, 0},
                 {0.3, 0}, {0, 0},    {-1, 0},   {2, 128}, {0.95, 72}, {0.99, 114}};
    for (const auto& c : cases) EXPECT_EQ(mixer_volume_for(c.v), c.want) << "volume " << c.v;
    EXPECT_EQ(mixer_volume_for(std::nan("")), 0);
}

// Music runs over 30 dB of its slider: full at 1, silent only at 0, and no
// step of the slider (hundredths) turns it down.
TEST(MixerVolume, MusicFollowsItsSliderInDecibels) {
    const struct {
        double v;
        int want;
    } cases[] = {{1, 128}, {0.9, 91}, {0.5, 23}, {0.2, 8}, {0.01, 4}, {0, 0}, {-1, 0}, {2, 128}};
    for (const auto& c : cases) EXPECT_EQ(music_mixer_volume_for(c.v), c.want) << "volume " << c.v;
    EXPECT_EQ(music_mixer_volume_for(std::nan("")), 0);
    int last = 0;
    for (int step = 1; step <= 100; ++step) {
        const int vol = music_mixer_volume_for(step / 100.0);
        EXPECT_GE(vol, last) << "step " << step;
        EXPECT_GT(vol, 0) << "step " << step;
        last = vol;
    }
}

TEST_F(AudioTest, BrokenSoundLeavesAnEmptySlot) {
    const Bytes good = wav_bytes(200);
    Bytes bad_format = good;
    bad_format[20] = 0x77;  // an unknown sample format
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"header only", Bytes(good.begin(), good.begin() + 30)},
        {"no data chunk", Bytes(good.begin(), good.begin() + 36)},
        {"unknown format", bad_format},
        {"not a sound", {'R', 'I', 'F', 'F', 1, 2, 3}},
        {"empty", {}},
    };
    write_bytes("wav/good.wav", good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev().sound_load("wav/good.wav", 5, 2);
        ASSERT_TRUE(dev().sound_loaded(5));
        write_bytes("wav/bad.wav", c.bytes);
        dev().sound_load("wav/bad.wav", 5, 2);  // replaces the slot's sound
        EXPECT_FALSE(dev().sound_loaded(5));
        dev().sound_play(5, 0, 1);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    dev().sound_load("wav/missing.wav", 6, 1);
    EXPECT_FALSE(dev().sound_loaded(6));
    dev().sound_play(6, 0, 1);
    dev().sound_play(250, 0, 1);  // never loaded
    dev().sound_play(-1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// A loaded effect holds exactly the samples the mixer's own loading makes of
// the file, and no more memory than they take: the game's own effects, and
// files that need resampling or are stereo or 8-bit.
TEST_F(AudioTest, SoundHoldsTheMixersOwnConversionAtItsExactSize) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kMedia / "wav")) files.push_back(entry.path());
    ASSERT_GE(files.size(), 40u);
    Bytes stereo8 = wav_bytes(300, 11025);
    stereo8[22] = 2;  // channels
    stereo8[32] = 2;  // block align: two 8-bit samples
    stereo8[34] = 8;  // bits
    write_bytes("odd/resampled.wav", wav_bytes(300, 22050));
    write_bytes("odd/stereo8.wav", stereo8);
    files.push_back(dir() / "odd/resampled.wav");
    files.push_back(dir() / "odd/stereo8.wav");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        dev().sound_load(file.string(), 7, 1);
        const Mix_Chunk* ours = dev().sound_chunk(7);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->allocated, 0) << "the mixer keeps its own conversion buffer";
        Mix_Chunk* mixers = Mix_LoadWAV(file.c_str());
        ASSERT_NE(mixers, nullptr);
        ASSERT_EQ(ours->alen, mixers->alen);
        EXPECT_EQ(std::memcmp(ours->abuf, mixers->abuf, ours->alen), 0) << "the samples differ";
        EXPECT_EQ(ours->volume, mixers->volume);
        Mix_FreeChunk(mixers);
    }
}

TEST_F(AudioTest, SoundPlaysAtMostItsNumberOfCopies) {
    write_bytes("long.wav", wav_bytes(3000));
    dev().sound_load("long.wav", 10, 3);
    dev().sound_load("long.wav", 11, 1);
    ASSERT_TRUE(dev().sound_loaded(10));
    for (int k = 0; k < 5; ++k) dev().sound_play(10, 0, 1);
    EXPECT_EQ(dev().sound_copies_playing(10), 3);
    EXPECT_EQ(dev().sound_copies_playing(11), 0) << "another sound's channels were taken";
    dev().sound_play(11, -0.5, 0.8);
    dev().sound_play(11, 0, 0.8);
    EXPECT_EQ(dev().sound_copies_playing(11), 1);
    EXPECT_EQ(dev().sound_copies_playing(10), 3);
    EXPECT_EQ(Mix_Playing(-1), 4);
}

TEST_F(AudioTest, MissingMusicIsSilence) {
    fs::current_path(kMedia);
    dev().music_play("mp3/tovalen1.mp3", 1);
    EXPECT_TRUE(dev().music_loaded());
    EXPECT_TRUE(Mix_PlayingMusic());

    // A missing file stops what played and leaves silence.
    dev().music_play("mp3/missing.mp3", 1);
    EXPECT_FALSE(dev().music_loaded());
    EXPECT_FALSE(Mix_PlayingMusic());

    dev().music_play("mp3/tovalen2.mp3", 1);
    EXPECT_TRUE(Mix_PlayingMusic());
    dev().music_play("", 1);
    EXPECT_FALSE(dev().music_loaded());
    EXPECT_FALSE(Mix_PlayingMusic());
    dev().music_set_volume(0.5);
    dev().music_stop();
}

}  // namespace
}  // namespace sdltest
