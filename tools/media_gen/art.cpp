/*
 * Paints a round gem into a Canvas and holds the palette for tinting it. Each pixel's coverage
 * comes from its signed distance to the outline, and its colour from a flat table inside an
 * octagon or from one of eight facets around that. The highlight and the optional glint are drawn
 * over the finished shading. Lengths inside the gem scale with the radius.
 */
#include "art.h"

#include <algorithm>
#include <cmath>

namespace media {

// Numbers outside 1 to 7 are clamped, so 0 gives the first colour and 9 the seventh.
int gem_colour(int colour) {
    static const int kColours[7] = {0xE82828, 0xFF8A1C, 0xFFE02C, 0x2FD24A, 0x2CD6EE, 0x3A66FF, 0xB444F4};
    return kColours[std::clamp(colour, 1, 7) - 1];
}

namespace {
// The largest of the distances to the eight side lines, negative inside; the kPi / 8 offset puts
// corners, not sides, on the axes.
float sd_octagon(float x, float y, float cx, float cy, float apothem) {
    float d = -1e9f;
    for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4 + kPi / 8;
        d = std::max(d, (x - cx) * std::cos(a) + (y - cy) * std::sin(a) - apothem);
    }
    return d;
}
}  // namespace

void draw_gem(Canvas& cv, float cx, float cy, float radius, Colour base, int sparkle) {
    const float k = radius / 7.4f;  // drawing units: the 16-pixel sprite
    const float lx = -0.6f, ly = -0.8f;  // light from the top left
    // One pixel of margin, as the soft edge reaches half a pixel beyond the radius.
    const float R = radius + 1;
    Canvas& c0 = cv;
    // Only the pixels around the gem are shaded.
    for (int y = std::max(0, int(cy - R)); y < std::min(c0.height(), int(cy + R) + 1); ++y)
        for (int x = std::max(0, int(cx - R)); x < std::min(c0.width(), int(cx + R) + 1); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = sd_circle(px, py, cx, cy, radius);
            const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov <= 0) continue;
            const float dx = px - cx, dy = py - cy;
            Colour c;
            if (sd_octagon(px, py, cx, cy, 3.6f * k) < 0) {
                // The table: light towards the top left.
                const float t = std::clamp(0.5f - (dx * lx + dy * ly) / (7.0f * k), 0.0f, 1.0f);
                c = mix(lighten(base, 0.55f), base, t);
            } else {
                // Facets: each sector's normal against the light.
                const float ang = std::atan2(dy, dx);
                // Angle 0 gives sector 4, whose middle is kPi / 8. An angle of exactly kPi gives
                // 8, a full turn from sector 0, so the light comes out the same.
                const int sector = int(std::floor((ang + kPi) / (kPi / 4)));
                const float na = -kPi + (sector + 0.5f) * kPi / 4;
                const float lit = std::cos(na) * lx + std::sin(na) * ly;
                c = lit > 0 ? lighten(base, lit * 0.45f) : darken(base, -lit * 0.55f);
                // A bright rim outside a dark girdle: the gem stands out on a
                // background of its own colour too.
                if (d > -1.0f * k)
                    c = lighten(base, 0.6f);
                else if (d > -2.2f * k)
                    c = darken(c, 0.3f);
            }
            c0.blend(x, y, c, cov);
        }
    cv.fill_circle(cx - 2.2f * k, cy - 2.4f * k, 1.3f * k, lighten(base, 0.9f), 0.9f);
    if (sparkle > 0) {
        // Entry 0 is never read; a sparkle above 4 keeps the last size.
        const float size[5] = {0, 3.0f, 5.5f, 4.5f, 2.5f};
        const float s = size[std::min(sparkle, 4)] * k;
        const float gx = cx + 2.5f * k, gy = cy - 2.5f * k;
        const Colour white{1, 1, 1};
        cv.line(gx - s, gy, gx + s, gy, 1.3f * k, white);
        cv.line(gx, gy - s, gx, gy + s, 1.3f * k, white);
        cv.line(gx - s * 0.45f, gy - s * 0.45f, gx + s * 0.45f, gy + s * 0.45f, 1.0f * k, white, 0.8f);
        cv.line(gx - s * 0.45f, gy + s * 0.45f, gx + s * 0.45f, gy - s * 0.45f, 1.0f * k, white, 0.8f);
        cv.fill_circle(gx, gy, 0.6f * k + s * 0.18f, white);
    }
}

}  // namespace media
