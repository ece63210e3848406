// Canvas: a float RGBA picture with the few antialiased shapes the media
// generator draws with, and the PNG writer that turns it into the game's
// colour-keyed pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace media {

struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour rgb(int hex);  // 0xRRGGBB
Colour mix(Colour a, Colour b, float t);
Colour scale(Colour c, float k);
Colour add(Colour a, Colour b);

struct Point {
    float x = 0, y = 0;
};

// How transparency is stored in the written file. The engine turns the key
// colour of a picture without alpha into transparent pixels.
struct KeyMode {
    enum Kind { Opaque, BlackKey, ColourKey } kind = Opaque;
    int r = 0, g = 0, b = 0;
};
KeyMode key_opaque();
KeyMode key_black();
KeyMode key_colour(int rrggbb);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Straight (not premultiplied) colour and coverage of one pixel.
    Colour get(int x, int y) const;
    float alpha(int x, int y) const;
    void set(int x, int y, Colour c, float a = 1.0f);
    // Porter-Duff "over" of colour c at coverage a.
    void blend(int x, int y, Colour c, float a);
    // Additive light, clamped.
    void add_light(int x, int y, Colour c, float a);

    void fill(Colour c, float a = 1.0f);
    void fill_rect(float x0, float y0, float x1, float y1, Colour c, float a = 1.0f);
    // Coverage from a signed distance (negative inside), sampled at pixel
    // centres: an antialiased edge one pixel wide.
    void fill_sdf(const std::function<float(float, float)>& dist, Colour c, float a = 1.0f);
    // Per-pixel colour and coverage from a shader, with the shape's edge
    // given by dist.
    void shade_sdf(const std::function<float(float, float)>& dist,
                   const std::function<Colour(float, float)>& colour, float a = 1.0f);
    void fill_circle(float cx, float cy, float r, Colour c, float a = 1.0f);
    void ring(float cx, float cy, float r, float thickness, Colour c, float a = 1.0f);
    void fill_round_rect(float x0, float y0, float x1, float y1, float radius, Colour c, float a = 1.0f);
    void line(float x0, float y0, float x1, float y1, float thickness, Colour c, float a = 1.0f);
    // Even-odd polygon fill, 4 x 4 samples per pixel.
    void fill_polygon(const std::vector<Point>& pts, Colour c, float a = 1.0f);
    // Paste another canvas over this one at (x, y).
    void draw(const Canvas& src, int x, int y, float a = 1.0f);
    void draw_additive(const Canvas& src, int x, int y, float a = 1.0f);

    // Writes an 8-bit RGB PNG. Keyed pictures get the exact key colour where
    // the coverage is below one half, and the shape's own colour elsewhere, so
    // no edge pixel drifts toward the key.
    bool write_png(const std::string& path, KeyMode key) const;
    std::vector<uint8_t> png_bytes(KeyMode key) const;
    std::vector<uint8_t> rgb_bytes(KeyMode key) const;

private:
    int w_, h_;
    std::vector<float> px_;  // r, g, b, a per pixel
};

// Signed distances used by several pictures.
float sd_circle(float x, float y, float cx, float cy, float r);
float sd_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius);
float sd_segment(float x, float y, float ax, float ay, float bx, float by);

// Deterministic random numbers (fixed seeds everywhere).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next();
    float uniform();                   // [0, 1)
    float range(float lo, float hi);   // [lo, hi)
    int below(int n);                  // 0 .. n-1

private:
    uint32_t s_;
};

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace media
