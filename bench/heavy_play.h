// The heaviest play frame the rules allow, set up on whatever device is
// installed: level 126 (a gem released on every frame, the fastest fall),
// six rows, six pads, up to 47 gems falling joined by the chain, a bonus
// power-up falling with its number, and the LEVEL banner up.
//
// A perfect player is stood in for by `keep_heavy`: between frames it catches
// by hand every gem that would cross the line in the next frame, keeps the
// power-up on the screen and brings the whole state back to the heavy moment
// when play has moved on (the rows all released, fewer gems falling).
#pragma once

#include "game/game.h"

struct HeavyPlay {
    Globals snapshot;         // the heavy moment, taken once
    Globals row_change;       // the moment before the tick that lets row 1 go
    int falling_max = 0;      // gems falling in the heavy moment
    int falling_natural = 0;  // of which play itself set falling
    long restores = 0;        // times the state was brought back
};

// Runs the start-up (the installed device must be ready for it), then plays
// from the intro's hand-over into level 126 until the most gems fall, and
// keeps that moment in `heavy`. With the perfect player's catches one frame
// before the line, play itself peaks at 46; the heavy moment gets a 47th
// falling gem, the most the release cadence ever lets fall. `pointer` is called
// before each pass to put the pointer at (x, y, left) on the device.
using PointerFn = void (*)(double x, double y, double left);
void prepare_heavy_play(HeavyPlay& heavy, PointerFn pointer);

// Between two measured frames: the perfect player's catches, the power-up
// kept falling, and a restore of the heavy moment once the frame has grown
// lighter. Returns true when it restored.
bool keep_heavy(HeavyPlay& heavy);

int falling_gem_count();

// Brings back the moment before the frame whose release tick moves on to the
// top row and builds its release order (a random search over the whole
// 150-gem grid), with 45 or so gems falling.
void restore_row_change(HeavyPlay& heavy);
