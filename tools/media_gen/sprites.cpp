// Sprites and sprite sheets: gems, pads, buttons, power-ups, the held-key
// highlight, the beam above the pads, the bottom border, the value box, the
// on-screen keyboard and the title menu's social picture.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media.h"
#include "art.h"
#include "text.h"

namespace media {
namespace {

constexpr int kKeyMagenta2 = 0xFF02FF;  // R FF, G 02, B FF
constexpr int kKeyMagenta = 0xFF00FF;


// ---------------------------------------------------------------- gems
bool make_gems(const std::string& dir) {
    Canvas cv(16 * 7, 16 * 5);
    for (int step = 0; step < 5; ++step)
        for (int c = 0; c < 7; ++c) draw_gem(cv, c * 16 + 8.0f, step * 16 + 8.0f, 7.4f, rgb(gem_colour(c + 1)), step);
    return cv.write_png(dir + "/gems2.png", key_colour(kKeyMagenta2));
}

// ---------------------------------------------------------------- pads
// The pads are drawn at 40 percent while no button is held, over any of
// the dark background colours: a bright body inside a white rim and a dark
// outline keeps them apart from every one of those colours, faint or full.
bool make_bats(const std::string& dir) {
    Canvas cv(30 * 3, 10);
    const Colour tops[3] = {rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xFFFFFF)};
    const Colour mids[3] = {rgb(0xB4E6FF), rgb(0xC8FFF4), rgb(0xFFE070)};
    const Colour lows[3] = {rgb(0x4A90E8), rgb(0x30C8D8), rgb(0xD08A10)};
    for (int f = 0; f < 3; ++f) {
        const float x0 = f * 30.0f;
        cv.fill_round_rect(x0, 0, x0 + 30, 10, 4.6f, rgb(0x08142C));
        cv.fill_round_rect(x0 + 1, 1, x0 + 29, 9, 3.8f, rgb(0xF4FAFF));
        cv.shade_sdf([&](float x, float y) { return sd_round_rect(x, y, x0 + 2, 2, x0 + 28, 8.2f, 3); },
                     [&](float, float y) {
                         const float t = (y - 2) / 6.2f;
                         return t < 0.35f ? mix(tops[f], mids[f], t / 0.35f)
                                          : mix(mids[f], lows[f], (t - 0.35f) / 0.65f);
                     });
        cv.line(x0 + 6, 3.2f, x0 + 24, 3.2f, 1.0f, Colour{1, 1, 1}, 0.9f);
    }
    return cv.write_png(dir + "/bat2.png", key_colour(kKeyMagenta2));
}

// ---------------------------------------------------------------- buttons
void arrow_head(Canvas& cv, float cx, float cy, float dir, float size, Colour c) {
    cv.fill_polygon({{cx + dir * size, cy}, {cx - dir * size * 0.6f, cy - size}, {cx - dir * size * 0.6f, cy + size}},
                    c);
}

// Each button is a glass ring around an outlined symbol, with nothing drawn
// in between: the held-button highlight drawn under it shows through the
// whole inside of the ring, so a held button lights up.
bool make_buttons(const std::string& dir) {
    const int W = 39, H = 34;
    Canvas cv(W * 6, H);
    const Colour white{1, 1, 1}, dark = rgb(0x0A1428);
    for (int f = 0; f < 6; ++f) {
        // The ring stays within the highlight's 32 rows.
        const float x0 = f * W + 1.5f, x1 = f * W + W - 1.5f, y0 = 1.5f, y1 = 30.5f;
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        auto ring = [&](float grow, float width) {
            return [=](float x, float y) {
                return std::fabs(sd_round_rect(x, y, x0 - grow, y0 - grow, x1 + grow, y1 + grow, 8 + grow)) -
                       width * 0.5f;
            };
        };
        cv.fill_sdf(ring(-1.8f, 5.2f), dark);  // a dark edge on both sides of the glass
        cv.shade_sdf(ring(-1.8f, 3.0f), [&](float, float y) {
            return mix(rgb(0xC8E0FF), rgb(0x3A64B8), std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
        });
        Canvas sym(W * 6, H);
        Colour col = white;
        switch (f) {
            case 0:  // OK: a tick
                col = rgb(0xA8FF90);
                sym.line(mx - 8, my, mx - 2.5f, my + 6, 4, col);
                sym.line(mx - 2.5f, my + 6, mx + 8.5f, my - 7, 4, col);
                break;
            case 1:  // cancel: a cross
                col = rgb(0xFF9C8C);
                sym.line(mx - 7, my - 7, mx + 7, my + 7, 4, col);
                sym.line(mx - 7, my + 7, mx + 7, my - 7, 4, col);
                break;
            case 2:
                sym.line(mx - 8, my, mx + 8, my, 4.5f, col);
                break;
            case 3:
                sym.line(mx - 8, my, mx + 8, my, 4.5f, col);
                sym.line(mx, my - 8, mx, my + 8, 4.5f, col);
                break;
            case 4:
                sym.line(mx - 2, my, mx + 9, my, 4.5f, col);
                arrow_head(sym, mx - 4, my, -1, 7.5f, col);
                break;
            case 5:
                sym.line(mx - 9, my, mx + 2, my, 4.5f, col);
                arrow_head(sym, mx + 4, my, 1, 7.5f, col);
                break;
        }
        // A dark outline keeps the symbol readable on the background and on
        // the highlight alike.
        Mask m(sym.width(), sym.height());
        for (int y = 0; y < sym.height(); ++y)
            for (int x = 0; x < sym.width(); ++x) m.ref(x, y) = sym.alpha(x, y);
        draw_mask(cv, m, [&](float, float) { return col; }, dark, 1.8f);
    }
    return cv.write_png(dir + "/button3.png", key_black());
}

// ---------------------------------------------------------------- power-ups
void outlined(Canvas& cv, const Canvas& sym, Colour outline, float r) {
    Mask m(sym.width(), sym.height());
    for (int y = 0; y < sym.height(); ++y)
        for (int x = 0; x < sym.width(); ++x) m.ref(x, y) = sym.alpha(x, y);
    const Mask o = dilate(m, r);
    for (int y = 0; y < sym.height(); ++y)
        for (int x = 0; x < sym.width(); ++x) cv.blend(x, y, outline, o.at(x, y));
    cv.draw(sym, 0, 0);
}

bool make_pickups(const std::string& dir, const FontFace& bold) {
    const int W = 64, H = 36;
    Canvas cv(W * 6, H);
    // WIDE, NARROW, FASTER, SLOWER, bonus, CLEAR
    const int body[6] = {0x30B040, 0xF08A20, 0xE83030, 0x3070E8, 0xE8B820, 0x8A40D8};
    const Colour white{1, 1, 1}, ink = rgb(0x101018);
    for (int f = 0; f < 6; ++f) {
        const float x0 = f * W + 2.0f, x1 = f * W + W - 2.0f, y0 = 2, y1 = H - 2;
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        const Colour b = rgb(body[f]);
        // A dark outline round a thick white rim: drawn at half size and a
        // quarter opacity while it blinks, it still shows on every background.
        cv.fill_round_rect(x0 - 1.5f, y0 - 1.5f, x1 + 1.5f, y1 + 1.5f, 17.5f, rgb(0x0A0E1C));
        cv.fill_round_rect(x0, y0, x1, y1, 16, rgb(0xF4F8FF));
        cv.shade_sdf([&](float x, float y) { return sd_round_rect(x, y, x0 + 3.5f, y0 + 3.5f, x1 - 3.5f, y1 - 3.5f, 12.5f); },
                     [&](float, float y) { return mix(lighten(b, 0.35f), darken(b, 0.45f), (y - y0) / (y1 - y0)); });
        cv.fill_round_rect(x0 + 8, y0 + 3.5f, x1 - 8, my - 2, 7, white, 0.22f);

        Canvas sym(W * 6, H);
        switch (f) {
            case 0:  // WIDE: a pad with arrows pointing outward
                sym.fill_round_rect(mx - 9, my - 3, mx + 9, my + 3, 3, white);
                sym.line(mx - 19, my, mx - 11, my, 2.5f, white);
                arrow_head(sym, mx - 20, my, -1, 5.5f, white);
                sym.line(mx + 11, my, mx + 19, my, 2.5f, white);
                arrow_head(sym, mx + 20, my, 1, 5.5f, white);
                break;
            case 1:  // NARROW: a short pad with arrows pointing inward
                sym.fill_round_rect(mx - 4.5f, my - 3, mx + 4.5f, my + 3, 3, white);
                sym.line(mx - 22, my, mx - 14, my, 2.5f, white);
                arrow_head(sym, mx - 10, my, 1, 5.5f, white);
                sym.line(mx + 14, my, mx + 22, my, 2.5f, white);
                arrow_head(sym, mx + 10, my, -1, 5.5f, white);
                break;
            case 2:  // FASTER: a double chevron down
                for (int k = 0; k < 2; ++k) {
                    const float yy = my - 7 + k * 8;
                    sym.line(mx - 9, yy, mx, yy + 7, 3.5f, white);
                    sym.line(mx, yy + 7, mx + 9, yy, 3.5f, white);
                }
                break;
            case 3: {  // SLOWER: a snail
                sym.fill_round_rect(mx - 15, my + 4, mx + 13, my + 9, 2.5f, white);
                sym.fill_circle(mx - 14, my + 3, 3.2f, white);
                sym.line(mx - 15, my + 1, mx - 18, my - 6, 1.4f, white);
                sym.line(mx - 13, my + 1, mx - 12, my - 6, 1.4f, white);
                sym.fill_circle(mx - 18, my - 6, 1.4f, white);
                sym.fill_circle(mx - 12, my - 6, 1.4f, white);
                sym.fill_circle(mx + 3, my - 1, 9.5f, white);
                Canvas spiral(W * 6, H);
                for (int i = 0; i < 60; ++i) {
                    const float t = i / 60.0f, a = t * 4 * kPi;
                    const float r = 1 + t * 6;
                    spiral.fill_circle(mx + 3 + r * std::cos(a), my - 1 + r * std::sin(a), 0.9f, b);
                }
                sym.draw(spiral, 0, 0);
                break;
            }
            case 4: {  // bonus: a gold coin with a dollar sign
                sym.fill_circle(mx, my, 12.5f, rgb(0xFFF2A0));
                sym.fill_circle(mx, my, 10.5f, rgb(0xF0B820));
                Mask m(W * 6, H);
                const int px = 19;
                const float tw = float(bold.text_width("$", px));
                text_mask(m, bold, "$", px, mx - tw * 0.5f, my + bold.cap_height(px) * 0.5f);
                draw_mask(sym, m, [&](float, float) { return rgb(0x7A4A00); }, rgb(0xFFF2A0), 0);
                break;
            }
            case 5: {  // CLEAR: a bomb with a burning fuse
                sym.fill_circle(mx - 2, my + 2, 10.5f, rgb(0x202028));
                sym.fill_circle(mx - 5.5f, my - 1.5f, 3, rgb(0x8A8AA0));
                sym.fill_round_rect(mx + 3, my - 11, mx + 9, my - 5, 1.5f, rgb(0x303038));
                sym.line(mx + 7, my - 10, mx + 12, my - 14, 1.6f, rgb(0xE0C090));
                const Colour spark = rgb(0xFFF070);
                for (int k = 0; k < 8; ++k) {
                    const float a = k * kPi / 4;
                    const float len = (k % 2) ? 3.5f : 5.5f;
                    sym.line(mx + 13, my - 14, mx + 13 + len * std::cos(a), my - 14 + len * std::sin(a), 1.3f, spark);
                }
                break;
            }
        }
        outlined(cv, sym, ink, 1.4f);
    }
    return cv.write_png(dir + "/pick3.png", key_colour(kKeyMagenta));
}

// ---------------------------------------------------------------- single pictures
// The highlight under a held button or key: a bright amber pad, glowing
// white in the middle, that fills the inside of a button's ring.
bool make_key_highlight(const std::string& dir) {
    Canvas cv(39, 32);
    cv.fill_round_rect(0.5f, 0.5f, 38.5f, 31.5f, 8, rgb(0xFF8A00));
    cv.shade_sdf([](float x, float y) { return sd_round_rect(x, y, 2, 2, 37, 30, 7); },
                 [](float x, float y) {
                     const float d = std::hypot((x - 19.5f) / 17.5f, (y - 16) / 14);
                     return mix(rgb(0xFFFFD8), rgb(0xFFC020), std::clamp(d, 0.0f, 1.0f));
                 });
    return cv.write_png(dir + "/key1.png", key_black());
}

bool make_shade(const std::string& dir) {
    // A beam of light rising from the pads, drawn additively and stretched.
    Canvas cv(40, 120);
    const Colour tint = rgb(0xB0E4FF);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 40; ++x) {
            const float u = (x + 0.5f - 20) / 20;
            const float across = std::pow(std::max(0.0f, std::cos(u * kPi * 0.5f)), 1.6f);
            const float v = (y + 0.5f) / 120;
            const float along = std::pow(v, 1.8f);
            const float k = across * along;
            cv.set(x, y, tint, std::min(1.0f, k * 1.05f));
        }
    return cv.write_png(dir + "/shade1.png", key_black());
}

bool make_border(const std::string& dir) {
    // The glowing bottom border: a silver band with gold studs under a row of
    // teeth, light and neutral so that it shows on every background colour.
    Canvas cv(480, 20);
    for (int i = 0; i < 30; ++i) {
        const float cx = i * 16 + 8.0f;
        cv.fill_polygon({{cx - 6.5f, 9.5f}, {cx, 1.5f}, {cx + 6.5f, 9.5f}}, rgb(0x0A1020));
        cv.fill_polygon({{cx - 5, 9}, {cx, 3}, {cx + 5, 9}}, rgb(0xD8E4F4));
        cv.fill_polygon({{cx - 2.5f, 9}, {cx, 5.5f}, {cx + 2.5f, 9}}, rgb(0xFFFFFF));
    }
    cv.fill_rect(0, 8, 480, 20, rgb(0x0A1020));
    cv.shade_sdf([](float, float y) { return std::max(9.5f - y, y - 20.0f); },
                 [](float, float y) {
                     const float t = (y - 9.5f) / 10.5f;
                     return t < 0.3f ? mix(rgb(0xFFFFFF), rgb(0xC0CCDC), t / 0.3f)
                                     : mix(rgb(0xC0CCDC), rgb(0x687488), (t - 0.3f) / 0.7f);
                 });
    for (int i = 0; i < 30; ++i) {
        const float cx = i * 16 + 8.0f;
        cv.fill_polygon({{cx, 10.5f}, {cx + 3.5f, 14}, {cx, 17.5f}, {cx - 3.5f, 14}}, rgb(0x3A2400));
        cv.fill_polygon({{cx, 11.5f}, {cx + 2.5f, 14}, {cx, 16.5f}, {cx - 2.5f, 14}}, rgb(0xFFD040));
        cv.fill_circle(cx - 0.8f, 13.2f, 0.8f, Colour{1, 1, 1});
    }
    return cv.write_png(dir + "/border_top.png", key_colour(kKeyMagenta2));
}

bool make_input_box(const std::string& dir) {
    Canvas cv(177, 32);
    cv.fill_round_rect(0.5f, 0.5f, 176.5f, 31.5f, 9, rgb(0x8CB4F0));
    cv.shade_sdf([](float x, float y) { return sd_round_rect(x, y, 2.5f, 2.5f, 174.5f, 29.5f, 7); },
                 [](float, float y) { return mix(rgb(0x0A1226), rgb(0x1C2E58), y / 32); });
    cv.line(10, 4, 167, 4, 1, rgb(0x4A6AA8), 0.7f);
    return cv.write_png(dir + "/input2.png", key_black());
}

void draw_key(Canvas& cv, const FontFace& bold, float x0, float y0, float x1, float y1, const std::string& label,
              int px) {
    cv.fill_round_rect(x0, y0, x1, y1, 6, rgb(0x05070C));
    cv.shade_sdf([&](float x, float y) { return sd_round_rect(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 2.5f, 5); },
                 [&](float, float y) { return mix(rgb(0x6C7C9C), rgb(0x2E3A56), (y - y0) / (y1 - y0)); });
    cv.fill_round_rect(x0 + 3, y0 + 2.5f, x1 - 3, y1 - 5, 4, rgb(0x4A5878));
    cv.line(x0 + 6, y0 + 2.2f, x1 - 6, y0 + 2.2f, 1, rgb(0xB8C8E8), 0.8f);
    const float cy = (y0 + y1 - 2.5f) * 0.5f;
    draw_text_centred(
        cv, bold, label, px, (x0 + x1) * 0.5f, cy + bold.cap_height(px) * 0.5f,
        [](float, float) { return rgb(0xF4F8FF); }, rgb(0x101420), 1.0f);
}

bool make_keyboard(const std::string& dir, const FontFace& bold) {
    // Each key lies under the highlight that a press draws, inside the name
    // entry's hot cell: row r is hot on the picture's rows 4 + 40 r to
    // 39 + 40 r, and its highlight covers rows 4 + 40 r to 35 + 40 r. Column t
    // of the top row is hot from x 47 t to 47 t + 46 and highlighted from
    // 47 t + 12; rows 1 to 3 are hot half a key to the left (from 47 t - 24)
    // and highlighted from 47 t - 12. The keys take the 33 columns where
    // cell and highlight meet.
    Canvas cv(480, 161);
    cv.shade_sdf([](float, float) { return -10.0f; },
                 [](float, float y) { return mix(rgb(0x1C2640), rgb(0x0A0E1A), y / 161); });
    cv.line(0, 0.5f, 480, 0.5f, 1, rgb(0x7890C0));
    cv.line(0, 1.5f, 480, 1.5f, 1, rgb(0x34466C));
    auto key_left = [](int r, int t) { return r == 0 ? 47.0f * t + 13 : 47.0f * t - 11; };
    const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first[3] = {0, 1, 2};
    for (int r = 0; r < 3; ++r) {
        const std::string keys = rows[r];
        for (size_t i = 0; i < keys.size(); ++i) {
            const float left = key_left(r, first[r] + int(i));
            draw_key(cv, bold, left, 5 + 40.0f * r, left + 33, 36 + 40.0f * r, std::string(1, keys[i]), 18);
        }
    }
    // Row 3: the space bar over columns 2 to 7, delete in column 9.
    draw_key(cv, bold, key_left(3, 2), 125, key_left(3, 7) + 33, 156, "SPACE", 14);
    draw_key(cv, bold, key_left(3, 9), 125, key_left(3, 9) + 33, 156, "DEL", 11);
    return cv.write_png(dir + "/keyboard1.png", key_opaque());
}

bool make_social(const std::string& dir, const FontFace& bold) {
    // Drawn additively under the menu: three friends and the item's name.
    Canvas cv(106, 30);
    const Colour c1 = rgb(0x9CE0FF), c2 = rgb(0x60B0F0);
    auto person = [&](float x, float y, float s, Colour c) {
        cv.fill_circle(x, y, 3.6f * s, c);
        cv.shade_sdf([&](float px, float py) { return sd_round_rect(px, py, x - 6 * s, y + 4.5f * s, x + 6 * s, y + 14 * s, 5 * s); },
                     [&](float, float) { return c; });
    };
    person(7, 9, 0.8f, c2);
    person(23, 9, 0.8f, c2);
    person(15, 8, 1.0f, c1);
    Mask m(106, 30);
    int px = 11;
    while (px > 7 && bold.text_width("COMMUNITY", px) > 71) --px;
    const float tw = float(bold.text_width("COMMUNITY", px));
    text_mask(m, bold, "COMMUNITY", px, 68 - tw * 0.5f, 15 + bold.cap_height(px) * 0.5f);
    draw_mask(cv, m, [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0x9CE0FF), (y - 10) / 9); }, rgb(0x103050),
              1.0f);
    return cv.write_png(dir + "/socialmenu.png", key_black());
}

}  // namespace

bool make_sprites(const std::string& dir) {
    FontFace bold;
    if (!bold.open(bold_font_path())) {
        std::fprintf(stderr, "media: cannot open %s\n", bold_font_path());
        return false;
    }
    bool ok = make_gems(dir);
    ok = make_bats(dir) && ok;
    ok = make_buttons(dir) && ok;
    ok = make_pickups(dir, bold) && ok;
    ok = make_key_highlight(dir) && ok;
    ok = make_shade(dir) && ok;
    ok = make_border(dir) && ok;
    ok = make_input_box(dir) && ok;
    ok = make_keyboard(dir, bold) && ok;
    ok = make_social(dir, bold) && ok;
    return ok;
}

}  // namespace media
