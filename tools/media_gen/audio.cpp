#include "audio.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace media {

namespace {
constexpr double kTwoPi = 6.283185307179586;

double wave(Shape s, double phase, Rng& rng) {
    const double p = phase - std::floor(phase);
    switch (s) {
        case Shape::Sine:
            return std::sin(kTwoPi * p);
        case Shape::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        // Soft-edged square and saw: a few harmonics, so high notes do not alias harshly.
        case Shape::Square: {
            double v = 0;
            for (int k = 1; k <= 9; k += 2) v += std::sin(kTwoPi * p * k) / k;
            return v * 1.1;
        }
        case Shape::Saw: {
            double v = 0;
            for (int k = 1; k <= 8; ++k) v += std::sin(kTwoPi * p * k) / k;
            return v * 0.6;
        }
        case Shape::Noise:
            return rng.uniform() * 2 - 1;
    }
    return 0;
}
}  // namespace

double midi_freq(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void add_voice(std::vector<float>& buf, int rate, long start, const Voice& v, bool wrap) {
    const long n = long(v.length * rate);
    const long size = long(buf.size());
    Rng rng(v.seed);
    double phase = 0;
    const long fade = std::max(1L, long(0.005 * rate));
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double f = v.freq;
        if (v.freq_end > 0) f = v.freq * std::pow(v.freq_end / v.freq, t / v.length);
        if (v.vibrato > 0) f *= 1 + v.vibrato * std::sin(kTwoPi * v.vibrato_rate * t);
        phase += f / rate;
        double env = t < v.attack ? t / v.attack : std::exp(-(t - v.attack) / v.decay);
        if (i > n - fade) env *= double(n - i) / fade;
        const double s = wave(v.shape, phase, rng) * env * v.amp;
        long at = start + i;
        if (at >= size) {
            if (!wrap || size == 0) break;
            at %= size;
        }
        if (at >= 0) buf[size_t(at)] += float(s);
    }
}

void low_pass(std::vector<float>& buf, int rate, double cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / rate);
    double y = 0;
    for (float& s : buf) {
        y += a * (s - y);
        s = float(y);
    }
}

void normalise(std::vector<float>& buf, double peak) {
    float m = 0;
    for (float s : buf) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    const float k = float(peak / m);
    for (float& s : buf) s *= k;
}

void fade_ends(std::vector<float>& buf, int rate, double in_ms, double out_ms) {
    const size_t in = std::min(buf.size(), size_t(in_ms * rate / 1000));
    const size_t out = std::min(buf.size(), size_t(out_ms * rate / 1000));
    for (size_t i = 0; i < in; ++i) buf[i] *= float(i) / in;
    for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= float(i) / out;
}

bool write_wav(const std::string& path, const std::vector<float>& buf, int rate) {
    std::vector<uint8_t> o;
    auto put16 = [&](uint32_t v) {
        o.push_back(uint8_t(v));
        o.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) { o.insert(o.end(), t, t + 4); };
    const uint32_t data = uint32_t(buf.size() * 2);
    tag("RIFF");
    put32(36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(uint32_t(rate));
    put32(uint32_t(rate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(data);
    for (float s : buf) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(uint32_t(uint16_t(int16_t(v))));
    }
    return write_file(path, o);
}

Voice voice(Shape s, double f, double len, double amp, double decay, double f_end, double attack) {
    Voice v;
    v.shape = s;
    v.freq = f;
    v.freq_end = f_end;
    v.length = len;
    v.amp = amp;
    v.decay = decay;
    v.attack = attack;
    return v;
}

}  // namespace media
