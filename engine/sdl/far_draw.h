// The cutting of draws that reach far past the window, as pure geometry over
// plain boxes and vertices: where a draw stands against the window and its
// margins, a segment or a triangle cut to a box, and the runs of texels that
// show an unturned picture on the window. No renderer or device state; the
// drawing (sdl_drawing.cpp) passes the window's size and scale.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// A box in logical pixels, x0..x1 by y0..y1.
struct DrawBox {
    double x0, y0, x1, y1;
};

// SDL's software renderer does its corner arithmetic in int and fixed point,
// which breaks down for draws far outside the target: a scaled picture some
// 30,000 pixels wide reads out of bounds, a shape a few thousand pixels across
// fills wrongly, and a line's own clipping overflows. No draw reaches it
// beyond these margins round the window, in pixels of the output; a draw that
// would is cut to them first (or skipped when none of it is on screen).
constexpr double kReach = 512;
// Lines are cut far wider, so that rounding a cut end to whole pixels moves
// the visible part of the line by less than a fiftieth of a pixel.
constexpr double kLineReach = 16384;

// The window of `width` x `height` logical pixels, drawn at `scale_x` x
// `scale_y` output pixels a pixel, widened by `margin` pixels of the output
// each way.
DrawBox window_box(int width, int height, float scale_x, float scale_y, double margin);

// Where a draw covering `extent` stands against the window of `width` x
// `height`: wholly outside the window (or not a number), within `within` and
// so fit for SDL as it is, or partly visible but reaching past `within`, so
// that it must be cut first.
enum class Reach { kOff, kNear, kFar };
Reach reach(const DrawBox& extent, const DrawBox& within, int width, int height);

// Cuts the segment to the box; false when nothing of it lies inside.
bool clip_segment(const DrawBox& box, double& x1, double& y1, double& x2, double& y2);

// Cuts a triangle to the box (one side of it after another) and appends what
// is left as triangles. A corner made on a side of the box lies exactly on it.
void clip_triangle(const DrawBox& box, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   std::vector<SDL_Vertex>& out);

// Texels `texel` to `texel + texels - 1` along one axis of a picture, drawn
// stretched over pixels `pixel` to `pixel + pixels - 1`.
struct TexelRun {
    int texel, texels;
    int pixel, pixels;
};

// The texel that SDL's software stretch (SDL 2.26, measured) shows on pixel
// `j` when it stretches `texels` texels over `pixels` pixels: it steps
// through the texels in 16.16 fixed point from half a step in, so over many
// pixels its steps fall behind the exact ones.
int stretched_texel(int texels, int pixels, int j);

// How to draw, along one axis, a picture of `count` texels each `size`
// pixels long, texel 0 starting at `at`, on the window's pixels 0 to
// `extent - 1`, as copies that SDL stretches. With the nearest filter each
// pixel shows the texel under its centre, or one within half a pixel of it
// (where SDL's stepping rounds an edge the other way): the runs lie on the
// window, those cut by its edges one texel long, the others as long as
// SDL's stretch keeps to that, so a texel longer than the window is drawn
// alone and flat. With the smooth filter one run holds the texels the filter
// reads for the window, a texel more each side, so the ramps between them
// are SDL's own; that needs texels no longer than kReach (none otherwise).
std::vector<TexelRun> texel_runs(double at, double size, int count, int extent, bool smooth);

// Whole pixel `pixel` of the output as a coordinate of the window, at the
// renderer's `scale`, such that SDL's copy takes it back to that pixel: SDL
// multiplies a copy's coordinates by the scale in floats and truncates them,
// so the plain quotient can fall a pixel short; a quarter of a pixel more
// (less below 0) cannot.
float logical_pixel(int pixel, float scale);

// An affine map from points of the window (in pixels of the output) to
// points of a picture (in texels, from the corner of the part drawn):
// u = u0 + x ux + y uy, v = v0 + x vx + y vy.
struct TexelMap {
    double u0, ux, uy, v0, vx, vy;
};

// Pixels x0..x1 - 1 by y0..y1 - 1 of the window.
struct PixelBox {
    int x0, y0, x1, y1;
};

// The part of a picture of `width` x `height` texels that the pixels of
// `box` read through `map`, with the nearest filter or (`smooth`) the
// texels round it too; w or h is 0 when they read none.
SDL_Rect texels_read(const TexelMap& map, const PixelBox& box, int width, int height, bool smooth);

// The pixels of `box` as a picture of `width` x `height` texels shows them
// through `map`, in RGBA rows: the texel under each pixel's centre, or with
// `smooth` the blend of the four texels round it (as SDL's linear filter
// blends, held at the picture's edges); transparent off the picture.
// `texels` holds the RGBA rows of the part `part` of the picture, at least
// what texels_read gives.
std::vector<std::uint8_t> sample_texels(const TexelMap& map, const PixelBox& box, int width, int height,
                                        bool smooth, const SDL_Rect& part, const std::uint8_t* texels);
