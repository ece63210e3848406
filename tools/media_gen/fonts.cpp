// The bitmap fonts: 16 x 16 equal cells, byte b in column b % 16 and row
// b / 16. The engine advances by the cell width, so glyphs come from a
// monospaced face, centred in their cells, with a dark outline (and in the
// larger fonts a light rim inside it) that keeps them readable over any
// background. Black is the transparent key.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "media.h"
#include "text.h"

namespace media {
namespace {

// The number in a font's name is its character size: cells are that wide,
// and the capitals and digits, outline included, stand in the rows
// band_top to band_top + band_rows - 1 of that many top rows. The bands
// leave room for where the screens put text: font 22 fits, shadow and all,
// into the value boxes it is drawn 10 rows down in, and the 33 fonts keep
// clear of the next menu item 35 rows below. The cell's rows below the band
// hold the descenders of small letters. Font 11 is too small for a face: it
// is drawn pixel by pixel (pixel_font.cpp).
struct FontStyle {
    const char* file;
    int cell_w, cell_h;
    int band_top, band_rows;
    int ink_w;                 // widest glyph, outline included
    int top, bottom, outline;  // 0xRRGGBB
    float outline_radius;
    int rim = 0;             // 0xRRGGBB, the light edge of the glyph inside its outline
    float rim_width = 0.0f;  // how far the rim reaches in from the edge; 0 for none
};

// The larger fonts carry the titles, drawn at 85 percent straight over the
// background colours. A near-black outline sets them off from the lighter
// colours (green, teal), a light rim inside it from the darker ones (red,
// blue, purple); brown lies between and needs both, the outline where its
// picture is lit and the rim where it is bare. The fill keeps the font's
// colour.

const FontStyle kFonts[] = {
    {"font22grey.png", 22, 28, 0, 16, 18, 0xEEEEEE, 0x9AA2AA, 0x0A0C0E, 1.5f, 0xF4F4F4, 1.0f},
    {"font25blue.png", 25, 30, 0, 22, 22, 0xB0DCFF, 0x2F6EFF, 0x00030C, 1.6f, 0xC8E8FF, 1.2f},
    {"font33red.png", 33, 40, 0, 30, 26, 0xFF8878, 0xE02418, 0x0C0000, 2.0f, 0xFFE4DC, 1.4f},
    {"font33green.png", 33, 40, 0, 30, 26, 0xC8FFA8, 0x1EB42E, 0x021604, 2.0f, 0xD8FFC0, 1.4f},
};

// Bytes drawn: printable ASCII and the printable Latin-1 range, which maps
// one to one onto Unicode.
bool drawn_byte(int b) { return (b >= 33 && b <= 126) || (b >= 161 && b <= 255); }

bool make_font(const std::string& dir, const FontFace& face, const FontStyle& st) {
    const int W = st.cell_w, H = st.cell_h;
    const float r = st.outline_radius;
    const int pad = int(std::ceil(r));

    // The capitals' and digits' reach above and below the baseline.
    auto reach = [&](int s, int xs, int& above, int& below) {
        above = below = 0;
        for (int b = 0; b < 128; ++b) {
            if (!std::isupper(b) && !std::isdigit(b)) continue;
            const Glyph g = face.glyph(unsigned(b), s, xs);
            above = std::max(above, g.top);
            below = std::max(below, g.rows - g.top);
        }
    };
    auto widest = [&](int s, int xs) {
        int w = 0;
        for (int b = 33; b <= 126; ++b) w = std::max(w, face.glyph(b, s, xs).width);
        return w;
    };
    // The largest size whose capitals and digits fill the band, then as
    // wide as the ink width allows (up to a half wider than the face), so
    // that the wide cells do not look gappy.
    int px = 4, above = 0, below = 0;
    for (int s = 4; s < 80; ++s) {
        int a = 0, b = 0;
        reach(s, 0, a, b);
        if (a + b + 2 * pad > st.band_rows || widest(s, 0) + 2 * pad > std::min(W, st.ink_w)) break;
        px = s;
    }
    int xs = px;
    while (xs + 1 <= px * 3 / 2 && widest(px, xs + 1) + 2 * pad <= std::min(W, st.ink_w)) ++xs;
    reach(px, xs, above, below);

    // One baseline for all cells so that text lines up.
    const int cap = face.cap_height(px);
    const int baseline = st.band_top + pad + above;

    Canvas cv(W * 16, H * 16);
    const Colour top = rgb(st.top), bottom = rgb(st.bottom), outline = rgb(st.outline), rim = rgb(st.rim);
    const float cap_top = float(baseline - cap), cap_bottom = float(baseline);
    for (int b = 0; b < 256; ++b) {
        if (!drawn_byte(b) || !face.has_char(unsigned(b))) continue;
        const Glyph g = face.glyph(unsigned(b), px, xs);
        if (g.width == 0) continue;
        const int cx = (b % 16) * W, cy = (b / 16) * H;
        Mask m(W, H);
        const int ox = (W - g.width) / 2, oy = baseline - g.top;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int mx = ox + x, my = oy + y;
                if (mx >= 0 && my >= 0 && mx < W && my < H) m.ref(mx, my) = g.cover[size_t(y) * g.width + x];
            }
        Canvas cell(W, H);
        const auto gradient = [&](float, float y) {
            const float t = std::clamp((y - cap_top) / std::max(1.0f, cap_bottom - cap_top), 0.0f, 1.0f);
            return mix(top, bottom, t);
        };
        if (st.rim_width > 0) {
            draw_mask(cell, m, [&](float, float) { return rim; }, outline, r);
            draw_mask(cell, erode(m, st.rim_width), gradient, outline, 0);
        } else {
            draw_mask(cell, m, gradient, outline, r);
        }
        cv.draw(cell, cx, cy);
    }
    return cv.write_png(dir + "/" + st.file, key_black());
}

}  // namespace

bool make_fonts(const std::string& dir) {
    FontFace face;
    if (!face.open(mono_bold_font_path())) {
        std::fprintf(stderr, "media: cannot open %s\n", mono_bold_font_path());
        return false;
    }
    bool ok = true;
    for (const FontStyle& st : kFonts) ok = make_font(dir, face, st) && ok;
    return ok;
}

}  // namespace media
