/*
 * Synthesises sounds in float buffers, sets their loudness and stores them as 16-bit mono WAV.
 * add_voice sums notes into a buffer the caller has sized, so overlapping voices may pass 1; the
 * filter, fades and limiter then change that buffer in place. set_level measures the sound and
 * runs limit_peaks repeatedly to find the right gain, so it belongs after filtering and fading,
 * which alter the loudness.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace media {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Phase counts turns, not radians, and only its fraction matters. The triangle starts at -1,
// crosses 0 at 0.25 and peaks at 0.5. Only noise draws from rng.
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

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880; fractions of a note detune.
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
        // Equal times give equal pitch ratios: from 400 to 100 Hz the halfway pitch is 200, not
        // 250.
        if (v.freq_end > 0) f = v.freq * std::pow(v.freq_end / v.freq, t / v.length);
        if (v.vibrato > 0) f *= 1 + v.vibrato * std::sin(kTwoPi * v.vibrato_rate * t);
        // Summing the phase step by step keeps the wave continuous while glide and vibrato change
        // f; computing it from f * t would make it jump.
        phase += f / rate;
        double env = t < v.attack ? t / v.attack : std::exp(-(t - v.attack) / v.decay);
        if (i > n - fade) env *= double(n - i) / fade;
        const double s = wave(v.shape, phase, rng) * env * v.amp;
        long at = start + i;
        if (at >= size) {
            // Without wrap the remaining samples lie past the end too, so the voice is done. With
            // wrap a long voice may run round the buffer several times.
            if (!wrap || size == 0) break;
            at %= size;
        }
        if (at >= 0) buf[size_t(at)] += float(s);
    }
}

void low_pass(std::vector<float>& buf, int rate, double cutoff) {
    // The share of the gap to the input closed by each sample: a cutoff of 1000 Hz at 44100 gives
    // about 0.13.
    const double a = 1 - std::exp(-kTwoPi * cutoff / rate);
    double y = 0;
    for (float& s : buf) {
        y += a * (s - y);
        s = float(y);
    }
}

void fade_ends(std::vector<float>& buf, int rate, double in_ms, double out_ms) {
    // Both fades are cut to the buffer's length; on a short sound they overlap and multiply. A
    // time of 0 skips its loop, and with it the division.
    const size_t in = std::min(buf.size(), size_t(in_ms * rate / 1000));
    const size_t out = std::min(buf.size(), size_t(out_ms * rate / 1000));
    for (size_t i = 0; i < in; ++i) buf[i] *= float(i) / in;
    for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= float(i) / out;
}

double rms(const std::vector<float>& buf) {
    double sum = 0;
    for (float s : buf) sum += double(s) * s;
    return buf.empty() ? 0 : std::sqrt(sum / double(buf.size()));
}

double loudest_rms(const std::vector<float>& buf, int rate, double window) {
    const size_t n = std::max<size_t>(1, size_t(std::lround(window * rate)));
    // A window that runs past the end holds less than the last whole one, so
    // the whole windows (or the first, for a sound shorter than one) decide.
    double sum = 0, best = 0;
    // A running sum: each step adds the new square and drops the one that left the window. A sound
    // shorter than the window is still divided by all n: 1000 samples of 0.5 in a window of 4000
    // give 0.25, not 0.5.
    for (size_t i = 0; i < buf.size(); ++i) {
        sum += double(buf[i]) * buf[i];
        if (i >= n) sum -= double(buf[i - n]) * buf[i - n];
        if (i + 1 >= n || i + 1 == buf.size()) best = std::max(best, sum);
    }
    return std::sqrt(std::max(0.0, best) / double(n));
}

void limit_peaks(std::vector<float>& buf, int rate, double ceiling, double attack, double release,
                 bool wrap) {
    const long size = long(buf.size());
    if (size == 0 || !(ceiling > 0)) return;
    // The dips' flanks: raised cosines from the peak's gain back up to 1.
    auto flank = [&](double seconds) {
        const long len = std::max(1L, long(std::lround(seconds * rate)));
        std::vector<double> f(size_t(len) + 1);
        for (long d = 0; d <= len; ++d)
            f[size_t(d)] = 0.5 - 0.5 * std::cos(kTwoPi * double(d) / double(2 * len));
        return f;
    };
    const std::vector<double> before = flank(attack), after = flank(release);
    std::vector<double> gain(size_t(size), 1.0);
    auto lower = [&](long i, double g) {
        if (i < 0 || i >= size) {
            if (!wrap) return;
            // % keeps the sign of i, hence the second step: -3 in a buffer of 10 becomes 7.
            i = ((i % size) + size) % size;
        }
        // Overlapping dips take the lower gain instead of multiplying, so close peaks do not push
        // each other down further.
        gain[size_t(i)] = std::min(gain[size_t(i)], g);
    };
    for (long j = 0; j < size; ++j) {
        const double a = std::fabs(double(buf[size_t(j)]));
        if (a <= ceiling) continue;
        // With a ceiling of 0.58 a peak of 1.16 needs gain 0.5; halfway along a flank the gain is
        // back at 0.75.
        const double r = ceiling / a;
        lower(j, r);
        for (size_t d = 1; d < before.size(); ++d) lower(j - long(d), r + (1 - r) * before[d]);
        for (size_t d = 1; d < after.size(); ++d) lower(j + long(d), r + (1 - r) * after[d]);
    }
    const float c = float(ceiling);
    // The gains already hold the peaks down; the clamp catches what rounding leaves above.
    for (long i = 0; i < size; ++i)
        buf[size_t(i)] = std::clamp(float(buf[size_t(i)] * gain[size_t(i)]), -c, c);
}

void set_level(std::vector<float>& buf, int rate, const Level& level) {
    auto loudness = [&](const std::vector<float>& b) {
        return level.window > 0 ? loudest_rms(b, rate, level.window) : rms(b);
    };
    const double want = std::pow(10.0, level.rms_db / 20);
    const double now = loudness(buf);
    float peak = 0;
    for (float s : buf) peak = std::max(peak, std::fabs(s));
    // Silence has no level to scale from, and now is a divisor below.
    if (!(now > 0)) return;
    if (peak * want / now <= level.ceiling) {
        for (float& s : buf) s *= float(want / now);
        return;
    }
    // Lifted so that the highest peak stands `limit` dB over the ceiling,
    // then limited: the level this gives grows with the limit.
    const std::vector<float> dry = buf;
    auto attempt = [&](double limit) {
        const float k = float(level.ceiling * std::pow(10.0, limit / 20) / peak);
        for (size_t i = 0; i < buf.size(); ++i) buf[i] = dry[i] * k;
        limit_peaks(buf, rate, level.ceiling, level.attack, level.release, level.wrap);
        return loudness(buf);
    };
    double lo = 0, hi = level.max_limit;
    // Even the strongest limiting does not pass the level, so the buffer keeps that attempt.
    if (attempt(hi) <= want) return;
    // At 0 dB the peak only meets the ceiling and the sound is too quiet, so the answer lies
    // between lo and hi. Sixteen halvings narrow a range of 6 dB to about 0.0001.
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        (attempt(mid) < want ? lo : hi) = mid;
    }
    // The buffer holds the last midpoint tried, so it is made again with hi, the end that reaches
    // the level.
    attempt(hi);
}

bool write_wav(const std::string& path, const std::vector<float>& buf, int rate) {
    std::vector<uint8_t> o;
    // Low byte first on any machine, as WAV wants it.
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
    // The bytes after this field: 36 of header plus the samples. 100 samples give 236, in a file
    // of 244 bytes.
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

// Vibrato and seed keep their defaults; noise voices that should differ need their own seed set on
// the result.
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
