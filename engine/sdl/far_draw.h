// The cutting of draws that reach far past the window, as pure geometry over
// plain boxes and vertices: where a draw stands against the window and its
// margins, and a segment or a triangle cut to a box. No renderer or device
// state; the drawing (sdl_drawing.cpp) passes the window's size and scale.
#pragma once

#include <SDL.h>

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
// is left as triangles.
void clip_triangle(const DrawBox& box, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   std::vector<SDL_Vertex>& out);
