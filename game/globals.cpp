/*
 * Defines g and resets it from a fresh Globals, so defaults come from the header's initialisers.
 */
#include "game/globals.h"

Globals g;

void reset_globals() { g = Globals{}; }
