// The title menu: START, SETTINGS, HELP and the social strip, the four
// difficulty preset boxes, and the circling two-colour logo.
#include "game/game.h"

void run_title_menu() {}

void draw_title_logo() {}
