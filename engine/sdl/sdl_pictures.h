// Pictures as the device holds them: the decoded RGBA pixels, the picture on
// the renderer with its cut-out copy and cell ink, and the PNG decoding, the
// colour key and the built-in font (pictures.cpp, builtin_font.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture on the renderer: `texture` as loaded, `cutout` (only when
// the picture has partial alpha) with alpha 0 where the source alpha is at
// most 0.05 and 255 elsewhere, for opaque drawing that skips faint pixels.
struct SdlPicture {
    SDL_Texture* texture = nullptr;
    SDL_Texture* cutout = nullptr;
    int width = 0, height = 0;
    int frame_w = 0, frame_h = 0;  // cell size of a sheet (whole picture otherwise)
    // Per cell of the frame grid (left to right, then down): the smallest
    // rectangle, relative to the cell, that holds every pixel whose alpha is
    // above 0; 0 x 0 for a blank cell.
    std::vector<SDL_Rect> cell_ink;
    // A large picture waits as its PNG file (with the colour key of its load)
    // until it is first drawn; `texture` is null until then.
    std::vector<std::uint8_t> packed;
    int packed_key = -1;
    // The device's count of decoded picture bytes held, which this picture's
    // width x height x 4 joins for as long as the picture lives.
    std::int64_t* held_bytes = nullptr;
    // Tells this picture from every other the device has made, even one at
    // the same address after this one is gone.
    std::uint64_t serial = 0;
    ~SdlPicture();
};
using SdlPictureRef = std::shared_ptr<SdlPicture>;

// RGBA pixels as libpng's simplified API gives them.
struct DecodedImage {
    int width = 0, height = 0;
    bool has_alpha = false;  // the file has an alpha channel or tRNS chunk
    std::vector<std::uint8_t> rgba;
};

// Largest picture accepted; a header claiming more is refused before any
// allocation (libpng itself sets no limit). The area bound keeps a forged
// 8192 x 8192 header from costing 256 MB before its data turns out missing.
constexpr int kMaxPictureSide = 8192;
constexpr long kMaxPicturePixels = 4096L * 4096L;

// Decodes a PNG held in memory; false for a corrupt, truncated or oversized one.
bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedImage& out);
// The size a PNG's header states, read without decoding; false when the
// bytes do not begin as a PNG.
bool png_header_size(const std::vector<std::uint8_t>& bytes, int& width, int& height);
// Makes pixels of exactly `key` (0xBBGGRR) transparent.
void apply_colour_key(DecodedImage& image, int key);

// Draws the built-in font (16 x 16 cells of 8 x 8 pixels, printable ASCII) as
// white on transparent RGBA.
DecodedImage make_builtin_font_image();
constexpr int kBuiltinFontCell = 8;
