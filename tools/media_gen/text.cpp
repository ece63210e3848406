/*
 * Turns strings into per-pixel coverage from 0 to 1 and paints that into a canvas.
 * draw_text_centred runs the whole path: it measures the string, has text_mask add each glyph into
 * a canvas-sized mask, then hands the mask to draw_mask, which blends an outline made by dilate
 * and the fill over it. Measuring and drawing both take their advances from FontFace::glyph, so
 * they agree on spacing. A FontFace yields empty glyphs until open has succeeded.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace media {

const char* bold_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }
const char* mono_bold_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"; }

namespace {

// The most of a shape that a round brush of radius r reaches from each
// pixel, counting `outside` beyond the mask's edges.
Mask spread(const Mask& m, float r, float outside) {
    struct Tap {
        int dx, dy;
        float k;
    };
    const int R = int(std::ceil(r + 0.5f));
    std::vector<Tap> taps;
    for (int dy = -R; dy <= R; ++dy)
        for (int dx = -R; dx <= R; ++dx) {
            // The weight falls from 1 to 0 over one pixel centred on the radius, which smooths the
            // brush edge. With r = 2, a tap 1 pixel away weighs 1, one 2 away weighs 0.5, and one
            // 3 away weighs 0 and is dropped.
            const float k = std::clamp(r + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
            if (k > 0.0f) taps.push_back({dx, dy, k});
        }
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0.0f;
            for (const Tap& t : taps) {
                const int sx = x + t.dx, sy = y + t.dy;
                const bool in = sx >= 0 && sy >= 0 && sx < m.w && sy < m.h;
                // Taking the maximum, not a sum, keeps overlapping taps from pushing coverage
                // above 1.
                best = std::max(best, (in ? m.v[size_t(sy) * m.w + sx] : outside) * t.k);
            }
            out.ref(x, y) = best;
        }
    return out;
}

}  // namespace

Mask dilate(const Mask& m, float r) { return spread(m, r, 0.0f); }

// The brush spreads the outside of the shape inwards.
Mask erode(const Mask& m, float r) {
    Mask outside = m;
    for (float& v : outside.v) v = 1.0f - v;
    // Passing 1 makes everything beyond the mask count as outside the shape, so a shape touching
    // the border is worn away there too.
    Mask out = spread(outside, r, 1.0f);
    for (float& v : out.v) v = 1.0f - v;
    return out;
}

FontFace::~FontFace() {
    // The face goes first, because closing the library also destroys the faces it owns.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (lib_) FT_Done_FreeType(static_cast<FT_Library>(lib_));
}

bool FontFace::open(const std::string& path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) return false;
    // Stored before the face is loaded, so the destructor still frees the library if loading
    // fails.
    lib_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) return false;
    face_ = face;
    return true;
}

bool FontFace::has_char(unsigned long code) const {
    // Index 0 is FreeType's missing-glyph entry.
    return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), code) != 0;
}

Glyph FontFace::glyph(unsigned long code, int pixel_size, int x_size) const {
    Glyph g;
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face) return g;
    FT_Set_Pixel_Sizes(face, FT_UInt(x_size), FT_UInt(pixel_size));
    if (FT_Load_Char(face, code, FT_LOAD_RENDER)) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Advances come in 64ths of a pixel; 650 becomes 10, the fraction dropped.
    g.advance = int(slot->advance.x >> 6);
    g.cover.assign(size_t(g.width) * g.rows, 0.0f);
    // A space has no buffer at all; rows are pitch bytes apart, not width.
    if (bm.buffer)
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.cover[size_t(y) * g.width + x] = bm.buffer[y * bm.pitch + x] / 255.0f;
    return g;
}

int FontFace::cap_height(int pixel_size) const { return glyph('H', pixel_size).top; }

int FontFace::text_width(const std::string& text, int pixel_size, float spacing) const {
    float w = 0;
    for (unsigned char c : text) w += glyph(c, pixel_size).advance + spacing;
    // The loop adds spacing after the last glyph too, so one is taken off: three advances of 10
    // with spacing 2 give 36 - 2 = 34.
    return int(std::lround(w - spacing));
}

void text_mask(Mask& m, const FontFace& face, const std::string& text, int pixel_size, float x, float y,
               float spacing) {
    float pen = x;
    for (unsigned char c : text) {
        const Glyph g = face.glyph(c, pixel_size);
        // Only the placement is rounded; pen keeps its fraction, so fractional spacing adds up
        // correctly along the line. Rows grow downwards, hence the minus on top.
        const int ox = int(std::lround(pen)) + g.left, oy = int(std::lround(y)) - g.top;
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = ox + gx, py = oy + gy;
                if (px < 0 || py < 0 || px >= m.w || py >= m.h) continue;
                float& d = m.ref(px, py);
                // Overlapping neighbours add up, capped at full coverage.
                d = std::min(1.0f, d + g.cover[size_t(gy) * g.width + gx]);
            }
        pen += g.advance + spacing;
    }
}

void draw_mask(Canvas& cv, const Mask& m, const std::function<Colour(float, float)>& fill, Colour outline,
               float outline_radius, float a) {
    if (outline_radius > 0) {
        const Mask o = dilate(m, outline_radius);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (o.at(x, y) > 0) cv.blend(x, y, outline, a * o.at(x, y));
    }
    // The fill colour is sampled at pixel centres.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0) cv.blend(x, y, fill(x + 0.5f, y + 0.5f), a * m.at(x, y));
}

void draw_text_centred(Canvas& cv, const FontFace& face, const std::string& text, int pixel_size, float cx, float y,
                       const std::function<Colour(float, float)>& fill, Colour outline, float outline_radius,
                       float spacing) {
    Mask m(cv.width(), cv.height());
    const float w = float(face.text_width(text, pixel_size, spacing));
    // With cx = 100 and a width of 34, the pen starts at 83.
    text_mask(m, face, text, pixel_size, cx - w * 0.5f, y, spacing);
    draw_mask(cv, m, fill, outline, outline_radius);
}

}  // namespace media
