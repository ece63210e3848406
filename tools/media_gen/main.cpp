// tovalen_media_gen OUT_DIR: writes the game's whole Media folder (pictures,
// fonts, sounds, music and the picture archive). Every byte is drawn or
// synthesised here from fixed seeds, so runs give identical files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "canvas.h"
#include "media.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::create_directories(dir + "/wav", ec);
    std::filesystem::create_directories(dir + "/mp3", ec);
    if (ec) {
        std::fprintf(stderr, "media: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<media::PackedFile> packed;
    // The music takes longest: it runs beside the pictures and sounds.
    bool music_ok = false;
    std::thread music([&] { music_ok = media::make_music(dir); });
    bool ok = media::make_fonts(dir);
    ok = media::make_pixel_font(dir) && ok;
    ok = media::make_sprites(dir) && ok;
    ok = media::make_pictures(dir, packed) && ok;
    ok = media::make_sounds(dir) && ok;
    music.join();
    ok = music_ok && ok;
    // Pictures that live only in the archive must not also lie around as
    // plain files from an earlier run: a plain file would win over the archive.
    for (const media::PackedFile& f : packed) std::filesystem::remove(dir + "/" + f.name, ec);
    ok = media::write_file(dir + "/png.sbx", media::make_zip(packed)) && ok;

    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("media: %s written in %.2f s%s\n", dir.c_str(), secs, ok ? "" : " WITH ERRORS");
    return ok ? 0 : 1;
}
