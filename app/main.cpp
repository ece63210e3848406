// The process entry: installs the SDL device, lets the game state its project
// settings, opens the window from them and hands over to the game, which
// never returns (the program ends inside the engine).
#include "engine/engine.h"
#include "engine/sdl/sdl_device.h"
#include "game/game.h"

int main(int, char**) {
    static SdlDevice device;
    eng_install_device(&device);
    set_project_settings();
    // A failure to open the window is reported on stderr and ends with code 1.
    device.open_game_window(eng_project_settings());
    eng_set_last_error(0);
    game_main();
}
