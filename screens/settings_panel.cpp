// The settings panel (from the title menu) and its pause-menu form (from play).
#include "game/game.h"

void run_settings_panel() {}
