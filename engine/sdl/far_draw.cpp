// The far-draw cutting: boxes, reach, segments and triangles cut to a box,
// and the runs of texels of an unturned picture.
#include "engine/sdl/far_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

DrawBox window_box(int width, int height, float scale_x, float scale_y, double margin) {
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
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.x0, box.x1 - x1, y1 - box.y0, box.y1 - y1};
    for (int k = 0; k < 4; ++k) {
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
            if (inside(p) != inside(q)) {
                const double t = (limit[side] - p.a[axis]) / (q.a[axis] - p.a[axis]);
                FanPoint m;
                for (int k = 0; k < 8; ++k) m.a[k] = p.a[k] + t * (q.a[k] - p.a[k]);
                // Rounding must not leave it a hair outside: a corner at
                // -1e-13 already runs past the window for SDL.
                m.a[axis] = limit[side];
                next.push_back(m);
            }
        }
        poly.swap(next);
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) out.push_back(sdl_vertex(poly[k]));
}

int stretched_texel(int texels, int pixels, int j) {
    const std::uint32_t step = (std::uint32_t(texels) << 16) / std::uint32_t(pixels);
    return int((std::uint64_t(step / 2) + std::uint64_t(j) * step) >> 16);
}

namespace {

// One axis of a picture on the window, as texel_runs takes it.
struct Axis {
    double at, size;
    int count, extent;

    // The first pixel whose centre lies at or past the start of texel i (the
    // end of the picture for i = count), within a pixel of the window.
    int edge_pixel(int i) const {
        return int(std::clamp(std::ceil(at + double(i) * size - 0.5), -1.0, extent + 1.0));
    }
    // The texel under the centre of pixel p (0 <= p < extent), by the same
    // rule as edge_pixel.
    int texel_at(int p) const {
        int t = int(std::clamp(std::floor((p + 0.5 - at) / size), 0.0, count - 1.0));
        while (t + 1 < count && edge_pixel(t + 1) <= p) ++t;
        while (t > 0 && edge_pixel(t) > p) --t;
        return t;
    }
    // SDL's stretch of texels a..b - 1 over pixels p0..p1 - 1 puts on every
    // pixel a texel that lies within half a pixel of the pixel's centre.
    bool stretch_keeps(int a, int b, int p0, int p1) const {
        for (int j = 0; j < p1 - p0; ++j) {
            const double p = p0 + j;
            const int t = a + stretched_texel(b - a, p1 - p0, j);
            if (t < std::floor((p - at) / size) || t > std::floor((p + 1 - at) / size)) return false;
        }
        return true;
    }
    // Texels a..b - 1, which start and end on pixel edges, as runs that
    // SDL's stretch draws right, halved until it does.
    void split(int a, int b, std::vector<TexelRun>& out) const {
        const int p0 = edge_pixel(a), p1 = edge_pixel(b);
        if (p1 <= p0) return;  // no pixel's centre lies on these texels
        if (b - a == 1 || stretch_keeps(a, b, p0, p1)) {
            out.push_back(TexelRun{a, b - a, p0, p1 - p0});
            return;
        }
        const int m = a + (b - a) / 2;
        split(a, m, out);
        split(m, b, out);
    }
};

}  // namespace

std::vector<TexelRun> texel_runs(double at, double size, int count, int extent, bool smooth) {
    std::vector<TexelRun> runs;
    if (!std::isfinite(at) || !std::isfinite(size) || !(size > 0) || count <= 0 || extent <= 0) return runs;
    const Axis axis{at, size, count, extent};
    const int lo = std::max(0, axis.edge_pixel(0)), hi = std::min(extent, axis.edge_pixel(count));
    if (lo >= hi) return runs;
    const int first = axis.texel_at(lo), last = axis.texel_at(hi - 1);
    if (smooth) {
        if (size > kReach) return runs;
        const int a = std::max(0, first - 1), b = std::min(count, last + 2);
        const double p0 = std::round(at + a * size), p1 = std::round(at + b * size);
        runs.push_back(TexelRun{a, b - a, int(p0), int(p1 - p0)});
        return runs;
    }
    if (first == last) {
        runs.push_back(TexelRun{first, 1, lo, hi - lo});
        return runs;
    }
    // A texel cut by an edge of the window is a run of its own, whose
    // pixels may then be cut too without moving any other texel.
    int a = first, b = last + 1;
    if (axis.edge_pixel(first) < lo) runs.push_back(TexelRun{first, 1, lo, axis.edge_pixel(++a) - lo});
    const bool cut_at_end = axis.edge_pixel(last + 1) > hi;
    if (cut_at_end) --b;
    if (a < b) axis.split(a, b, runs);
    if (cut_at_end) runs.push_back(TexelRun{last, 1, axis.edge_pixel(last), hi - axis.edge_pixel(last)});
    return runs;
}

float logical_pixel(int pixel, float scale) {
    return scale == 1 ? float(pixel) : float((pixel + (pixel < 0 ? -0.25 : 0.25)) / scale);
}

namespace {

// The texel point at the centre of pixel (x, y).
void texel_point(const TexelMap& m, int x, int y, double& u, double& v) {
    const double cx = x + 0.5, cy = y + 0.5;
    u = m.u0 + cx * m.ux + cy * m.uy;
    v = m.v0 + cx * m.vx + cy * m.vy;
}

}  // namespace

SDL_Rect texels_read(const TexelMap& map, const PixelBox& box, int width, int height, bool smooth) {
    if (box.x0 >= box.x1 || box.y0 >= box.y1 || width <= 0 || height <= 0) return SDL_Rect{0, 0, 0, 0};
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (int x : {box.x0, box.x1 - 1})
        for (int y : {box.y0, box.y1 - 1}) {
            double u, v;
            texel_point(map, x, y, u, v);
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    // The smooth filter reads the texels either side of a point half a
    // texel off their centres.
    const double more = smooth ? 0.5 : 0;
    auto span = [](double a, double b, int count, int& first, int& n) {
        const double lo = std::clamp(std::floor(a), 0.0, double(count)),
                     hi = std::clamp(std::floor(b) + 1, 0.0, double(count));
        first = int(lo);
        n = std::max(0, int(hi) - first);
    };
    SDL_Rect r{};
    span(u0 - more, u1 + more, width, r.x, r.w);
    span(v0 - more, v1 + more, height, r.y, r.h);
    if (r.w == 0 || r.h == 0) r.w = r.h = 0;
    return r;
}

std::vector<std::uint8_t> sample_texels(const TexelMap& map, const PixelBox& box, int width, int height,
                                        bool smooth, const SDL_Rect& part, const std::uint8_t* texels) {
    const int bw = std::max(0, box.x1 - box.x0), bh = std::max(0, box.y1 - box.y0);
    std::vector<std::uint8_t> out(size_t(bw) * size_t(bh) * 4, 0);
    if (part.w <= 0 || part.h <= 0) return out;
    // A texel of the picture, held within the part read.
    auto texel = [&](int u, int v) {
        u = std::clamp(u - part.x, 0, part.w - 1);
        v = std::clamp(v - part.y, 0, part.h - 1);
        return texels + (size_t(v) * size_t(part.w) + size_t(u)) * 4;
    };
    for (int y = 0; y < bh; ++y) {
        double u, v;
        texel_point(map, box.x0, box.y0 + y, u, v);
        std::uint8_t* o = &out[size_t(y) * size_t(bw) * 4];
        for (int x = 0; x < bw; ++x, u += map.ux, v += map.vx, o += 4) {
            if (!(u >= 0 && u < width && v >= 0 && v < height)) continue;
            if (!smooth) {
                const std::uint8_t* t = texel(int(u), int(v));
                std::copy(t, t + 4, o);
                continue;
            }
            // Between the centres of the four texels round the point, the
            // picture's outermost texels held beyond their centres; weights
            // in 256ths.
            const double fu = std::clamp(u - 0.5, 0.0, width - 1.0),
                         fv = std::clamp(v - 0.5, 0.0, height - 1.0);
            const int iu = int(fu), iv = int(fv);
            const int wu = int((fu - iu) * 256 + 0.5), wv = int((fv - iv) * 256 + 0.5);
            const int ju = std::min(iu + 1, width - 1), jv = std::min(iv + 1, height - 1);
            const std::uint8_t *a = texel(iu, iv), *b = texel(ju, iv), *c = texel(iu, jv), *d = texel(ju, jv);
            for (int k = 0; k < 4; ++k) {
                const int top = a[k] * (256 - wu) + b[k] * wu, bottom = c[k] * (256 - wu) + d[k] * wu;
                o[k] = std::uint8_t((top * (256 - wv) + bottom * wv + 32768) >> 16);
            }
        }
    }
    return out;
}
