// The four music tracks, composed here: chords, bass, arpeggio, melody and
// drums over a whole number of bars. The game loops each track, so every
// note's tail that runs past the end is mixed back into the start and the
// filters run round the loop: the last sample flows into the first. LAME's
// info frame at the start of the file lets the decoder trim its padding, so
// the loop is gapless.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "audio.h"
#include "canvas.h"
#include "media.h"

namespace media {
namespace {

constexpr int kRate = 22050;
constexpr int kBitrate = 96;

struct Track {
    const char* file;
    uint32_t seed;
    double bpm;
    int bars;
    int root;  // midi note of the key's tonic in octave 4
    bool minor;
    int chords[4];   // scale degree (0-based) of each bar's chord, repeating
    int arp_style;   // 0 up in 16ths, 1 bell 8ths, 2 fast down, 3 up-down
    int drum_style;  // 0 full, 1 half time, 2 driving, 3 light
    Shape lead;
};

const Track kTracks[4] = {
    {"mp3/tovalen1.mp3", 101, 120, 16, 60, false, {0, 4, 5, 3}, 0, 0, Shape::Square},
    {"mp3/tovalen2.mp3", 202, 96, 14, 57, true, {0, 5, 2, 6}, 1, 1, Shape::Sine},
    {"mp3/tovalen3.mp3", 303, 136, 20, 62, true, {0, 6, 5, 6}, 2, 2, Shape::Saw},
    {"mp3/tovalen4.mp3", 404, 108, 16, 67, false, {0, 2, 3, 4}, 3, 3, Shape::Triangle},
};

int scale_note(const Track& t, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* s = t.minor ? minor : major;
    const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - oct * 7;
    return t.root + 12 * oct + s[d];
}

// A filter that runs round the loop: a first pass settles its state at the
// end, so the start continues from it.
void low_pass_loop(std::vector<float>& buf, double cutoff) {
    const double a = 1 - std::exp(-6.283185307179586 * cutoff / kRate);
    double y = 0;
    for (float s : buf) y += a * (s - y);
    for (float& s : buf) {
        y += a * (s - y);
        s = float(y);
    }
}

std::vector<float> compose(const Track& t) {
    const double step = kRate * 60.0 / t.bpm / 4;  // samples per sixteenth
    const int steps = t.bars * 16;
    const size_t n = size_t(std::lround(steps * step));
    std::vector<float> pad(n, 0.0f), bass(n, 0.0f), arp(n, 0.0f), lead(n, 0.0f), drums(n, 0.0f);
    auto pos = [&](double s) { return long(std::lround(s * step)); };
    const double sec16 = step / kRate;
    Rng rng(t.seed);

    // The melody: a two-bar phrase and its answer, repeated with small changes.
    struct Note {
        int at, len, degree;
    };
    std::vector<Note> phrase_a, phrase_b;
    auto phrase = [&](std::vector<Note>& out, int chord_a, int chord_b) {
        int s = 0, deg = chord_a + 2 * rng.below(3);
        while (s < 32) {
            const int lens[4] = {2, 2, 4, 6};
            int len = lens[rng.below(4)];
            if (s + len > 32) len = 32 - s;
            const int chord = s < 16 ? chord_a : chord_b;
            if (s % 8 == 0) {
                // Strong beats land on a chord tone near the last note.
                const int base = chord + 2 * rng.below(3);
                deg = base + (deg - base > 3 ? 7 : 0);
            } else {
                deg += rng.below(3) - 1;
            }
            deg = std::clamp(deg, -2, 9);
            if (rng.below(6) != 0) out.push_back({s, len, deg});
            s += len;
        }
    };
    phrase(phrase_a, t.chords[0], t.chords[1]);
    phrase(phrase_b, t.chords[2], t.chords[3]);

    for (int bar = 0; bar < t.bars; ++bar) {
        const int chord = t.chords[bar % 4];
        const long b0 = pos(bar * 16.0);
        const double bar_sec = 16 * sec16;
        // Pad: the chord held across the bar; its tail overlaps the next.
        for (int k = 0; k < 3; ++k) {
            const double f = midi_freq(scale_note(t, chord + 2 * k) - 12);
            for (double detune : {0.997, 1.003}) {
                Voice v = voice(Shape::Saw, f * detune, bar_sec + 0.6, 0.05, 2.5, 0, 0.25);
                add_voice(pad, kRate, b0, v, true);
            }
        }
        // Bass.
        const int root = scale_note(t, chord) - 24;
        for (int s = 0; s < 16; s += 2) {
            int note = root;
            if (t.drum_style == 2)
                note = (s % 4 == 2) ? root + 12 : root;
            else if (s == 6 || s == 14)
                note = scale_note(t, chord + 4) - 24;
            if (t.drum_style == 1 && (s % 4 != 0)) continue;
            const double len = (t.drum_style == 1 ? 4 : 2) * sec16;
            Voice v = voice(t.drum_style == 2 ? Shape::Saw : Shape::Triangle, midi_freq(note), len, 0.45,
                            len * 0.8, 0, 0.005);
            add_voice(bass, kRate, b0 + pos(s) - pos(0), v, true);
        }
        // Arpeggio over the chord tones.
        const int tones[4] = {scale_note(t, chord), scale_note(t, chord + 2), scale_note(t, chord + 4),
                              scale_note(t, chord + 7)};
        for (int s = 0; s < 16; ++s) {
            int idx = 0;
            double len = 2 * sec16, amp = 0.12;
            Shape shape = Shape::Square;
            switch (t.arp_style) {
                case 0:
                    idx = s % 4;
                    break;
                case 1:
                    if (s % 2) continue;
                    idx = (s / 2) % 4;
                    len = 6 * sec16;
                    amp = 0.14;
                    shape = Shape::Sine;
                    break;
                case 2:
                    idx = 3 - s % 4;
                    len = sec16 * 1.5;
                    shape = Shape::Saw;
                    amp = 0.08;
                    break;
                default: {
                    const int ud[6] = {0, 1, 2, 3, 2, 1};
                    idx = ud[s % 6];
                    shape = Shape::Triangle;
                    amp = 0.16;
                }
            }
            Voice v = voice(shape, midi_freq(tones[idx] + 12), len, amp, len * 0.35, 0, 0.005);
            add_voice(arp, kRate, pos(bar * 16.0 + s), v, true);
            if (t.arp_style == 1)  // a bell shimmer an octave up
                add_voice(arp, kRate, pos(bar * 16.0 + s),
                          voice(Shape::Sine, midi_freq(tones[idx] + 24), len, 0.05, len * 0.2, 0, 0.005),
                          true);
        }
        // Drums.
        auto kick = [&](int s, double amp) {
            Voice v = voice(Shape::Sine, 130, 0.25, amp, 0.09, 0, 0.002);
            v.freq_end = 42;
            add_voice(drums, kRate, pos(bar * 16.0 + s), v, true);
        };
        auto snare = [&](int s, double amp) {
            Voice v = voice(Shape::Noise, 1, 0.18, amp, 0.05, 0, 0.001);
            v.seed = uint32_t(bar * 16 + s + 7);
            add_voice(drums, kRate, pos(bar * 16.0 + s), v, true);
            add_voice(drums, kRate, pos(bar * 16.0 + s),
                      voice(Shape::Triangle, 190, 0.1, amp * 0.5, 0.04, 0, 0.001), true);
        };
        auto hat = [&](int s, double amp) {
            Voice v = voice(Shape::Noise, 1, 0.05, amp, 0.012, 0, 0.001);
            v.seed = uint32_t(bar * 97 + s * 13 + 3);
            add_voice(drums, kRate, pos(bar * 16.0 + s), v, true);
        };
        switch (t.drum_style) {
            case 0:
                kick(0, 0.8), kick(8, 0.8), kick(10, 0.5);
                snare(4, 0.35), snare(12, 0.35);
                for (int s = 0; s < 16; s += 2) hat(s, s % 4 ? 0.12 : 0.08);
                break;
            case 1:
                kick(0, 0.75), kick(6, 0.4);
                snare(8, 0.3);
                for (int s = 0; s < 16; s += 4) hat(s + 2, 0.09);
                break;
            case 2:
                for (int s = 0; s < 16; s += 4) kick(s, 0.8);
                snare(4, 0.35), snare(12, 0.35);
                for (int s = 0; s < 16; ++s) hat(s, s % 2 ? 0.06 : 0.1);
                break;
            default:
                kick(0, 0.6), kick(8, 0.45);
                snare(12, 0.18);
                for (int s = 2; s < 16; s += 4) hat(s, 0.08);
        }
    }
    // The melody enters after the first four bars and rests in the last two,
    // so the loop's join sits in a calm spot.
    for (int bar = 4; bar + 2 <= t.bars - 2; bar += 2) {
        const std::vector<Note>& ph = ((bar / 2) % 2) ? phrase_b : phrase_a;
        const int octave_shift = ((bar / 4) % 2) ? 7 : 0;
        for (const Note& nt : ph) {
            const double len = nt.len * sec16;
            Voice v = voice(t.lead, midi_freq(scale_note(t, nt.degree + octave_shift) + 12), len + 0.08,
                            t.lead == Shape::Sine ? 0.3 : 0.17, len * 0.9, 0, 0.012);
            v.vibrato = 0.006;
            v.vibrato_rate = 5.5;
            add_voice(lead, kRate, pos(bar * 16.0 + nt.at), v, true);
        }
    }
    low_pass_loop(pad, 1400);
    low_pass_loop(bass, 700);
    low_pass_loop(lead, 3500);
    std::vector<float> mix(n);
    for (size_t i = 0; i < n; ++i) mix[i] = pad[i] + bass[i] + arp[i] + lead[i] + drums[i] * 0.8f;
    // The drum hits, over bass and chords, would peak some 15 dB above the
    // track's RMS: they are limited (by at most 6 dB, a few per cent of the
    // time) so that the track keeps a full level under its share of the
    // headroom.
    set_level(mix, kRate, {-20.5, 0, kMusicCeiling, 6, 0.004, 0.06, true});
    return mix;
}

bool encode_mp3(const std::string& path, const std::vector<float>& pcm) {
    std::vector<short> s(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        s[i] = short(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767));
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kBitrate);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    std::vector<unsigned char> out(size_t(s.size() * 1.25 + 7200));
    int len = lame_encode_buffer(gf, s.data(), s.data(), int(s.size()), out.data(), int(out.size()));
    bool ok = len >= 0;
    size_t used = ok ? size_t(len) : 0;
    if (ok) {
        const int tail = lame_encode_flush(gf, out.data() + used, int(out.size() - used));
        ok = tail >= 0;
        if (ok) used += size_t(tail);
    }
    if (ok) {
        // The info frame with the delay and padding goes over the placeholder at byte 0.
        unsigned char tag[4096];
        const size_t tag_len = lame_get_lametag_frame(gf, tag, sizeof tag);
        ok = tag_len > 0 && tag_len <= used;
        if (ok) std::copy(tag, tag + tag_len, out.begin());
    }
    lame_close(gf);
    out.resize(used);
    if (!ok) {
        std::fprintf(stderr, "media: cannot encode %s\n", path.c_str());
        return false;
    }
    return write_file(path, std::vector<uint8_t>(out.begin(), out.end()));
}

}  // namespace

bool make_music(const std::string& dir) {
    bool ok[4] = {false, false, false, false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(
            [&, i] { ok[i] = encode_mp3(dir + "/" + kTracks[i].file, compose(kTracks[i])); });
    for (std::thread& w : workers) w.join();
    return ok[0] && ok[1] && ok[2] && ok[3];
}

}  // namespace media
