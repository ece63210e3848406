// The bitmap fonts: 16 x 16 equal cells, byte b in column b % 16 and row
// b / 16. The engine advances by the cell width, so glyphs come from a
// monospaced face, centred in their cells, with a dark outline that keeps
// them readable over any background. Black is the transparent key.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media.h"
#include "text.h"

namespace media {
namespace {

struct FontStyle {
    const char* file;
    int cell_w, cell_h;
    int top, bottom, outline;  // 0xRRGGBB
    float outline_radius;
};

const FontStyle kFonts[] = {
    {"font11white.png", 11, 16, 0xFFFFFF, 0xD0DCE8, 0x1C2430, 1.0f},
    {"font22grey.png", 22, 28, 0xEEEEEE, 0x9AA2AA, 0x16181A, 1.5f},
    {"font25blue.png", 25, 30, 0xB0DCFF, 0x2F6EFF, 0x061434, 1.6f},
    {"font33red.png", 33, 40, 0xFFB0A0, 0xE02418, 0x3A0604, 2.0f},
    {"font33green.png", 33, 40, 0xC8FFA8, 0x1EB42E, 0x04300A, 2.0f},
};

// Bytes drawn: printable ASCII and the printable Latin-1 range, which maps
// one to one onto Unicode.
bool drawn_byte(int b) { return (b >= 33 && b <= 126) || (b >= 161 && b <= 255); }

bool make_font(const std::string& dir, const FontFace& face, const FontStyle& st) {
    const int W = st.cell_w, H = st.cell_h;
    const float r = st.outline_radius;
    const int pad = int(std::ceil(r));

    // Largest size whose capitals fill about 78 percent of the cell's height,
    // then as wide as the cell allows (up to a quarter wider than the face),
    // so that the wide cells of the large fonts do not look gappy.
    int px = 4;
    for (int s = 4; s < 80; ++s) {
        if (face.cap_height(s) + 2 * pad > int(std::lround(H * 0.78f))) break;
        px = s;
    }
    auto widest = [&](int s, int xs) {
        int w = 0;
        for (int b = 33; b <= 126; ++b) w = std::max(w, face.glyph(b, s, xs).width);
        return w;
    };
    while (px > 4 && widest(px, 0) + 2 * pad > W) --px;
    int xs = px;
    while (xs + 1 <= px * 5 / 4 && widest(px, xs + 1) + 2 * pad <= W) ++xs;

    // One baseline for all cells so that text lines up: the capitals sit
    // centred, a pixel high to leave room for descenders.
    const int cap = face.cap_height(px);
    const int baseline = int(std::lround((H + cap) * 0.5f)) - 1;

    Canvas cv(W * 16, H * 16);
    const Colour top = rgb(st.top), bottom = rgb(st.bottom), outline = rgb(st.outline);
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
        draw_mask(
            cell, m,
            [&](float, float y) {
                const float t = std::clamp((y - cap_top) / std::max(1.0f, cap_bottom - cap_top), 0.0f, 1.0f);
                return mix(top, bottom, t);
            },
            outline, r);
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
