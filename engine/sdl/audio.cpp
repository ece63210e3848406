// Sound and music slots on SDL2_mixer. Each sound owns a group of mixer
// channels, one per copy that may sound at once; a play takes a free channel
// of the group, or the one that started longest ago.
#include <algorithm>
#include <cmath>

#include "engine/sdl/sdl_device.h"

namespace {
// The mixer's channel count grows with every sound loaded; this bounds it.
constexpr int kMaxChannels = 2048;

// A WAV file's samples converted to the mixer's output format, as the
// mixer's own Mix_LoadWAV_RW converts them (the same converter, built the
// same way), but kept in a buffer of exactly their size: the mixer keeps its
// conversion buffer, sized for the conversion's widest step (four times the
// result for a mono 16-bit file going through 32-bit floats). False when the
// bytes are not a WAV file SDL reads.
bool convert_wav(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 wav_len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &wav, &wav_len)) return false;
    SDL_AudioCVT cvt{};
    const int built =
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format, Uint8(channels), freq);
    bool done = built >= 0;
    if (built == 0) {
        out.assign(wav, wav + wav_len);
    } else if (built > 0) {
        const Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        cvt.len = int(wav_len & ~(frame - 1));
        std::vector<std::uint8_t> work(size_t(cvt.len) * size_t(cvt.len_mult));
        std::copy(wav, wav + cvt.len, work.begin());
        cvt.buf = work.data();
        done = SDL_ConvertAudio(&cvt) == 0;
        if (done) out.assign(work.begin(), work.begin() + cvt.len_cvt);
    }
    SDL_FreeWAV(wav);
    return done;
}

}  // namespace

// 100 - 100 v whole decibels below full, as a linear amplitude of 0..128.
int mixer_volume_for(double v) {
    if (!(v > 0)) return 0;
    if (v > 1) v = 1;
    const double db = std::round(100.0 - 100.0 * v);
    return int(std::lround(MIX_MAX_VOLUME * std::pow(10.0, -db / 20.0)));
}

// Music follows its slider in decibels over a 30 dB span: full at 1, 15 dB
// down at 0.5 and 24 dB down at the game's default of 0.2, where it is
// meant as quiet background that the effects (20 dB down at their default)
// stand clearly above. The effects' own rule, 100 dB over the slider, would
// make 0.2 silent; here every step above 0 is heard and 0 is silence.
int music_mixer_volume_for(double v) {
    if (!(v > 0)) return 0;
    if (v > 1) v = 1;
    return int(std::lround(MIX_MAX_VOLUME * std::pow(10.0, -30.0 * (1 - v) / 20.0)));
}

void SdlDevice::sound_load(const std::string& file, int slot, int copies) {
    if (!audio_open_ || slot < 0 || slot >= kSoundSlots) return;
    Sound& s = sounds_[slot];
    if (s.chunk) {
        for (int ch = s.first_channel; ch < s.first_channel + s.copies; ++ch) Mix_HaltChannel(ch);
        Mix_GroupChannels(s.first_channel, s.first_channel + s.copies - 1, -1);
        Mix_FreeChunk(s.chunk);
        s = Sound{};
    }
    std::vector<std::uint8_t> bytes;
    if (!read_media_file(file, media_point_, bytes) || bytes.empty()) return;
    // A WAV file plays from samples the device holds (the chunk only points
    // at them); any other kind the mixer decodes into its own buffer.
    std::vector<std::uint8_t> samples;
    Mix_Chunk* chunk = nullptr;
    if (convert_wav(bytes, samples) && !samples.empty()) {
        chunk = Mix_QuickLoad_RAW(samples.data(), Uint32(samples.size()));
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()))) {
        chunk = Mix_LoadWAV_RW(rw, 1);
    }
    if (!chunk) return;
    copies = copies < 1 ? 1 : (copies > kMaxCopies ? kMaxCopies : copies);
    if (channels_used_ + copies > kMaxChannels) {
        Mix_FreeChunk(chunk);
        return;
    }
    s.chunk = chunk;
    s.samples = std::move(samples);
    s.first_channel = channels_used_;
    s.copies = copies;
    channels_used_ += copies;
    Mix_AllocateChannels(channels_used_);
    Mix_ReserveChannels(channels_used_);
    Mix_GroupChannels(s.first_channel, s.first_channel + copies - 1, slot);
}

void SdlDevice::sound_play(int slot, double pan, double volume) {
    if (!audio_open_ || slot < 0 || slot >= kSoundSlots || !sounds_[slot].chunk) return;
    const Sound& s = sounds_[slot];
    int ch = Mix_GroupAvailable(slot);
    if (ch < 0) ch = Mix_GroupOldest(slot);
    if (ch < 0) ch = s.first_channel;
    Mix_Volume(ch, mixer_volume_for(volume));
    // pan: -1 left only, 0 centre, 1 right only
    const double p = std::isnan(pan) ? 0 : (pan < -1 ? -1 : (pan > 1 ? 1 : pan));
    const Uint8 left = Uint8(std::lround(p > 0 ? 255 * (1 - p) : 255));
    const Uint8 right = Uint8(std::lround(p < 0 ? 255 * (1 + p) : 255));
    Mix_SetPanning(ch, left, right);
    Mix_PlayChannel(ch, s.chunk, 0);
}

void SdlDevice::free_music() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    music_bytes_.clear();  // only after the music that read from it is gone
    music_bytes_.shrink_to_fit();
}

void SdlDevice::music_play(const std::string& file, int loop) {
    if (!audio_open_) return;
    free_music();
    if (file.empty()) return;
    std::vector<std::uint8_t> bytes;
    if (!read_media_file(file, music_point_, bytes) || bytes.empty()) return;
    // The mixer keeps reading MP3 data while it plays, so the bytes stay with
    // the device until the music is freed.
    music_bytes_ = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(music_bytes_.data(), int(music_bytes_.size()));
    if (rw) music_ = Mix_LoadMUS_RW(rw, 1);
    if (!music_) {
        music_bytes_.clear();
        return;
    }
    Mix_VolumeMusic(music_volume_);
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlDevice::music_set_volume(double volume) {
    music_volume_ = music_mixer_volume_for(volume);
    if (audio_open_) Mix_VolumeMusic(music_volume_);
}

void SdlDevice::music_stop() {
    if (audio_open_) free_music();
}

const Mix_Chunk* SdlDevice::sound_chunk(int slot) const {
    return slot >= 0 && slot < kSoundSlots ? sounds_[slot].chunk : nullptr;
}

bool SdlDevice::sound_loaded(int slot) const {
    return slot >= 0 && slot < kSoundSlots && sounds_[slot].chunk != nullptr;
}

int SdlDevice::sound_copies_playing(int slot) const {
    if (!audio_open_ || !sound_loaded(slot)) return 0;
    const Sound& s = sounds_[slot];
    int n = 0;
    for (int ch = s.first_channel; ch < s.first_channel + s.copies; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}
