// The large pictures: fifteen backgrounds, the splash and the help picture.
//
// Backgrounds are drawn at a tenth of their strength over a dark colour and
// tile the screen while they scroll, so each is a bold light pattern on the
// transparent key that repeats every 480 x 320 pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "art.h"
#include "media.h"
#include "text.h"

namespace media {
namespace {

// Canvas size of the fifteen backgrounds, the splash and the help picture. A lattice runs on
// across the picture's edge only if its period divides that side: 40 gives 12 columns and 8 rows.
// Where alternate rows are shifted, the number of rows must be even as well, or two like rows meet
// at the join.
constexpr int kW = 480, kH = 320;
// Serves the backgrounds alone: make_pictures writes the help picture with a black key and the
// splash opaque. A pattern colour equal to this value would turn transparent, so the patterns keep
// to light colours with plenty of green.
constexpr int kKeyMagenta2 = 0xFF02FF;

float wrap(float v, float period) {
    // fmod keeps the sign of v, so a negative remainder is lifted by one period: wrap(-5, 40)
    // gives 35. Without this, lattices would break where a coordinate drops below zero, as the
    // waves do near the top.
    const float m = std::fmod(v, period);
    return m < 0 ? m + period : m;
}

// Position inside a cell of a periodic lattice, centred on the cell.
float cell(float v, float period) { return wrap(v, period) - period * 0.5f; }

using Field = std::function<float(float, float)>;  // signed distance, negative inside
using Paint = std::function<Colour(float, float)>;

Paint vertical(int top, int bottom) {
    // The colours are captured by value because the returned function outlives this call.
    return [=](float, float y) { return mix(rgb(top), rgb(bottom), y / kH); };
}

// The field decides where paint goes and the paint function decides its colour, each without
// knowing the other. A paint that shades single tiles must therefore use the same cells as its
// field.
Canvas pattern(const Field& f, const Paint& p) {
    Canvas cv(kW, kH);
    cv.shade_sdf(f, p);
    return cv;
}

float sd_hexagon(float x, float y, float r) {
    // Flat-topped regular hexagon of inner radius r, centred at the origin.
    x = std::fabs(x);
    y = std::fabs(y);
    // The larger of the distances to the flat side and the slanted side; folding x and y to
    // positive values lets these two stand for all six. Beyond a corner the result is less than
    // the true distance.
    return std::max(y, x * 0.8660254f + y * 0.5f) - r;
}

// The order of the push_back calls is the numbering: make_pictures names the files by index, so
// inserting a pattern in the middle renames those after it.
std::vector<Canvas> backgrounds() {
    std::vector<Canvas> out;
    // 1: bevelled checker tiles.
    out.push_back(pattern(
        [](float x, float y) {
            const int i = int(std::floor(x / 40)), j = int(std::floor(y / 40));
            // A constant 1 lies a full pixel outside any shape, which leaves every second tile
            // blank.
            if ((i + j) % 2) return 1.0f;
            return sd_round_rect(cell(x, 40), cell(y, 40), -18, -18, 18, 18, 4);
        },
        [](float x, float y) {
            const float u = cell(x, 40), v = cell(y, 40);
            // Shades from the tile's top left to its bottom right: u + v = -18 gives 0, the centre
            // 0.5 and +18 gives 1. The corners beyond that are clamped.
            return mix(rgb(0xFFFFFF), rgb(0x8CA0C0), std::clamp((u + v) / 36 + 0.5f, 0.0f, 1.0f));
        }));
    // 2: concentric rings around two centres.
    out.push_back(pattern(
        [](float x, float y) {
            const float a = std::hypot(cell(x, 160), cell(y, 160));
            // Rings 8 pixels wide, 20 apart: the field is negative for radii 6 to 14, 26 to 34 and
            // so on.
            return std::fabs(wrap(a, 20) - 10) - 4;
        },
        vertical(0xFFFFFF, 0xA0C8FF)));
    // 3: waves.
    out.push_back(pattern(
        [](float x, float y) {
            // Both sines complete whole turns over 480 pixels (4 and 10), so the left and right
            // edges join.
            const float w = y + 10 * std::sin(x * 2 * kPi / 120) + 4 * std::sin(x * 2 * kPi / 48);
            return std::fabs(cell(w, 32)) - 7;
        },
        [](float x, float) { return mix(rgb(0xE0F4FF), rgb(0xFFFFFF), 0.5f + 0.5f * std::sin(x / 40)); }));
    // 4: a field of four-point stars.
    {
        Canvas cv(kW, kH);
        // Each random pattern has its own generator, so changing the number of draws in one leaves
        // the others as they were.
        Rng rng(4);
        for (int i = 0; i < 70; ++i) {
            const float cx = rng.range(0, kW), cy = rng.range(0, kH), s = rng.range(5, 16);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    // A star that crosses an edge must reappear at the opposite one, so it is
                    // tried at nine offsets. With cx = 478 and s = 10, the copy at x = -2 paints
                    // the part cut off on the right. The next line skips copies that lie wholly
                    // outside.
                    const float x = cx + dx * kW, y = cy + dy * kH;
                    if (x < -s || x > kW + s || y < -s || y > kH + s) continue;
                    cv.fill_polygon({{x, y - s}, {x + s * 0.28f, y - s * 0.28f}, {x + s, y}, {x + s * 0.28f, y + s * 0.28f},
                                     {x, y + s}, {x - s * 0.28f, y + s * 0.28f}, {x - s, y}, {x - s * 0.28f, y - s * 0.28f}},
                                    rgb(0xFFFFF0));
                }
        }
        out.push_back(std::move(cv));
    }
    // 5: honeycomb outlines.
    out.push_back(pattern(
        [](float x, float y) {
            // Two offset lattices of hexagons; the nearer centre wins.
            const float ax = cell(x, 48), ay = cell(y, 80);
            const float bx = cell(x + 24, 48), by = cell(y + 40, 80);
            const bool a = std::hypot(ax, ay) < std::hypot(bx, by);
            const float hx = a ? ax : bx, hy = a ? ay : by;
            // Swapping the arguments turns the hexagon so that its points face up and down. The
            // outline covers inner radii 18.5 to 23.5, which leaves one pixel between neighbours
            // whose centres are 48 apart in a row.
            return std::fabs(sd_hexagon(hy, hx, 21)) - 2.5f;
        },
        vertical(0xFFF0C0, 0xFFFFFF)));
    // 6: diagonal stripes.
    out.push_back(pattern([](float x, float y) { return std::fabs(cell(x + y, 40)) - 9; }, vertical(0xFFFFFF, 0xC0D0FF)));
    // 7: polka dots on offset rows.
    out.push_back(pattern(
        [](float x, float y) {
            const float row = std::floor(y / 32);
            const float ox = (int(row) % 2) ? 16 : 0;
            return std::hypot(cell(x + ox, 32), cell(y, 32)) - 9;
        },
        [](float x, float y) {
            return mix(rgb(0xFFFFFF), rgb(0xB0C0E0), std::clamp((cell(x, 32) + cell(y, 32)) / 24 + 0.5f, 0.0f, 1.0f));
        }));
    // 8: diamonds.
    out.push_back(pattern(
        [](float x, float y) {
            const float u = cell(x, 40), v = cell(y, 40);
            // The factor 1/sqrt(2) turns |u| + |v| into the perpendicular distance to the slanted
            // sides. The tips reach 11 / 0.7071, about 15.6 pixels, inside the cell's half width
            // of 20.
            return (std::fabs(u) + std::fabs(v)) * 0.7071f - 11;
        },
        vertical(0xFFFFFF, 0xE0C0FF)));
    // 9: bricks.
    out.push_back(pattern(
        [](float x, float y) {
            const float row = std::floor(y / 20);
            const float ox = (int(row) % 2) ? 20 : 0;
            // A 36 x 16 brick in a 40 x 20 cell leaves joints of 4 pixels.
            return sd_round_rect(cell(x + ox, 40), cell(y, 20), -18, -8, 18, 8, 2);
        },
        [](float, float y) { return mix(rgb(0xFFFFFF), rgb(0xB8B0A8), wrap(y, 20) / 20); }));
    // 10: fish scales.
    out.push_back(pattern(
        [](float x, float y) {
            float best = 1e9f;
            for (int k = 0; k < 2; ++k) {
                const float ox = k ? 16 : 0, oy = k ? 12 : 0;
                const float u = cell(x + ox, 32), v = cell(y + oy, 24);
                // The smaller distance unites the two offset lattices. Moving the ring's centre 6
                // pixels up lets the cell's upper edge cut it, so each scale is an arc open at the
                // top.
                best = std::min(best, std::fabs(std::hypot(u, v + 6) - 13) - 2.5f);
            }
            return best;
        },
        vertical(0xC0FFF0, 0xFFFFFF)));
    // 11: triangles.
    out.push_back(pattern(
        [](float x, float y) {
            const float row = std::floor(y / 40);
            // Moves odd rows sideways by half a cell; every triangle still points up.
            const float flip = (int(row) % 2) ? 20.0f : 0.0f;
            const float u = cell(x + flip, 40), v = wrap(y, 40);
            // An upward triangle: apex at the top of the cell.
            return std::max(v - 34, std::fabs(u) * 1.0f - (v - 6) * 0.577f) - 0.0f;
        },
        vertical(0xFFFFFF, 0xFFD0A0)));
    // 12: sunburst rays.
    out.push_back(pattern(
        [](float x, float y) {
            const float a = std::atan2(y - kH * 0.5f, x - kW * 0.5f);
            const float r = std::hypot(x - kW * 0.5f, y - kH * 0.5f);
            // The turn is split into 24 sectors, a whole number, so the rays match where atan2
            // jumps from pi to -pi. Adding 100.5 keeps fmod's argument positive and centres a ray
            // on angle 0. Each ray takes 44 percent of its sector.
            const float ray = std::fabs(std::fmod(a * 24 / (2 * kPi) + 100.5f, 1.0f) - 0.5f) - 0.22f;
            // A sector's arc is 2 pi r / 24, about 0.26 r, which turns the sector fraction into
            // pixels and keeps edges equally sharp at all radii. The second term leaves a disc of
            // radius 30 empty, where the rays would run together.
            return std::max(ray * r * 0.26f, 30.0f - r);
        },
        [](float x, float y) {
            const float r = std::hypot(x - kW * 0.5f, y - kH * 0.5f);
            return mix(rgb(0xFFFFFF), rgb(0xFFE0A0), std::clamp(r / 300, 0.0f, 1.0f));
        }));
    // 13: bubbles.
    {
        Canvas cv(kW, kH);
        Rng rng(13);
        for (int i = 0; i < 55; ++i) {
            const float cx = rng.range(0, kW), cy = rng.range(0, kH), r = rng.range(6, 26);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    // All nine copies are drawn, so bubbles cut by an edge continue on the other
                    // side. The rim stays 2.5 pixels thick until r passes about 14.
                    cv.ring(cx + dx * kW, cy + dy * kH, r, std::max(2.5f, r * 0.18f), rgb(0xE8F8FF));
                    cv.fill_circle(cx + dx * kW - r * 0.4f, cy + dy * kH - r * 0.4f, r * 0.18f, rgb(0xFFFFFF));
                }
        }
        out.push_back(std::move(cv));
    }
    // 14: chevrons.
    out.push_back(pattern(
        [](float x, float y) { return std::fabs(cell(y + std::fabs(cell(x, 60)) * 0.8f, 32)) - 6; },
        [](float x, float) { return mix(rgb(0xFFFFFF), rgb(0xA0FFC0), 0.5f + 0.5f * std::sin(x * 2 * kPi / 240)); }));
    // 15: plasma contours.
    out.push_back(pattern(
        [](float x, float y) {
            // X and Y make one full turn across the picture, and the sines below use whole
            // multiples of them, so the contours meet at all four edges.
            const float X = x * 2 * kPi / kW, Y = y * 2 * kPi / kH;
            const float v = std::sin(2 * X) + std::sin(3 * Y + X) + std::sin(X - 2 * Y) * 0.8f;
            // Unscaled, the values run only from -0.18 to 0.32, and an edge one pixel wide would
            // blur whole bands. The factor 30 brings them roughly to pixels.
            return (std::fabs(wrap(v * 2.2f, 1.0f) - 0.5f) - 0.18f) * 30;
        },
        vertical(0xF0E0FF, 0xFFFFFF)));
    return out;
}

// Pads as in play (a bright body in a white rim and a dark outline), for the
// splash and help pictures.
void draw_pad(Canvas& cv, float x, float y, float w, float h) {
    const float x1 = x + w, y1 = y + h;
    // Painted from the outside in, each layer leaving a thin border of the one before: dark
    // outline, pale rim, then the body.
    cv.fill_round_rect(x, y, x1, y1, h * 0.46f, rgb(0x08142C));
    cv.fill_round_rect(x + 1, y + 1, x1 - 1, y1 - 1, h * 0.46f - 0.8f, rgb(0xF4FAFF));
    cv.shade_sdf([&](float px, float py) { return sd_round_rect(px, py, x + 2, y + 2, x1 - 2, y1 - 1.8f, h * 0.3f); },
                 [&](float, float py) {
                     // Runs from 0 to 1 over the body, whose height is h less 2 above and 1.8
                     // below. Both branches give the same colour at 0.35, so the gradient has no
                     // step.
                     const float t = (py - y - 2) / (h - 3.8f);
                     return t < 0.35f ? mix(rgb(0xFFFFFF), rgb(0xB4E6FF), t / 0.35f)
                                      : mix(rgb(0xB4E6FF), rgb(0x4A90E8), (t - 0.35f) / 0.65f);
                 });
    cv.line(x + h * 0.6f, y + h * 0.32f, x1 - h * 0.6f, y + h * 0.32f, h * 0.1f, Colour{1, 1, 1}, 0.9f);
}

void draw_beam(Canvas& cv, float x, float y_bottom, float w, float h, float strength) {
    for (int y = std::max(0, int(y_bottom - h)); y < std::min(cv.height(), int(y_bottom)); ++y)
        for (int px = std::max(0, int(x)); px < std::min(cv.width(), int(x + w)); ++px) {
            const float u = (px + 0.5f - x) / w * 2 - 1;
            // The cosine can come out slightly below zero at the beam's edges, and a fractional
            // power of a negative number is NaN; hence the max.
            const float across = std::pow(std::max(0.0f, std::cos(u * kPi * 0.5f)), 1.6f);
            // Full at the bottom, fading to zero h rows higher. The callers pass whole numbers, so
            // the base is never negative: with y_bottom 312 and h 36, row 276 gives exactly 0.
            const float along = std::pow(1 - (y_bottom - y) / h, 1.8f);
            cv.add_light(px, y, rgb(0xB0E4FF), across * along * strength);
        }
}

void starry_sky(Canvas& cv, int top, int bottom, uint32_t seed) {
    // A constant distance of -10 counts as inside everywhere, so the gradient fills the whole
    // canvas.
    cv.shade_sdf([](float, float) { return -10.0f; },
                 [&](float, float y) { return mix(rgb(top), rgb(bottom), y / cv.height()); });
    Rng rng(seed);
    for (int i = 0; i < 140; ++i) {
        const float x = rng.range(0, float(cv.width())), y = rng.range(0, float(cv.height()));
        const float b = rng.range(0.25f, 0.9f);
        cv.fill_circle(x, y, rng.range(0.4f, 1.1f), rgb(0xFFFFFF), b);
    }
}

// Every step paints over the ones before it, so the order of the calls is the stacking order: sky,
// glow, band, gems, pads, title.
Canvas splash(const FontFace& bold) {
    Canvas cv(kW, kH);
    starry_sky(cv, 0x0A1030, 0x2A0E40, 7);
    // A soft glow behind the title.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float d = std::hypot((x - 240.0f) / 230, (y - 120.0f) / 80);
            cv.add_light(x, y, rgb(0x6040A0), std::max(0.0f, 1 - d) * 0.55f);
        }
    // The loading bar runs over x 120 to 359, y 240 to 249: a dark, plain
    // band holds it, framed, so that both of its greys read.
    for (int y = 214; y < 276; ++y)
        for (int x = 0; x < kW; ++x) {
            // Ramps over 14 rows at each end: 0 at row 214, 1 from 228 to 261, 0 again at 275. The
            // loading bar's rows lie in the full part.
            const float fade = std::min(1.0f, std::min(y - 214.0f, 275.0f - y) / 14.0f);
            cv.blend(x, y, rgb(0x070A1C), 0.85f * fade);
        }
    cv.fill_round_rect(111, 231, 369, 259, 7, rgb(0x8C9CC8));
    // The inside leaves a frame 2 pixels wide and a margin of 7 pixels around the loading bar on
    // all four sides.
    cv.fill_round_rect(113, 233, 367, 257, 5.5f, rgb(0x04060E));

    // Gems tumbling down both sides, clear of the band's middle.
    Rng rng(39);
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 2 == 0;
        // Gem centres stay at least 19 pixels from the bar's frame, which spans x 111 to 369.
        const float gx = left ? rng.range(18, 92) : rng.range(388, 462);
        const float gy = rng.range(200, 306);
        draw_gem(cv, gx, gy, rng.range(6, 10), rgb(gem_colour(1 + rng.below(7))), rng.below(4) == 0 ? 2 : 0);
    }
    // Grid of gems along the top.
    for (int i = 0; i < 25; ++i) draw_gem(cv, 10 + i * 19.1f, 12, 7, rgb(gem_colour(1 + i % 7)), i % 9 == 4 ? 2 : 0);

    // The pad stack catching a gem, below the band.
    draw_beam(cv, 195, 312, 90, 36, 0.6f);
    // Pads 11 high are set 14 apart. The upper one starts at y 286, just under the gem at 278.
    for (int v = 0; v < 2; ++v) draw_pad(cv, 200, 300 - v * 14.0f, 80, 11);
    draw_gem(cv, 240, 278, 7.5f, rgb(gem_colour(3)), 2);

    // The title.
    const int px = 76;
    // One mask of the letters serves the glow, the fill and the shine, so the three line up
    // exactly.
    Mask m(kW, kH);
    const float spacing = 2;
    const float tw = float(bold.text_width("TOVALEN", px, spacing));
    const float base = 148;
    text_mask(m, bold, "TOVALEN", px, 240 - tw * 0.5f, base, spacing);
    // The grown copy has to be lit before draw_mask paints the letters, so that the glow shows
    // only around them.
    const Mask glow = dilate(m, 9);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) cv.add_light(x, y, rgb(0xFF9040), glow.at(x, y) * 0.25f);
    const float cap = float(bold.cap_height(px));
    draw_mask(
        cv, m,
        [&](float, float y) {
            // 0 at the top of the capitals, 1 at the baseline. The two gradients do not meet at
            // 0.45, which draws a hard horizon across the letters.
            const float t = std::clamp((y - (base - cap)) / cap, 0.0f, 1.0f);
            return t < 0.45f ? mix(rgb(0xFFFBD0), rgb(0xFFD040), t / 0.45f)
                             : mix(rgb(0xFFB020), rgb(0xE05010), (t - 0.45f) / 0.55f);
        },
        rgb(0x300A18), 3.5f);
    // A shine across the upper half of the letters.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (m.at(x, y) > 0 && y < base - cap * 0.62f) cv.blend(x, y, rgb(0xFFFFFF), m.at(x, y) * 0.35f);
    draw_text_centred(
        cv, bold, "CATCH THE FALLING GEMS", 15, 240, 180, [](float, float) { return rgb(0xC8E8FF); }, rgb(0x101830),
        1.5f, 1.5f);
    return cv;
}

Canvas help_picture(const FontFace& bold) {
    // How to play, in one picture: gems fall, the pads follow the mouse.
    Canvas cv(kW, kH);
    cv.fill_round_rect(20, 20, 460, 300, 18, rgb(0x6C90D0));
    // Inset by 3 on every side with the radius reduced by 3, so the border is equally wide round
    // the corners.
    cv.shade_sdf([](float x, float y) { return sd_round_rect(x, y, 23, 23, 457, 297, 15); },
                 [](float, float y) { return mix(rgb(0x182850), rgb(0x0C1428), y / kH); });
    const Paint white = [](float, float) { return rgb(0xFFFFFF); };
    draw_text_centred(cv, bold, "HOW TO PLAY", 26, 240, 62, [](float, float) { return rgb(0xFFE070); }, rgb(0x302000),
                      2, 1);
    Rng rng(42);
    float gx = 110;
    for (int i = 0; i < 9; ++i) {
        // Each gem strays at most 14 pixels from the last, and the clamp holds the column within
        // the beam's x range, 80 to 140, above the pads.
        gx = std::clamp(gx + rng.range(-14, 14), 80.0f, 140.0f);
        draw_gem(cv, gx, 84 + i * 18.0f, 7.4f, rgb(gem_colour(1 + i % 7)), i == 4 ? 2 : 0);
    }
    draw_beam(cv, 80, 268, 60, 90, 0.6f);
    for (int v = 0; v < 3; ++v) draw_pad(cv, 85, 268 - v * 14.0f, 50, 10);
    cv.line(60, 285, 160, 285, 2, rgb(0x9CC4FF));
    // The heads overlap the ends of the line by 2 pixels, so no gap shows.
    cv.fill_polygon({{52, 285}, {62, 279}, {62, 291}}, rgb(0x9CC4FF));
    cv.fill_polygon({{168, 285}, {158, 279}, {158, 291}}, rgb(0x9CC4FF));
    const char* lines[] = {"MOVE THE MOUSE", "TO CATCH THE GEMS", "", "CATCH THEM ALL", "TO CLEAR THE LEVEL", "",
                           "RIGHT CLICK", "TO PAUSE"};
    float y = 108;
    for (const char* l : lines) {
        if (*l) draw_text_centred(cv, bold, l, 15, 320, y, white, rgb(0x081020), 1.5f, 0.5f);
        // An entry without text draws nothing and advances 12 rows instead of 22, which makes it a
        // paragraph gap.
        y += *l ? 22 : 12;
    }
    return cv;
}

}  // namespace

bool make_pictures(const std::string& dir, std::vector<PackedFile>& packed) {
    FontFace bold;
    if (!bold.open(bold_font_path())) {
        std::fprintf(stderr, "media: cannot open %s\n", bold_font_path());
        // Leaves before anything is written or packed, since the splash and the help picture need
        // the face.
        return false;
    }
    bool ok = true;
    // Holds all the backgrounds at once, about 2.5 MB each at four floats per pixel.
    const std::vector<Canvas> backs = backgrounds();
    for (size_t i = 0; i < backs.size(); ++i)
        ok = backs[i].write_png(dir + "/back" + std::to_string(i + 1) + ".png", key_colour(kKeyMagenta2)) && ok;
    ok = help_picture(bold).write_png(dir + "/help1.png", key_black()) && ok;
    // The splash lives only in the picture archive.
    PackedFile f{"splash1.png", splash(bold).png_bytes(key_opaque())};
    // Has to come before the move below, which leaves f.bytes empty.
    ok = !f.bytes.empty() && ok;
    packed.push_back(std::move(f));
    return ok;
}

}  // namespace media
