// Sound synthesis shared by the effects, the bells and the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

constexpr int kEffectRate = 44100;

// The headroom an effect and the music under it share. The mixer adds them
// and cuts at full scale, so at full volume an effect's highest peak over
// the music's highest must stay below it: 0.58 (-4.7 dBFS) for the effects,
// 0.33 (-9.6 dBFS) for the music before encoding, which the MP3 decoder
// gives back up to 0.7 dB higher. The sum, 0.94, leaves half a decibel.
constexpr double kEffectCeiling = 0.58;
constexpr double kMusicCeiling = 0.33;

enum class Shape { Sine, Triangle, Square, Saw, Noise };

struct Voice {
    Shape shape = Shape::Sine;
    double freq = 440, freq_end = 0;  // freq_end 0: no glide; else an exponential glide
    double amp = 0.5;
    double attack = 0.005;  // seconds of linear rise
    double decay = 0.2;     // time constant of the exponential fall after the attack
    double length = 0.3;    // seconds; the last 5 ms fade to silence
    double vibrato = 0, vibrato_rate = 6;
    uint32_t seed = 1;  // noise
};

// A voice of the given shape, pitch (gliding to f_end when not 0), length,
// loudness and decay.
Voice voice(Shape s, double f, double len, double amp, double decay, double f_end = 0, double attack = 0.004);

// Adds a voice into buf from sample start; samples past the end wrap to the
// start when wrap is set (seamless loops), else they are dropped.
void add_voice(std::vector<float>& buf, int rate, long start, const Voice& v, bool wrap = false);

double midi_freq(double note);

// One-pole low pass over the whole buffer.
void low_pass(std::vector<float>& buf, int rate, double cutoff);

// Fades the first and last milliseconds so the sound starts and ends without
// a click.
void fade_ends(std::vector<float>& buf, int rate, double in_ms, double out_ms);

// RMS of the loudest `window` seconds, a window running past the end counting
// silence there: how loud a sound is heard at its strongest.
double loudest_rms(const std::vector<float>& buf, int rate, double window);
double rms(const std::vector<float>& buf);

// A peak limiter: afterwards no sample stands above `ceiling`. Each peak
// over it turns the gain down along a smooth dip that starts `attack`
// seconds before and recovers over `release` seconds after, so the sound
// around a peak is lowered with it instead of being clipped. With `wrap`
// the dips run round the ends, for loops.
void limit_peaks(std::vector<float>& buf, int rate, double ceiling, double attack, double release, bool wrap);

// How loud a sound is made, and how high it may peak.
struct Level {
    // dBFS: the RMS of the loudest `window` seconds, or of the whole sound
    // for a window of 0.
    double rms_db;
    double window;
    double ceiling;          // no sample above this
    double max_limit;        // dB: the most the limiter may take off the highest peak to reach rms_db
    double attack, release;  // the limiter's flanks, seconds
    bool wrap;               // a loop: the limiter runs round its ends
};

// Scales the sound to its level. Where that lifts peaks past the ceiling,
// they are limited; the limiter takes a little of the level back, so the
// sound is lifted as far as it takes the limited sound to reach the level,
// but never so far that the highest peak is cut by more than max_limit:
// then the sound stays below its level.
void set_level(std::vector<float>& buf, int rate, const Level& level);

bool write_wav(const std::string& path, const std::vector<float>& buf, int rate);

}  // namespace media
