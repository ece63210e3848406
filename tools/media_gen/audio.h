// Sound synthesis shared by the effects, the bells and the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

constexpr int kEffectRate = 44100;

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

// Scales to the peak and fades the first and last milliseconds so the sound
// starts and ends without a click.
void normalise(std::vector<float>& buf, double peak);
void fade_ends(std::vector<float>& buf, int rate, double in_ms, double out_ms);

bool write_wav(const std::string& path, const std::vector<float>& buf, int rate);

}  // namespace media
