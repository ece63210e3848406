// The media generator's pieces: each writes its part of the Media folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// A file to be packed into the picture archive rather than written plainly.
struct PackedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

bool make_fonts(const std::string& dir);
// font11white.png, drawn from bitmaps rather than from a face.
bool make_pixel_font(const std::string& dir);
bool make_sprites(const std::string& dir);
bool make_pictures(const std::string& dir, std::vector<PackedFile>& packed);
bool make_sounds(const std::string& dir);
bool make_music(const std::string& dir);
// A stored (uncompressed) ZIP archive with fixed dates.
std::vector<uint8_t> make_zip(const std::vector<PackedFile>& files);

}  // namespace media
