/*
 * A picture of float pixels with antialiased shapes, blending and PNG output through libpng, plus
 * a small repeatable random generator. Pixels hold colour and alpha separately, the colour not
 * multiplied by alpha. Shapes become a coverage from 0 to 1 per pixel and reach the picture
 * through blend, so later shapes lie over earlier ones; additive drawing goes through add_light.
 * The floats become bytes in rgb_bytes, which both PNG writers use. Its output has no alpha
 * channel, so the KeyMode decides what transparent pixels turn into.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

// 0xFF8000 becomes 1, 0.502 and 0; bits above the lowest 24 are ignored.
Colour rgb(int hex) {
    return Colour{((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f};
}

// t is not clamped: values outside 0 to 1 run past a or b.
Colour mix(Colour a, Colour b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float k) { return Colour{c.r * k, c.g * k, c.b * k}; }

// Sums may pass 1; they are cut only when blended light or bytes are made from them.
Colour add(Colour a, Colour b) { return Colour{a.r + b.r, a.g + b.g, a.b + b.b}; }

KeyMode key_opaque() { return KeyMode{}; }

KeyMode key_black() {
    KeyMode k;
    k.kind = KeyMode::BlackKey;
    return k;
}

// The key stays in whole bytes so that rgb_bytes can compare it exactly with a finished pixel.
KeyMode key_colour(int rrggbb) {
    KeyMode k;
    k.kind = KeyMode::ColourKey;
    k.r = (rrggbb >> 16) & 255;
    k.g = (rrggbb >> 8) & 255;
    k.b = rrggbb & 255;
    return k;
}

// Starts fully transparent, with four floats per pixel, row by row. The cast makes the size be
// computed in size_t, not int.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0.0f) {}

// Unlike the writing methods, get and alpha do not check the position; the caller must stay inside
// the picture.
Colour Canvas::get(int x, int y) const {
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    return Colour{p[0], p[1], p[2]};
}

float Canvas::alpha(int x, int y) const { return px_[(size_t(y) * w_ + x) * 4 + 3]; }

// Replaces the pixel, alpha included, instead of blending. Positions outside are ignored.
void Canvas::set(int x, int y, Colour c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = a;
}

// Paints c over the pixel. Positions outside are ignored, so shapes may hang over the border.
void Canvas::blend(int x, int y, Colour c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.0f) return;
    a = std::min(a, 1.0f);
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    const float da = p[3];
    const float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) return;
    // The weights of old and new colour add up to 1. Alpha 0.5 over alpha 0.5 gives 0.75, made of
    // two thirds new colour and one third old; over an opaque pixel the new weight is simply a.
    const float kd = da * (1.0f - a) / oa;
    const float ks = a / oa;
    p[0] = c.r * ks + p[0] * kd;
    p[1] = c.g * ks + p[1] * kd;
    p[2] = c.b * ks + p[2] * kd;
    p[3] = oa;
}

void Canvas::add_light(int x, int y, Colour c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.0f) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    // Light over transparent pixels also makes them visible.
    const float da = p[3];
    // The sum is made with colours multiplied by alpha, then divided back. Light (1, 0.5, 0) at
    // 0.4 on an empty pixel sums to (0.4, 0.2, 0), so alpha becomes 0.4 and the stored colour is
    // (1, 0.5, 0) again.
    float r = p[0] * da + c.r * a, g = p[1] * da + c.g * a, b = p[2] * da + c.b * a;
    const float oa = std::min(1.0f, std::max(da, std::max(r, std::max(g, b))));
    if (oa <= 0.0f) return;
    p[0] = std::min(1.0f, r / oa);
    p[1] = std::min(1.0f, g / oa);
    p[2] = std::min(1.0f, b / oa);
    p[3] = oa;
}

void Canvas::fill(Colour c, float a) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) set(x, y, c, a);
}

// Coverage is the exact overlap of pixel and rectangle: from x 1.25 to 3, pixel 1 gets 0.75 and
// pixel 2 all of it. Reversed corners give negative overlaps, which count as 0.
void Canvas::fill_rect(float x0, float y0, float x1, float y1, Colour c, float a) {
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        const float cy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        for (int x = ix0; x < ix1; ++x) {
            const float cx = std::min(float(x + 1), x1) - std::max(float(x), x0);
            blend(x, y, c, a * std::max(0.0f, cx) * std::max(0.0f, cy));
        }
    }
}

// dist must be in pixels and negative inside, for the edge ramp is one pixel wide: a centre on the
// outline gets half coverage. The whole canvas is visited, as nothing tells how far the shape
// reaches.
void Canvas::fill_sdf(const std::function<float(float, float)>& dist, Colour c, float a) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = dist(x + 0.5f, y + 0.5f);
            const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0.0f) blend(x, y, c, a * cov);
        }
}

// Like fill_sdf, but colour is asked at the centre of each covered pixel.
void Canvas::shade_sdf(const std::function<float(float, float)>& dist,
                       const std::function<Colour(float, float)>& colour, float a) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = dist(x + 0.5f, y + 0.5f);
            const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0.0f) blend(x, y, colour(x + 0.5f, y + 0.5f), a * cov);
        }
}

float sd_circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// The distance to a box shrunk by radius on each side, less radius, which rounds the corners. For
// a square from 0 to 10 with radius 2, the point (12, 5) is 4 from the inner box and so 2 from the
// edge. The radius must not exceed half the shorter side, or the inner box turns negative.
float sd_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sd_segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // The nearest point is held between the ends, which gives lines round caps. A segment of no
    // length acts as a point, and the test avoids dividing by 0.
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t);
}

// Shapes only touch the pixels of their bounding box.
namespace {
// The box is widened by a pixel because the soft edge reaches half a pixel outside the shape. As a
// template it calls dist directly, without std::function.
template <typename F>
void sdf_box(Canvas& cv, float x0, float y0, float x1, float y1, F dist, Colour c, float a) {
    const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    const int ix1 = std::min(cv.width(), int(std::ceil(x1)) + 1);
    const int iy1 = std::min(cv.height(), int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            const float cov = std::clamp(0.5f - dist(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (cov > 0.0f) cv.blend(x, y, c, a * cov);
        }
}
}  // namespace

void Canvas::fill_circle(float cx, float cy, float r, Colour c, float a) {
    sdf_box(*this, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return sd_circle(x, y, cx, cy, r); }, c,
            a);
}

// r is the middle of the band: radius 10 with thickness 4 covers 8 to 12.
void Canvas::ring(float cx, float cy, float r, float thickness, Colour c, float a) {
    const float R = r + thickness * 0.5f;
    sdf_box(*this, cx - R, cy - R, cx + R, cy + R,
            [&](float x, float y) { return std::fabs(sd_circle(x, y, cx, cy, r)) - thickness * 0.5f; }, c, a);
}

void Canvas::fill_round_rect(float x0, float y0, float x1, float y1, float radius, Colour c, float a) {
    sdf_box(*this, x0, y0, x1, y1, [&](float x, float y) { return sd_round_rect(x, y, x0, y0, x1, y1, radius); }, c,
            a);
}

// The round caps reach half the thickness beyond both end points.
void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Colour c, float a) {
    const float t = thickness * 0.5f;
    sdf_box(*this, std::min(x0, x1) - t, std::min(y0, y1) - t, std::max(x0, x1) + t, std::max(y0, y1) + t,
            [&](float x, float y) { return sd_segment(x, y, x0, y0, x1, y1) - t; }, c, a);
}

// Coverage is counted on a grid of 4 by 4 samples per pixel, so 8 hits give half of a. Insides
// follow the even-odd rule: where the outline overlaps itself twice, a hole appears. The last
// point joins the first by itself.
void Canvas::fill_polygon(const std::vector<Point>& pts, Colour c, float a) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const Point& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    const int ix0 = std::max(0, int(std::floor(minx))), iy0 = std::max(0, int(std::floor(miny)));
    const int ix1 = std::min(w_, int(std::ceil(maxx))), iy1 = std::min(h_, int(std::ceil(maxy)));
    const size_t n = pts.size();
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    bool in = false;
                    for (size_t i = 0, j = n - 1; i < n; j = i++) {
                        const Point& pi = pts[i];
                        const Point& pj = pts[j];
                        // The first test keeps only edges that cross the sample's row. That also
                        // rules out level edges, whose height of 0 would be the divisor, and
                        // counts a corner shared by two edges correctly.
                        if ((pi.y > py) != (pj.y > py) && px < (pj.x - pi.x) * (py - pi.y) / (pj.y - pi.y) + pi.x)
                            in = !in;
                    }
                    inside += in;
                }
            if (inside) blend(x, y, c, a * inside / 16.0f);
        }
}

// The source's own alpha is multiplied by a. Offsets may be negative, as blend drops what falls
// outside.
void Canvas::draw(const Canvas& src, int ox, int oy, float a) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) blend(ox + x, oy + y, src.get(x, y), a * src.alpha(x, y));
}

void Canvas::draw_additive(const Canvas& src, int ox, int oy, float a) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) add_light(ox + x, oy + y, src.get(x, y), a * src.alpha(x, y));
}

// The clamp comes first, since a value over 1 would wrap round in a byte; 0.5 rounds to 128.
static uint8_t to_byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::vector<uint8_t> Canvas::rgb_bytes(KeyMode key) const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 3);
    for (int i = 0; i < w_ * h_; ++i) {
        const float* p = &px_[size_t(i) * 4];
        uint8_t* o = &out[size_t(i) * 3];
        if (key.kind == KeyMode::ColourKey) {
            // A colour key is all or nothing: below half alpha the pixel becomes the key, from
            // there on it keeps its full colour and the alpha is dropped.
            if (p[3] < 0.5f) {
                o[0] = uint8_t(key.r);
                o[1] = uint8_t(key.g);
                o[2] = uint8_t(key.b);
                continue;
            }
            o[0] = to_byte(p[0]);
            o[1] = to_byte(p[1]);
            o[2] = to_byte(p[2]);
            if (o[0] == key.r && o[1] == key.g && o[2] == key.b) o[1] ^= 1;  // never the key by accident
        } else {
            // Over black: for black-keyed pictures a faint edge fades into the key.
            o[0] = to_byte(p[0] * p[3]);
            o[1] = to_byte(p[1] * p[3]);
            o[2] = to_byte(p[2] * p[3]);
            if (key.kind == KeyMode::BlackKey) {
                // Nearly invisible pixels become the key itself, so no faint haze stays around the
                // picture.
                if (p[3] < 0.05f) {
                    o[0] = o[1] = o[2] = 0;
                } else if (o[0] == 0 && o[1] == 0 && o[2] == 0) {
                    // Visible black is lifted by one step, or it would count as the key and
                    // vanish.
                    o[0] = o[1] = o[2] = 1;
                }
            } else if (o[0] == 0 && o[1] == 0 && o[2] == 0) {
                // Opaque pictures avoid pure black too, should a key be in force when they load.
                o[0] = o[1] = o[2] = 1;
            }
        }
    }
    return out;
}

bool Canvas::write_png(const std::string& path, KeyMode key) const {
    std::vector<uint8_t> bytes = rgb_bytes(key);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w_);
    img.height = png_uint_32(h_);
    img.format = PNG_FORMAT_RGB;
    // The row stride of 0 lets libpng derive it from the width; the bytes must therefore be packed
    // without padding.
    const int ok = png_image_write_to_file(&img, path.c_str(), 0, bytes.data(), 0, nullptr);
    if (!ok) std::fprintf(stderr, "media: cannot write %s: %s\n", path.c_str(), img.message);
    png_image_free(&img);
    return ok != 0;
}

// Encodes into memory; a failure in either step gives an empty vector and prints nothing.
std::vector<uint8_t> Canvas::png_bytes(KeyMode key) const {
    std::vector<uint8_t> bytes = rgb_bytes(key);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w_);
    img.height = png_uint_32(h_);
    img.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> out;
    // The first call only finds the size, the second fills the buffer and reports the bytes it
    // used, to which the vector is then trimmed.
    if (png_image_write_get_memory_size(img, size, 0, bytes.data(), 0, nullptr)) {
        out.resize(size);
        if (!png_image_write_to_memory(&img, out.data(), &size, 0, bytes.data(), 0, nullptr)) out.clear();
        else out.resize(size);
    }
    png_image_free(&img);
    return out;
}

// A state of 0 would stay 0, since the steps only shift and xor.
uint32_t Rng::next() {
    // xorshift32: small, fast and the same on every machine.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

// The upper 24 bits over 2 to the 24th: a float holds them exactly, so the result can be 0 but
// never 1.
float Rng::uniform() { return (next() >> 8) / 16777216.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing a number, so the sequence does
// not move on.
int Rng::below(int n) { return n > 0 ? int(next() % uint32_t(n)) : 0; }

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "media: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail only on closing, so that result counts too. fclose stands first so
    // that the file is closed after a short write as well.
    return std::fclose(f) == 0 && ok;
}

}  // namespace media
