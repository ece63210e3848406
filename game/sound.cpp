// Sound effects and music. Every effect is played once, centred, at the
// sound volume of the moment. Music is one of four looping tracks, chosen at
// random but never the same track twice in a row.
#include "engine/engine.h"
#include "game/game.h"

void play_effect(double id) {
    double sound = id;
    if (id == 0) {
        sound = g.bell_note;
    } else if (id == 100) {
        // A bell played this way never repeats the one it played before.
        while (g.bell_note == g.last_bell_note) {
            g.last_bell_note = g.bell_note;
            step_bell_note();
        }
        g.last_bell_note = g.bell_note;
        sound = g.bell_note;
    }
    eng_sound_play(eng_int(sound), 0, game_state().sound_volume);
}

void step_bell_note() {
    const EngineInt r = eng_random_int(1);
    const EngineInt s = eng_random_int(2);
    if (r == 1)
        g.bell_note += s;
    else
        g.bell_note -= s;
    // Off either end the walk jumps back near that end, so from any start it
    // is inside the 25 bells after one step.
    if (g.bell_note < 1)
        g.bell_note = 1 + eng_random_int(5);
    else if (g.bell_note > 25)
        g.bell_note = 25 - eng_random_int(5);
}

void switch_music(double on) {
    if (on == 0) {
        eng_music_stop();  // music_track stays: the next start still avoids it
        return;
    }
    EngineInt n = eng_random_int(3) + 1;
    while (n == g.music_track) n = eng_random_int(3) + 1;
    g.music_track = n;
    eng_music_play(eng_string_concat_string_text(eng_string_concat_text_int("mp3/tovalen", n), ".mp3"), 1);
    eng_music_set_volume(game_state().music_volume);
}
