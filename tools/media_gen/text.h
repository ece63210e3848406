// Text for the generated pictures: glyph coverage from FreeType, coverage
// masks with outlines, and text drawn into a canvas.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace media {

struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[size_t(y) * w + x]; }
    float& ref(int x, int y) { return v[size_t(y) * w + x]; }
};

// A round dilation of radius r (an outline grows r pixels around a shape).
Mask dilate(const Mask& m, float r);
// A round erosion of radius r: what is left of a shape r pixels in from its edge.
Mask erode(const Mask& m, float r);

struct Glyph {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap offset from the pen position; top is above the baseline
    int advance = 0;
    std::vector<float> cover;
};

class FontFace {
public:
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool open(const std::string& path);
    bool has_char(unsigned long code) const;
    // x_size 0 keeps the face's own proportions; another value stretches it.
    Glyph glyph(unsigned long code, int pixel_size, int x_size = 0) const;
    // Height of the capital "H" at this size.
    int cap_height(int pixel_size) const;
    int text_width(const std::string& text, int pixel_size, float spacing = 0) const;

private:
    void* lib_ = nullptr;
    void* face_ = nullptr;
};

// Adds the coverage of text with its baseline at y, pen starting at x.
void text_mask(Mask& m, const FontFace& face, const std::string& text, int pixel_size, float x, float y,
               float spacing = 0);

// Draws a mask with an outline: the outline first, then the fill whose colour
// may vary across the picture.
void draw_mask(Canvas& cv, const Mask& m, const std::function<Colour(float, float)>& fill, Colour outline,
               float outline_radius, float a = 1.0f);

// Centred text with an outline, baseline at y.
void draw_text_centred(Canvas& cv, const FontFace& face, const std::string& text, int pixel_size, float cx, float y,
                       const std::function<Colour(float, float)>& fill, Colour outline, float outline_radius,
                       float spacing = 0);

const char* bold_font_path();
const char* mono_bold_font_path();

}  // namespace media
