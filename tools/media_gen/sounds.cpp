// Sound effects and the 25 bell notes, synthesised as 16-bit mono WAV files
// under "wav/".
//
// Every effect is set to a level of its own, the RMS of its loudest 100 ms,
// and no peak of it passes kEffectCeiling, so effects heard seconds apart
// sound alike and an effect over the music never reaches full scale. The
// levels as the mixer plays them, measured from the decoded files and from
// the game's mixed output (SDL's disk driver), in dBFS, before the effects
// and music were levelled and now:
//
//                                                before          now
//   effects, loudest 100 ms                      -18.0 .. -4.9   -13.5 .. -9.5
//     button1, bonus1                            -18.0, -4.9     -13.5, -9.6
//     weighted as the ear hears (K-weighting)    -16.0 .. -3.5   -12.9 .. -8.2
//     bell25 over bell1, so weighted             +4.1 dB         +1.4 dB
//   effects, highest peak                        -1.9            -4.7
//   music, RMS of a whole track                  -18.1 .. -16.8  -21.3 .. -21.0
//   music, highest peak                          -1.7            -9.0
//   defaults (Sound 0.8, Music 0.2), quietest
//     effect over the loudest track's RMS        -7.2 dB         +11.7 dB
//     mixed output, loudest 100 ms with button1
//     over the title music / the music alone     -29.5 / -31.5   -33.0 / -45.4
//   full volume, highest effect peak plus
//     highest music peak, of 32767               53099           30677
//     mixed output, peak of bat1 over the four
//     tracks at their loudest moments            32768 (clips)   30339
//
// Before, the music volume followed its slider in proportion (Music 0.2 was
// 14 dB down); now it follows it in decibels (24 dB down).

#include <cmath>
#include <string>

#include "audio.h"
#include "media.h"

namespace media {
namespace {

constexpr int R = kEffectRate;

std::vector<float> buffer(double seconds) {
    return std::vector<float>(size_t(seconds * R), 0.0f);
}

long at(double seconds) {
    return long(seconds * R);
}

// A bell: a few partials, the higher ones inharmonic and shorter, over a
// strong fundamental.
void add_bell(std::vector<float>& buf, long start, double f, double amp, double len) {
    const double ratios[] = {1.0, 2.0, 3.0, 4.16, 5.43, 6.79};
    const double amps[] = {1.0, 0.45, 0.22, 0.14, 0.09, 0.05};
    for (int k = 0; k < 6; ++k) {
        if (f * ratios[k] > R * 0.45) continue;
        Voice v = voice(Shape::Sine, f * ratios[k], len, amp * amps[k], 0.55 / (1 + k * 0.9), 0, 0.002);
        add_voice(buf, R, start, v);
    }
}

struct Effect {
    const char* name;
    std::vector<float> (*make)();
    double level;  // the loudest 100 ms as RMS, dBFS
};

std::vector<float> bat1() {  // the pad column counting in: a short wooden knock
    auto b = buffer(0.14);
    add_voice(b, R, 0, voice(Shape::Sine, 880, 0.14, 0.7, 0.07, 620));
    add_voice(b, R, 0, voice(Shape::Triangle, 1760, 0.05, 0.15, 0.012));
    return b;
}

std::vector<float> button1() {  // a settings step or a key: a crisp tick
    auto b = buffer(0.12);
    add_voice(b, R, 0, voice(Shape::Sine, 1400, 0.12, 0.6, 0.05, 1100));
    Voice n = voice(Shape::Noise, 1, 0.02, 0.15, 0.004);
    add_voice(b, R, 0, n);
    return b;
}

std::vector<float> button2() {  // at the limit: a dull double bonk
    auto b = buffer(0.22);
    add_voice(b, R, 0, voice(Shape::Square, 180, 0.1, 0.35, 0.04, 150));
    add_voice(b, R, at(0.1), voice(Shape::Square, 150, 0.12, 0.35, 0.05, 120));
    low_pass(b, R, 1800);
    return b;
}

std::vector<float> in1() {  // a new game: a bright rising fanfare
    auto b = buffer(1.1);
    const int notes[] = {60, 64, 67, 72, 76, 79};
    for (int i = 0; i < 6; ++i) {
        add_voice(b, R, at(i * 0.08), voice(Shape::Square, midi_freq(notes[i]), 0.5, 0.18, 0.18));
        add_bell(b, at(i * 0.08), midi_freq(notes[i] + 12), 0.12, 0.5);
    }
    add_voice(b, R, at(0.48), voice(Shape::Saw, midi_freq(72), 0.6, 0.2, 0.35, 0, 0.02));
    add_voice(b, R, at(0.48), voice(Shape::Saw, midi_freq(76), 0.6, 0.15, 0.35, 0, 0.02));
    low_pass(b, R, 5000);
    return b;
}

std::vector<float> level1a() {  // a level jingle: three chimes
    auto b = buffer(1.0);
    const int notes[] = {67, 71, 74, 79};
    for (int i = 0; i < 4; ++i) add_bell(b, at(i * 0.12), midi_freq(notes[i]), 0.4, 0.6);
    return b;
}

std::vector<float> start1() {  // another level starts: an upward sweep and a chime
    auto b = buffer(0.8);
    add_voice(b, R, 0, voice(Shape::Triangle, 300, 0.35, 0.35, 0.3, 1200, 0.02));
    add_bell(b, at(0.28), midi_freq(84), 0.45, 0.5);
    add_bell(b, at(0.28), midi_freq(79), 0.3, 0.5);
    return b;
}

std::vector<float> out1() {  // a gem missed: a falling wah
    auto b = buffer(0.9);
    Voice v = voice(Shape::Saw, 520, 0.85, 0.5, 0.5, 90, 0.01);
    v.vibrato = 0.03;
    v.vibrato_rate = 9;
    add_voice(b, R, 0, v);
    low_pass(b, R, 2200);
    return b;
}

std::vector<float> over1() {  // game over: a slow falling minor line
    auto b = buffer(2.2);
    const int notes[] = {67, 63, 60, 55};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 1.3 : 0.5;
        add_voice(b, R, at(i * 0.3),
                  voice(Shape::Triangle, midi_freq(notes[i]), len, 0.4, i == 3 ? 0.6 : 0.25));
        add_voice(b, R, at(i * 0.3),
                  voice(Shape::Sine, midi_freq(notes[i] - 12), len, 0.3, i == 3 ? 0.6 : 0.25));
    }
    return b;
}

std::vector<float> menu3() {  // a menu choice: two quick bright blips
    auto b = buffer(0.2);
    add_voice(b, R, 0, voice(Shape::Triangle, midi_freq(84), 0.08, 0.45, 0.06));
    add_voice(b, R, at(0.06), voice(Shape::Triangle, midi_freq(91), 0.13, 0.45, 0.08));
    return b;
}

std::vector<float> batnew1() {  // a pad gained: a sparkling rising triad
    auto b = buffer(0.8);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) add_bell(b, at(i * 0.07), midi_freq(notes[i]), 0.35, 0.5);
    return b;
}

std::vector<float> batlong1() {  // WIDE: a widening upward whoosh
    auto b = buffer(0.5);
    add_voice(b, R, 0, voice(Shape::Square, 220, 0.45, 0.3, 0.4, 660, 0.02));
    add_voice(b, R, 0, voice(Shape::Square, 223, 0.45, 0.25, 0.4, 880, 0.02));
    low_pass(b, R, 3000);
    return b;
}

std::vector<float> batshort1() {  // NARROW: a shrinking downward tone
    auto b = buffer(0.5);
    add_voice(b, R, 0, voice(Shape::Square, 660, 0.45, 0.3, 0.4, 220, 0.02));
    add_voice(b, R, 0, voice(Shape::Square, 880, 0.45, 0.2, 0.4, 223, 0.02));
    low_pass(b, R, 3000);
    return b;
}

std::vector<float> speedup1() {  // FASTER: quick rising chirps
    auto b = buffer(0.5);
    for (int i = 0; i < 4; ++i)
        add_voice(b, R, at(i * 0.09), voice(Shape::Triangle, 500 + i * 180, 0.12, 0.45, 0.1, 1000 + i * 300));
    return b;
}

std::vector<float> speeddown1() {  // SLOWER: a lazy falling tone
    auto b = buffer(0.8);
    Voice v = voice(Shape::Triangle, 900, 0.75, 0.5, 0.5, 250, 0.01);
    v.vibrato = 0.04;
    v.vibrato_rate = 5;
    add_voice(b, R, 0, v);
    return b;
}

std::vector<float> bonus1() {  // bonus points: a coin
    auto b = buffer(0.45);
    add_voice(b, R, 0, voice(Shape::Square, midi_freq(83), 0.08, 0.3, 0.2));
    add_voice(b, R, at(0.08), voice(Shape::Square, midi_freq(88), 0.36, 0.3, 0.15));
    low_pass(b, R, 6000);
    return b;
}

std::vector<float> bomb1() {  // CLEAR: an explosion with a low rumble
    auto b = buffer(1.1);
    Voice n = voice(Shape::Noise, 1, 1.05, 0.9, 0.25, 0, 0.003);
    n.seed = 55;
    add_voice(b, R, 0, n);
    low_pass(b, R, 1400);
    add_voice(b, R, 0, voice(Shape::Sine, 110, 0.8, 0.7, 0.25, 35));
    return b;
}

std::vector<float> preset2() {  // a difficulty preset: a soft two-note chime
    auto b = buffer(0.5);
    add_bell(b, 0, midi_freq(76), 0.35, 0.45);
    add_bell(b, at(0.07), midi_freq(81), 0.35, 0.43);
    return b;
}

// Each effect's level at full volume, as the RMS of its loudest 100 ms:
// within 4 dB of one another, the ticks of buttons, menus and the pads
// counting in at the quiet end, the rewards (bonus, WIDE, SLOWER) at the
// loud end.
const Effect kEffects[] = {
    {"bat1", bat1, -13},          {"button1", button1, -13.5},
    {"button2", button2, -12.5},  {"in1", in1, -13},
    {"level1a", level1a, -11.5},  {"out1", out1, -10.5},
    {"over1", over1, -12},        {"menu3", menu3, -12.5},
    {"start1", start1, -12},      {"batnew1", batnew1, -12.5},
    {"batlong1", batlong1, -9.5}, {"batshort1", batshort1, -10.5},
    {"bomb1", bomb1, -11},        {"bonus1", bonus1, -9.5},
    {"speedup1", speedup1, -12},  {"speeddown1", speeddown1, -9.5},
    {"preset2", preset2, -12},
};

// The onsets of chimes and chords peak well above their body: those peaks
// are limited, by at most 4 dB, with a quick recovery.
void level_effect(std::vector<float>& b, double level) {
    set_level(b, R, {level, 0.1, kEffectCeiling, 4, 0.003, 0.04, false});
}

}  // namespace

bool make_sounds(const std::string& dir) {
    bool ok = true;
    for (const Effect& e : kEffects) {
        std::vector<float> b = e.make();
        fade_ends(b, R, 2, 15);
        level_effect(b, e.level);
        ok = write_wav(dir + "/wav/" + e.name + ".wav", b, R) && ok;
    }
    // Bells 1 to 25 climb the C major scale from middle C over three and a
    // half octaves.
    const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int n = 1; n <= 25; ++n) {
        const int i = n - 1;
        const double note = 60 + 12 * (i / 7) + steps[i % 7];
        const double len = 1.3 - i * 0.02;
        auto b = buffer(len);
        add_bell(b, 0, midi_freq(note), 0.5, len);
        fade_ends(b, R, 1.5, 40);
        // The higher a bell, the more of it lies where the ear is keenest:
        // from the lowest bell to the highest the level falls by 2.5 dB, so
        // the top bells stay brighter without ringing out over the rest.
        level_effect(b, -10 - 2.5 * i / 24.0);
        ok = write_wav(dir + "/wav/bell" + std::to_string(n) + ".wav", b, R) && ok;
    }
    return ok;
}

}  // namespace media
