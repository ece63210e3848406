// The far-draw cutting: boxes, reach, and segments and triangles cut to a box.
#include "engine/sdl/far_draw.h"

#include <algorithm>
#include <cmath>

// Measures a draw against a widened window and trims what reaches too far. window_box builds the
// box, reach sorts a draw's extent against it, and a kFar result calls for clip_segment or
// clip_triangle. Nothing is kept between calls.
DrawBox window_box(int width, int height, float scale_x, float scale_y, double margin) {
    // The margin is in output pixels, so 512 at scale 2 becomes 256 logical pixels; a scale below
    // 1 counts as 1 and leaves it at 512.
    const double mx = margin / std::max(1.0f, scale_x), my = margin / std::max(1.0f, scale_y);
    return DrawBox{-mx, -my, width + mx, height + my};
}

Reach reach(const DrawBox& e, const DrawBox& within, int width, int height) {
    if (!(e.x0 <= e.x1 && e.y0 <= e.y1)) return Reach::kOff;  // a NaN too
    // A pixel of slack each way: a draw that only grazes the window's edge
    // goes to SDL unchanged.
    if (e.x1 < -1 || e.y1 < -1 || e.x0 > width + 1 || e.y0 > height + 1) return Reach::kOff;
    if (e.x0 >= within.x0 && e.y0 >= within.y0 && e.x1 <= within.x1 && e.y1 <= within.y1) return Reach::kNear;
    return Reach::kFar;
}

bool clip_segment(const DrawBox& box, double& x1, double& y1, double& x2, double& y2) {
    // t0..t1 is the fraction of the segment still inside. For x from -10 to 30 in a box 0..10, the
    // left side raises t0 to 0.25 and the right side lowers t1 to 0.5, giving 0..10.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.x0, box.x1 - x1, y1 - box.y0, box.y1 - y1};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side, so there is no crossing to divide for; a zero-length segment
        // takes this branch for all four sides and survives if its point is in the box.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    // Both new ends are measured from the old start, which the next line overwrites.
    const double ax = x1, ay = y1;
    x1 = ax + t0 * dx, y1 = ay + t0 * dy;
    x2 = ax + t1 * dx, y2 = ay + t1 * dy;
    return true;
}

namespace {

// A vertex in doubles, so that cutting a triangle interpolates its screen
// point, texture point and colour alike.
struct FanPoint {
    double a[8];  // x, y, u, v, r, g, b, alpha
};

FanPoint fan_point(const SDL_Vertex& v) {
    return FanPoint{{v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y, double(v.color.r),
                     double(v.color.g), double(v.color.b), double(v.color.a)}};
}

SDL_Vertex sdl_vertex(const FanPoint& p) {
    auto byte = [](double c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0, 255.0))); };
    return SDL_Vertex{SDL_FPoint{float(p.a[0]), float(p.a[1])},
                      SDL_Color{byte(p.a[4]), byte(p.a[5]), byte(p.a[6]), byte(p.a[7])},
                      SDL_FPoint{float(p.a[2]), float(p.a[3])}};
}

}  // namespace

void clip_triangle(const DrawBox& box, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   std::vector<SDL_Vertex>& out) {
    std::vector<FanPoint> poly{fan_point(a), fan_point(b), fan_point(c)}, next;
    const double limit[4] = {box.x0, box.x1, box.y0, box.y1};
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        // Sides 0 and 1 test x, sides 2 and 3 test y.
        const int axis = side / 2;
        const bool low = side % 2 == 0;
        auto inside = [&](const FanPoint& p) {
            return low ? p.a[axis] >= limit[side] : p.a[axis] <= limit[side];
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const FanPoint& p = poly[i];
            const FanPoint& q = poly[(i + 1) % poly.size()];
            if (inside(p)) next.push_back(p);
            // Exactly one end is inside, so the divisor below cannot be zero.
            if (inside(p) != inside(q)) {
                const double t = (limit[side] - p.a[axis]) / (q.a[axis] - p.a[axis]);
                FanPoint m;
                for (int k = 0; k < 8; ++k) m.a[k] = p.a[k] + t * (q.a[k] - p.a[k]);
                next.push_back(m);
            }
        }
        poly.swap(next);
    }
    // The cut polygon stays convex, so a fan from point 0 covers it: five points give 0-1-2, 0-2-3
    // and 0-3-4, and an empty one adds nothing.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) out.push_back(sdl_vertex(poly[k]));
}
