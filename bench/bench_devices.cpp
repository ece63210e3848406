#include "bench/bench_devices.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

void prepare_headless_environment(const std::string& name) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("TOVALEN_NO_PACING", "1", 1);
    ::setenv("TOVALEN_PLATFORM", "WIN32", 1);
    // The settings and scores the game writes go to a folder of this run,
    // never to the player's own documents.
    namespace fs = std::filesystem;
    const fs::path docs = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::create_directories(docs);
    ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    static std::string made;  // removed when the run ends
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
    made = docs.string();
}
