// Drawing pieces shared by the sprites and the large pictures.
#pragma once

#include "canvas.h"

namespace media {

constexpr float kPi = 3.14159265f;

inline Colour lighten(Colour c, float t) { return mix(c, Colour{1, 1, 1}, t); }
inline Colour darken(Colour c, float t) { return scale(c, 1.0f - t); }

// The seven gem colours, 1 to 7, as 0xRRGGBB.
int gem_colour(int colour);

// A round brilliant of the given radius: table, facets lit from the top
// left, a darker girdle; sparkle 1 to 4 adds a growing then fading glint.
void draw_gem(Canvas& cv, float cx, float cy, float radius, Colour base, int sparkle);

}  // namespace media
