// Draws far outside the window on the real renderer: a sprite, line, box,
// text or shape at a billion pixels or at INT_MAX (a gem of a huge start
// level falls that far in one frame) leaves the frame untouched and never
// upsets the renderer, and one that reaches in from far away still shows
// exactly its visible part. The cutting itself is called directly too.
#include <climits>
#include <cmath>

#include "engine/sdl/far_draw.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

constexpr int kGrey = bgr(100, 100, 100);
constexpr int kRed = bgr(200, 0, 0);
constexpr int kW = 480, kH = 320;

class FarDrawingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        write_bytes("pattern.png", png_bytes(16, 16, [](int x, int y) {
                        return Rgba{std::uint8_t(x * 16), std::uint8_t(y * 16), 200, 255};
                    }));
        write_bytes("sheet.png", png_bytes(64, 32, [](int x, int) {
                        return x < 32 ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 255, 128};
                    }));
        write_bytes("blue.png", solid_png(4, 4, Rgba{0, 0, 255, 255}));
        write_bytes("strip.png", solid_png(4, 64, Rgba{200, 0, 0, 255}));
        dev().load_sprite("pattern.png", 1);
        dev().load_sprite_sheet("sheet.png", 2, 32, 32);
        dev().load_sprite("blue.png", 3);
        dev().load_sprite("strip.png", 4);
        for (int slot : {1, 2, 3, 4}) ASSERT_TRUE(dev().sprite_loaded(slot)) << slot;
    }

    void backdrop() {
        dev().set_blend(0);
        dev().fill_rect(0, 0, kW, kH, kGrey);
    }

    // The whole frame being drawn, one 0xBBGGRR value a pixel.
    std::vector<int> frame() {
        std::vector<std::uint8_t> rgba(size_t(kW) * kH * 4);
        SDL_Renderer* r = SDL_GetRenderer(dev().window());
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kW * 4), 0);
        std::vector<int> out(size_t(kW) * kH);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = rgba[i * 4] | (rgba[i * 4 + 1] << 8) | (rgba[i * 4 + 2] << 16);
        return out;
    }

    static ::testing::AssertionResult same_frames(const std::vector<int>& got, const std::vector<int>& want,
                                                  int tolerance = 0) {
        int differ = 0, first = -1;
        for (size_t i = 0; i < got.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(((got[i] >> shift) & 0xFF) - ((want[i] >> shift) & 0xFF)) > tolerance) {
                    if (first < 0) first = int(i);
                    ++differ;
                    break;
                }
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differ << " pixels differ, the first at (" << first % kW << ", " << first / kW << "): got "
               << std::hex << got[size_t(first)] << ", want " << want[size_t(first)];
    }

    // A fan whose texture points span the 4 x 4 picture of slot 3 as its
    // screen points span their bounding box.
    void fan(int slot, std::initializer_list<std::pair<double, double>> points, int colour) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (auto [x, y] : points)
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        dev().begin_shape(slot, 0);
        for (auto [x, y] : points)
            dev().add_shape_vertex(x, y, 4 * (x - x0) / (x1 - x0), 4 * (y - y0) / (y1 - y0), colour);
        dev().draw_shape();
    }
};

// Every kind of draw wholly outside the window, at each far value, in opaque,
// normal and additive blending: the frame stays the backdrop, and reading it
// back and presenting it (where the renderer once read freed memory) pass
// under the sanitizers.
TEST_F(FarDrawingTest, DrawsFarOutsideTheWindowLeaveTheFrameAlone) {
    const std::vector<int> grey = [&] {
        backdrop();
        return frame();
    }();
    for (int v : {1000000000, -1000000000, INT_MAX, -INT_MAX, INT_MIN}) {
        for (auto [x, y] : {std::pair{v, 100}, {100, v}, {v, v}, {v, -(v / 2)}}) {
            for (double blend : {0.0, -0.5, 0.5}) {
                SCOPED_TRACE(::testing::Message() << "at (" << x << ", " << y << ") blend " << blend);
                backdrop();
                dev().set_blend(blend);
                dev().draw_sprite(1, x, y);
                dev().draw_sprite_stretched(1, x, y, 40, 40);
                dev().draw_sprite_stretched(3, x, y, x > 0 ? INT_MAX : 40, y > 0 ? INT_MAX : 40);
                dev().draw_sprite_frame(2, 1, x, y);
                dev().draw_sprite_frame_stretched(2, 0, x, y, 300, 30);
                for (double angle : {0.0, 30.0, -90.0, 1e9})
                    for (double zoom : {0.8, 1.0, 3.0})
                        dev().draw_sprite_frame_rotated(2, 1, x, y, angle, zoom);
                dev().fill_rect(x, y, 20, 20, kRed);
                dev().fill_rect(x, y, x > 0 ? INT_MAX : 20, y > 0 ? INT_MAX : 20, kRed);
                dev().draw_line(x, y, x, y, kRed);
                dev().draw_line(x, y, x / 2, y, kRed);  // far on one side of the window
                dev().draw_line(x, y, x, y / 2, kRed);
                dev().select_font(0);
                dev().draw_text("FAR AWAY", x, y);
                fan(-1, {{x, y}, {x + 50.0, y}, {x + 50.0, y + 50.0}, {x, y + 50.0}}, kRed);
                fan(3, {{x, y}, {x * 2.0, y}, {x, y * 2.0}}, 0xFFFFFF);
                EXPECT_TRUE(same_frames(frame(), grey));
                dev().end_frame();
            }
        }
    }
}

// A draw that reaches into the window from far away shows what the same
// draw within ordinary reach shows.
TEST_F(FarDrawingTest, DrawsReachingInFromFarShowTheirVisiblePart) {
    struct Case {
        const char* name;
        std::function<void()> far, near;
        int probe_x, probe_y;  // a pixel the draw covers
        int tolerance;
    };
    const Case cases[] = {
        // Slope 1/3 both ways, so that no pixel of the line sits on a tie.
        {"line out to a far point", [&] { dev().draw_line(100, 100, 300000100, 100000100, kRed); },
         [&] { dev().draw_line(100, 100, 700, 300, kRed); }, 400, 200, 0},
        {"line in from a far point", [&] { dev().draw_line(-299999900, -99999900, 400, 200, kRed); },
         [&] { dev().draw_line(-500, -100, 400, 200, kRed); }, 100, 100, 0},
        {"line across from INT_MIN to INT_MAX", [&] { dev().draw_line(INT_MIN, 50, INT_MAX, 50, kRed); },
         [&] { dev().draw_line(-10, 50, 600, 50, kRed); }, 240, 50, 0},
        {"line down to INT_MAX", [&] { dev().draw_line(240, 160, 240, INT_MAX, kRed); },
         [&] { dev().draw_line(240, 160, 240, 400, kRed); }, 240, 300, 0},
        {"band across the window", [&] { dev().fill_rect(-1000000000, 50, 2000000000, 20, kRed); },
         [&] { dev().fill_rect(-5, 50, 500, 20, kRed); }, 240, 60, 0},
        {"box reaching to INT_MAX", [&] { dev().fill_rect(100, 120, INT_MAX, INT_MAX, kRed); },
         [&] { dev().fill_rect(100, 120, 400, 300, kRed); }, 300, 200, 0},
        {"boxes from INT_MIN at half opacity",
         [&] {
             dev().set_blend(-0.5);
             dev().fill_rect(INT_MIN + 200, 10, INT_MAX, 30, kRed);
             dev().fill_rect(300, INT_MIN + 300, 30, INT_MAX, kRed);
         },
         [&] {
             dev().set_blend(-0.5);
             dev().fill_rect(-10, 10, 209, 30, kRed);
             dev().fill_rect(300, -5, 30, 304, kRed);
         },
         310, 20, 0},
        {"triangle with far corners",
         [&] {
             fan(-1, {{100, 100}, {1e9, 100}, {100, 1e9}}, kRed);
         },
         [&] {
             fan(-1, {{100, 100}, {1000, 100}, {100, 1000}}, kRed);
         },
         200, 150, 0},
        {"textured fan with far corners",
         [&] {
             fan(3, {{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}}, 0xFFFFFF);
         },
         [&] { dev().draw_sprite_stretched(3, 0, 0, kW, kH); }, 240, 110, 8},
        {"picture stretched past the far bound",
         [&] { dev().draw_sprite_stretched(3, -1000000000, -1000000000, INT_MAX, INT_MAX); },
         [&] { dev().draw_sprite_stretched(3, 0, 0, kW, kH); }, 240, 110, 8},
        {"picture turned and zoomed past the far bound",
         [&] { dev().draw_sprite_frame_rotated(3, 0, 238, 158, 45, 1e8); },
         [&] { dev().draw_sprite_stretched(3, 0, 0, kW, kH); }, 240, 110, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backdrop();
        c.far();
        const std::vector<int> got = frame();
        backdrop();
        c.near();
        EXPECT_TRUE(same_frames(got, frame(), c.tolerance));
        EXPECT_NE(got[size_t(c.probe_y * kW + c.probe_x)], kGrey) << "nothing drawn at the probe";
        dev().end_frame();
    }
}

// Pictures, turned pictures and text partly outside the window draw as ever;
// a turned picture counts by where its turned corners lie.
TEST_F(FarDrawingTest, PartlyVisiblePicturesAndTextStillDraw) {
    backdrop();
    dev().draw_sprite(1, -8, -6);  // pixel (x, y) of the window is (x + 8, y + 6) of the picture
    EXPECT_TRUE(rgb_near(0, 0, bgr(128, 96, 200), 0));
    EXPECT_TRUE(rgb_near(7, 9, bgr(240, 240, 200), 0));
    EXPECT_TRUE(rgb_near(8, 10, kGrey, 0));
    dev().draw_sprite_frame(2, 0, 470, 310);
    EXPECT_TRUE(rgb_near(479, 319, bgr(0, 255, 0), 0));

    // A 4 x 64 strip whose own cell lies left of the window, turned a
    // quarter: 64 wide about its centre (-18, 132), it reaches x = 13.
    dev().draw_sprite_frame_rotated(4, 0, -20, 100, 90, 1);
    EXPECT_TRUE(rgb_near(5, 132, kRed));
    EXPECT_TRUE(rgb_near(5, 125, kGrey));
    EXPECT_TRUE(rgb_near(20, 132, kGrey));

    dev().select_font(0);
    dev().draw_text("||", -kBuiltinFontCell, 200);  // the first bar left of the window
    int bars = 0;
    for (int x = 0; x < 2 * kBuiltinFontCell; ++x) bars += pixel(x, 204) != kGrey;
    EXPECT_GT(bars, 0);
    EXPECT_LE(bars, 2);
}

// Every texel of a patterned picture has its own colour, none of them the
// backdrop's, and neighbours differ widely: a frame tells which texel each
// pixel shows, and a smooth blend of them stands out.
Rgba patterned_texel(int x, int y) {
    return Rgba{std::uint8_t((x * 97) & 0xFF), std::uint8_t((y * 89) & 0xFF),
                std::uint8_t(120 + 24 * (x >> 8) + 4 * (y >> 8)), 255};  // up to 1280 x 1536
}

int texel_colour(int x, int y) {
    const Rgba t = patterned_texel(x, y);
    return bgr(t.r, t.g, t.b);
}

// Where a draw put a picture of `pw` x `ph` texels: its destination box as
// the device holds it (in floats) and its clockwise turn about the box's
// centre, as SDL turns.
struct Placement {
    int pw, ph;
    float x, y, w, h;
    double angle;
};

// The texel point under window point (px, py): the point mapped back
// through the turn and the stretch. False off the picture.
bool texel_under(const Placement& p, double px, double py, double& u, double& v) {
    const double rad = p.angle * (3.14159265358979323846 / 180), c = std::cos(rad), s = std::sin(rad);
    const double cx = double(p.x) + double(p.w) / 2, cy = double(p.y) + double(p.h) / 2;
    const double dx = px - cx, dy = py - cy;
    u = (dx * c + dy * s + double(p.w) / 2) / p.w * p.pw;
    v = (-dx * s + dy * c + double(p.h) / 2) / p.h * p.ph;
    return u >= 0 && u < p.pw && v >= 0 && v < p.ph;
}

// The colour a picture with `texel(x, y)` shows at window point (px, py)
// with the nearest filter, the backdrop's off the picture.
int nearest_colour(const Placement& p, double px, double py) {
    double u, v;
    return texel_under(p, px, py, u, v) ? texel_colour(int(u), int(v)) : kGrey;
}

// The patterned pictures (the window's size, 64 x 48, and a background of
// 1100 x 800) in slots 10, 11 and 15, drawn as the game draws pictures, each
// placement known to the test.
class PatternedDrawingTest : public FarDrawingTest {
protected:
    void SetUp() override {
        FarDrawingTest::SetUp();
        write_bytes("window.png", png_bytes(kW, kH, patterned_texel));
        write_bytes("small.png", png_bytes(64, 48, patterned_texel));
        write_bytes("large.png", png_bytes(1100, 800, patterned_texel));
        dev().load_sprite("window.png", kWindowSized);
        dev().load_sprite("small.png", kSmall);
        dev().load_sprite("large.png", kLarge);
        for (int slot : {kWindowSized, kSmall, kLarge}) ASSERT_TRUE(dev().sprite_loaded(slot)) << slot;
    }

    static constexpr int kWindowSized = 10, kSmall = 11, kLarge = 15;
    static int width_of(int slot) {
        return slot == kWindowSized ? kW : slot == kSmall ? 64 : slot == kLarge ? 1100 : 16;
    }
    static int height_of(int slot) {
        return slot == kWindowSized ? kH : slot == kSmall ? 48 : slot == kLarge ? 800 : 12;
    }

    Placement unscaled(int slot, int x, int y) {
        dev().draw_sprite(slot, x, y);
        const int pw = width_of(slot), ph = height_of(slot);
        return Placement{pw, ph, float(x), float(y), float(pw), float(ph), 0};
    }

    Placement stretched(int slot, int x, int y, int w, int h) {
        dev().draw_sprite_stretched(slot, x, y, w, h);
        return Placement{width_of(slot), height_of(slot), float(x), float(y), float(w), float(h), 0};
    }
    // Turned counter-clockwise by `angle` and zoomed about the cell's centre,
    // as the game asks.
    Placement turned(int slot, int x, int y, double angle, double zoom) {
        dev().draw_sprite_frame_rotated(slot, 0, x, y, angle, zoom);
        const int pw = width_of(slot), ph = height_of(slot);
        const double cx = x + pw / 2.0, cy = y + ph / 2.0, w = pw * zoom, h = ph * zoom;
        return Placement{pw, ph, float(cx - w / 2), float(cy - h / 2), float(w), float(h), -angle};
    }

    // Draws each placement of the patterned pictures on the backdrop, one
    // that SDL draws whole and the rest far past the window, and hands its
    // frame to `check`.
    void each_placement(const std::function<void(const Placement&, const std::vector<int>&)>& check) {
        const struct {
            const char* name;
            std::function<Placement()> draw;
        } placements[] = {
            {"near: 64 x 48 over the window", [&] { return stretched(kSmall, 0, 0, kW, kH); }},
            // A background larger than the window, swayed as backgrounds sway.
            {"1100 x 800, unscaled, from 80 right", [&] { return unscaled(kLarge, 80, -200); }},
            {"1100 x 800, unscaled, from far up left", [&] { return unscaled(kLarge, -700, -450); }},
            {"window-sized, 5 pixels a texel, past every edge",
             [&] { return stretched(kWindowSized, -960, -640, kW * 5, kH * 5); }},
            {"window-sized, 41 pixels a texel",
             [&] { return stretched(kWindowSized, -9600, -6400, kW * 41, kH * 41); }},
            {"window-sized, 333 pixels a texel",
             [&] { return stretched(kWindowSized, -79811, -53000, kW * 333, kH * 333); }},
            {"window-sized, texels longer than the window",
             [&] { return stretched(kWindowSized, -480333, -320777, kW * 2000, kH * 2000); }},
            {"window-sized, its left and top edges showing",
             [&] { return stretched(kWindowSized, 100, 60, kW * 30, kH * 30); }},
            {"window-sized, its right and bottom edges showing",
             [&] { return stretched(kWindowSized, 380 - kW * 30, 250 - kH * 30, kW * 30, kH * 30); }},
            {"64 x 48, 30 pixels a texel, past every edge",
             [&] { return stretched(kSmall, -721, -561, 64 * 30, 48 * 30); }},
            {"64 x 48, 137 pixels a texel",
             [&] { return stretched(kSmall, -4001, -3003, 64 * 137, 48 * 137); }},
            {"64 x 48, 700 pixels a texel",
             [&] { return stretched(kSmall, -22000, -16000, 64 * 700, 48 * 700); }},
            {"64 x 48, a hundred thousand pixels a texel",
             [&] { return stretched(kSmall, -3200000, -2400000, 6400000, 4800000); }},
            {"64 x 48 stretched unevenly", [&] { return stretched(kSmall, -2000, -30, 64 * 77, 350); }},
            {"64 x 48, 700 pixels a texel across, 7 down",
             [&] { return stretched(kSmall, -22000, -20, 64 * 700, 48 * 7); }},
            // Where SDL's steps over one run of all the texels would drift
            // past half a pixel.
            {"window-sized, 108.358 pixels a texel across",
             [&] { return stretched(kWindowSized, -47290, -17000, 52012, kH * 108); }},
            {"64 x 48, 55.844 pixels a texel across",
             [&] { return stretched(kSmall, -2157, -1000, 3574, 48 * 55); }},
            {"window-sized, turned 30 degrees, zoom 5", [&] { return turned(kWindowSized, 0, 0, 30, 5); }},
            {"window-sized, turned a quarter, zoom 41", [&] { return turned(kWindowSized, 0, 0, 90, 41); }},
            {"window-sized, turned 200 degrees, zoom 333",
             [&] { return turned(kWindowSized, 10, 3, 200, 333); }},
            {"64 x 48, turned -45 degrees, zoom 30", [&] { return turned(kSmall, 200, 150, -45, 30); }},
            {"64 x 48, turned 10 degrees, zoom 700", [&] { return turned(kSmall, 200, 150, 10, 700); }},
            {"64 x 48, turned 123 degrees, zoom 1e5", [&] { return turned(kSmall, 200, 150, 123, 1e5); }},
        };
        for (const auto& c : placements) {
            SCOPED_TRACE(c.name);
            backdrop();
            const Placement p = c.draw();
            check(p, frame());
            dev().end_frame();
        }
    }
};

// With the nearest filter each pixel of a far draw shows the texel under its
// centre or, where SDL's stepping rounds an edge the other way, one within
// half a pixel of it, and nothing else. The near draw, which SDL draws whole,
// shows the reference holds SDL's own rule.
TEST_F(PatternedDrawingTest, FarPicturesShowTheTexelUnderEachPixel) {
    each_placement([](const Placement& p, const std::vector<int>& got) {
        int wrong = 0, first = -1;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const int have = got[size_t(py * kW + px)];
                bool near = false;
                for (double dy : {0.0, -0.5, 0.5})
                    for (double dx : {0.0, -0.5, 0.5})
                        near = near || have == nearest_colour(p, px + 0.5 + dx, py + 0.5 + dy);
                if (!near && wrong++ == 0) first = py * kW + px;
            }
        EXPECT_EQ(wrong, 0) << "pixels showing no texel within half a pixel of their centre, the first at ("
                            << first % kW << ", " << first / kW << ")";
    });
}

// With the smooth filter each pixel of a far draw is the blend of the four
// texels round its centre, as SDL's linear filter blends them, to within 4
// levels a channel: SDL's own near draw keeps to 2, SDL's stretch of a far
// cut piece to 4 (its 16.16 steps), and the device's own blend, for turned
// pictures and texels longer than the reach, to 1. A texel off by half a
// pixel at 5 pixels a texel already costs 10 levels here.
TEST_F(PatternedDrawingTest, FarPicturesUnderTheSmoothFilterBlendTheTexelsRoundEachPixel) {
    dev().set_texture_filter(1);
    each_placement([](const Placement& p, const std::vector<int>& got) {
        int worst = 0, at = -1;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                double u, v;
                if (!texel_under(p, px + 0.5, py + 0.5, u, v)) continue;
                // Between the centres of the four texels round the point,
                // the outermost texels held beyond theirs.
                const double fu = std::clamp(u - 0.5, 0.0, p.pw - 1.0),
                             fv = std::clamp(v - 0.5, 0.0, p.ph - 1.0);
                const int iu = int(fu), iv = int(fv), ju = std::min(iu + 1, p.pw - 1),
                          jv = std::min(iv + 1, p.ph - 1);
                for (int shift : {0, 8, 16}) {
                    auto level = [&](int x, int y) { return double((texel_colour(x, y) >> shift) & 0xFF); };
                    const double top = level(iu, iv) + (level(ju, iv) - level(iu, iv)) * (fu - iu);
                    const double bottom = level(iu, jv) + (level(ju, jv) - level(iu, jv)) * (fu - iu);
                    const double want = top + (bottom - top) * (fv - iv);
                    const int off =
                        int(std::lround(std::fabs(((got[size_t(py * kW + px)] >> shift) & 0xFF) - want)));
                    if (off > worst) worst = off, at = py * kW + px;
                }
            }
        EXPECT_LE(worst, 4) << "levels off the blend, at (" << at % kW << ", " << at / kW << ")";
    });
}

// At the renderer's scale, letterboxed as on a full screen of another
// shape, each pixel of the output still shows the texel under its centre or
// one within half a pixel of it.
TEST_F(PatternedDrawingTest, FarPicturesAtTheRenderersScale) {
    SDL_Window* window = dev().window();
    SDL_Renderer* r = SDL_GetRenderer(window);
    SDL_SetWindowSize(window, 1000, 600);
    SDL_PumpEvents();
    SDL_RenderSetLogicalSize(r, kW, kH);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(r, &sx, &sy);
    ASSERT_FLOAT_EQ(sx, 1.875f);
    // The whole output, RGB, as 0xBBGGRR.
    auto output = [&] {
        std::vector<std::uint8_t> rgba(1000 * 600 * 4);
        SDL_RenderSetViewport(r, nullptr);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 1000 * 4), 0);
        SDL_RenderSetLogicalSize(r, kW, kH);
        std::vector<int> out(1000 * 600);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = rgba[i * 4] | (rgba[i * 4 + 1] << 8) | (rgba[i * 4 + 2] << 16);
        return out;
    };
    backdrop();
    const std::vector<int> bare = output();
    const int left = int(std::find(bare.begin(), bare.end(), kGrey) - bare.begin());
    ASSERT_EQ(left, 50) << "the window stands in the middle of the output";
    dev().end_frame();

    const struct {
        const char* name;
        std::function<Placement()> draw;
    } cases[] = {
        {"41 pixels a texel", [&] { return stretched(kWindowSized, -9600, -6400, kW * 41, kH * 41); }},
        {"its left and top edges showing", [&] { return stretched(kSmall, 100, 60, 64 * 30, 48 * 30); }},
        {"55.844 pixels a texel across", [&] { return stretched(kSmall, -2157, -1000, 3574, 48 * 55); }},
        {"turned -45 degrees, zoom 30", [&] { return turned(kSmall, 200, 150, -45, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backdrop();
        const Placement p = c.draw();
        const std::vector<int> got = output();
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; ++x) {
                const int have = got[size_t(y * 1000 + left + x)];
                bool near = false;
                for (double dy : {0.0, -0.5, 0.5})
                    for (double dx : {0.0, -0.5, 0.5})
                        near = near || have == nearest_colour(p, (x + 0.5 + dx) / sx, (y + 0.5 + dy) / sy);
                wrong += !near;
            }
        EXPECT_EQ(wrong, 0) << "pixels of the output showing no texel within half a pixel of their centre";
        dev().end_frame();
    }
}

// Far draws blend as every picture draw does: the opaque blend skips texels
// of alpha at most 0.05 and draws the rest whole, the normal blend weighs
// them by their alpha and the opacity, the additive blend adds them, and a
// colour-keyed texel leaves the frame alone. The same texels copied one to
// one from a picture of the window's size give the expected frame; pixels
// within half a pixel of a texel's edge are left out.
TEST_F(PatternedDrawingTest, FarPicturesBlendAsEveryPicture) {
    auto faded = [](int x, int y) {
        static const std::uint8_t alphas[] = {0, 10, 13, 128, 255};
        Rgba t = patterned_texel(x, y);
        t.a = alphas[(x + 2 * y) % 5];
        return t;
    };
    const Rgba key{255, 2, 255, 255};
    auto keyed = [key](int x, int y) { return (x * 3 + y) % 4 == 0 ? key : patterned_texel(x, y); };
    write_bytes("faded.png", png_bytes(16, 12, faded));
    write_bytes("keyed.png", png_bytes(16, 12, keyed, false));
    dev().load_sprite("faded.png", 12);
    dev().set_color_key(bgr(key.r, key.g, key.b));
    dev().load_sprite("keyed.png", 13);
    dev().set_color_key(-1);
    ASSERT_TRUE(dev().sprite_loaded(12) && dev().sprite_loaded(13));

    struct Blended {
        const char* name;
        int slot;
        double blend;
        bool turn;
    };
    const Blended cases[] = {
        {"opaque, stretched", 12, 0, false},        {"normal at half, stretched", 12, -0.5, false},
        {"additive, stretched", 12, 0.7, false},    {"opaque, turned", 12, 0, true},
        {"normal at half, turned", 12, -0.5, true}, {"additive, turned", 12, 0.7, true},
        {"colour key, stretched", 13, -1, false},   {"colour key, turned", 13, -1, true},
    };
    for (const Blended& c : cases) {
        SCOPED_TRACE(c.name);
        backdrop();
        dev().set_blend(c.blend);
        const Placement p =
            c.turn ? turned(c.slot, 200, 150, 33, 150) : stretched(c.slot, -1523, -1021, 16 * 200, 12 * 200);
        const std::vector<int> got = frame();
        dev().end_frame();

        // The texel under each pixel's centre, and where that is in doubt.
        std::vector<bool> doubtful(size_t(kW) * kH);
        write_bytes(
            "expected.png", png_bytes(kW, kH, [&](int px, int py) {
                double u, v;
                const bool on = texel_under(p, px + 0.5, py + 0.5, u, v);
                for (double dy : {-0.5, 0.5})
                    for (double dx : {-0.5, 0.5}) {
                        double u2, v2;
                        const bool on2 = texel_under(p, px + 0.5 + dx, py + 0.5 + dy, u2, v2);
                        if (on2 != on || (on && (int(u2) != int(u) || int(v2) != int(v))))
                            doubtful[size_t(py * kW + px)] = true;
                    }
                if (!on) return Rgba{0, 0, 0, 0};
                const Rgba t = c.slot == 12 ? faded(int(u), int(v)) : keyed(int(u), int(v));
                return c.slot == 13 && t.r == key.r && t.g == key.g && t.b == key.b ? Rgba{0, 0, 0, 0} : t;
            }));
        dev().load_sprite("expected.png", 14);
        ASSERT_TRUE(dev().sprite_loaded(14));
        backdrop();
        dev().set_blend(c.blend);
        dev().draw_sprite(14, 0, 0);
        const std::vector<int> want = frame();
        dev().end_frame();

        int differ = 0, first = -1, compared = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (doubtful[i]) continue;
            ++compared;
            if (got[i] != want[i] && differ++ == 0) first = int(i);
        }
        EXPECT_GT(compared, kW * kH / 2);
        EXPECT_EQ(differ, 0) << "the first at (" << first % kW << ", " << first / kW << "): got " << std::hex
                             << (first < 0 ? 0 : got[size_t(first)]) << ", want "
                             << (first < 0 ? 0 : want[size_t(first)]);
    }
}

// The cutting alone, with no renderer: where boxes stand against a 480 x 320
// window and its margins, and segments and triangles cut to a box.
TEST(FarDrawCutting, BoxesStandOffNearOrFar) {
    const DrawBox within = window_box(kW, kH, 1, 1, kReach);
    EXPECT_DOUBLE_EQ(within.x0, -kReach);
    EXPECT_DOUBLE_EQ(within.y1, kH + kReach);
    // At twice the scale the margin in logical pixels is half.
    const DrawBox scaled = window_box(kW, kH, 2, 2, kReach);
    EXPECT_DOUBLE_EQ(scaled.x0, -kReach / 2);
    EXPECT_DOUBLE_EQ(scaled.x1, kW + kReach / 2);

    const double nan = std::nan("");
    struct Case {
        const char* name;
        DrawBox extent;
        Reach want;
    };
    const Case cases[] = {
        {"inside", {10, 10, 50, 50}, Reach::kNear},
        {"grazing the left edge", {-30, 10, -1, 50}, Reach::kNear},
        {"left of the window", {-30, 10, -1.5, 50}, Reach::kOff},
        {"below the window", {10, kH + 1.5, 50, kH + 90}, Reach::kOff},
        {"past the margin but wholly off", {kW + 10, 0, 1e9, 10}, Reach::kOff},
        {"across the window and past the margin", {-1e9, 10, 1e9, 50}, Reach::kFar},
        {"just within the margin", {-kReach, -kReach, kW + kReach, kH + kReach}, Reach::kNear},
        {"inverted", {50, 10, 10, 50}, Reach::kOff},
        {"not a number", {nan, 10, 50, 50}, Reach::kOff},
    };
    for (const Case& c : cases) EXPECT_EQ(reach(c.extent, within, kW, kH), c.want) << c.name;
}

TEST(FarDrawCutting, SegmentsAreCutToTheBox) {
    const DrawBox box{0, 0, 100, 100};
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool kept;
        double cx1, cy1, cx2, cy2;  // the cut ends, when kept
    };
    const Case cases[] = {
        {"inside", 10, 20, 30, 40, true, 10, 20, 30, 40},
        {"across both sides", -100, 50, 300, 50, true, 0, 50, 100, 50},
        {"out through the top", 50, 50, 50, -1e12, true, 50, 50, 50, 0},
        {"in at a corner", -50, -50, 50, 50, true, 0, 0, 50, 50},
        {"a point inside", 5, 5, 5, 5, true, 5, 5, 5, 5},
        {"beside the box", 150, -10, 150, 200, false, 0, 0, 0, 0},
        {"past a corner", 150, 0, 250, 100, false, 0, 0, 0, 0},
        {"slanting by a corner", 120, -10, 210, 80, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(clip_segment(box, x1, y1, x2, y2), c.kept);
        if (!c.kept) continue;
        EXPECT_NEAR(x1, c.cx1, 1e-9);
        EXPECT_NEAR(y1, c.cy1, 1e-9);
        EXPECT_NEAR(x2, c.cx2, 1e-9);
        EXPECT_NEAR(y2, c.cy2, 1e-9);
    }
}

// Triangles whose texture point is (x, y) / 150 and whose red is 255 x / 150:
// what is left of each lies within the box, covers the area of the triangle
// inside it, and carries the texture point and colour of where it stands.
TEST(FarDrawCutting, TrianglesAreCutToTheBox) {
    const DrawBox box{0, 0, 100, 100};
    auto vertex = [](double x, double y) {
        return SDL_Vertex{SDL_FPoint{float(x), float(y)},
                          SDL_Color{Uint8(std::lround(std::clamp(255 * x / 150, 0.0, 255.0))), 0, 0, 255},
                          SDL_FPoint{float(x / 150), float(y / 150)}};
    };
    struct Case {
        const char* name;
        double ax, ay, bx, by, cx, cy;
        double area;  // of the triangle within the box
    };
    const Case cases[] = {
        {"inside", 10, 10, 90, 10, 10, 90, 3200},
        {"a corner cut off", 0, 0, 150, 0, 0, 150, 10000 - 1250},
        {"covering the box", -1e6, -1e6, 3e6, -1e6, -1e6, 3e6, 10000},
        {"wholly right of it", 200, 0, 300, 0, 200, 100, 0},
        {"round it but missing it", 250, -40, -40, 250, 300, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Vertex> out;
        clip_triangle(box, vertex(c.ax, c.ay), vertex(c.bx, c.by), vertex(c.cx, c.cy), out);
        ASSERT_EQ(out.size() % 3, 0u);
        if (c.area == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        double area = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            const SDL_FPoint p = out[i].position, q = out[i + 1].position, r = out[i + 2].position;
            area += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        EXPECT_NEAR(area, c.area, 0.5);
        if (c.ax < -1e5) continue;  // texture points far outside 0..1 lose float precision
        for (const SDL_Vertex& v : out) {
            EXPECT_GE(v.position.x, -1e-3);
            EXPECT_LE(v.position.x, 100 + 1e-3);
            EXPECT_GE(v.position.y, -1e-3);
            EXPECT_LE(v.position.y, 100 + 1e-3);
            EXPECT_NEAR(v.tex_coord.x, v.position.x / 150, 1e-5);
            EXPECT_NEAR(v.tex_coord.y, v.position.y / 150, 1e-5);
            EXPECT_NEAR(v.color.r, 255 * v.position.x / 150, 1);
        }
    }
}

// Runs along one axis of 480 pixels, as SDL's stretch draws them: each
// pixel of the window whose centre lies on the picture is drawn once, by a
// run on the window, with a texel within half a pixel of its centre; no
// other pixel is drawn. Among the cases, placements where one run of every
// texel would drift past that.
TEST(FarDrawCutting, TexelRunsPutOnEachPixelTheTexelUnderIt) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double at, size;
        int count;
        bool drawn;
    };
    const Case cases[] = {
        {"unscaled, from far left", -5000, 1, 8192, true},
        {"shrunk", -1000.7, 0.37, 8192, true},
        {"5.3 pixels a texel, past both edges", -1000.25, 5.3, 480, true},
        {"drifting over one run", -47290, 52012 / 480.0, 480, true},
        {"drifting over one run, another", -67528.166886, 30.391914, 8192, true},
        {"333 pixels a texel", -79811, 333, 480, true},
        {"texels longer than the window", -480333, 2000, 480, true},
        {"a hundred thousand pixels a texel", -3.2e6, 1e5, 64, true},
        {"the picture's start inside", 100.4, 41.3, 64, true},
        {"the picture's end inside", 380.6 - 64 * 41.3, 41.3, 64, true},
        {"one texel over the window", -100, 1000, 1, true},
        {"right of the window", 500, 3, 10, false},
        {"ending on a pixel's centre", -29.5, 3, 10, false},
        {"not a number", nan, 3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TexelRun> runs = texel_runs(c.at, c.size, c.count, kW, false);
        EXPECT_EQ(!runs.empty(), c.drawn);
        std::vector<int> shown(kW, -1);
        for (const TexelRun& r : runs) {
            ASSERT_GE(r.pixel, 0);
            ASSERT_LE(r.pixel + r.pixels, kW);
            ASSERT_GE(r.texel, 0);
            ASSERT_LE(r.texel + r.texels, c.count);
            for (int j = 0; j < r.pixels; ++j) {
                ASSERT_EQ(shown[size_t(r.pixel + j)], -1) << "pixel " << r.pixel + j << " drawn twice";
                shown[size_t(r.pixel + j)] = r.texel + stretched_texel(r.texels, r.pixels, j);
            }
        }
        for (int p = 0; p < kW; ++p) {
            const double centre = (p + 0.5 - c.at) / c.size;
            const bool on = centre >= 0 && centre < c.count;
            ASSERT_EQ(shown[size_t(p)] >= 0, on) << "pixel " << p;
            if (!on) continue;
            EXPECT_GE(shown[size_t(p)], std::floor((p - c.at) / c.size)) << "pixel " << p;
            EXPECT_LE(shown[size_t(p)], std::floor((p + 1 - c.at) / c.size)) << "pixel " << p;
        }
    }
}

// The smooth filter's run holds every texel the filter reads for the
// window, its ends on its texels' edges rounded; texels longer than the
// reach get none, their ramps being the device's own to draw.
TEST(FarDrawCutting, SmoothRunsHoldTheTexelsTheFilterReads) {
    struct Case {
        const char* name;
        double at, size;
        int count;
    };
    const Case cases[] = {
        {"shrunk", -1000.7, 0.37, 8192},
        {"5.3 pixels a texel", -1000.25, 5.3, 480},
        {"400 pixels a texel", -80000.5, 400, 480},
        {"the picture's start inside", 100.4, 41.3, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TexelRun> runs = texel_runs(c.at, c.size, c.count, kW, true);
        ASSERT_EQ(runs.size(), 1u);
        const TexelRun& r = runs[0];
        EXPECT_NEAR(r.pixel, c.at + r.texel * c.size, 0.5);
        EXPECT_NEAR(r.pixel + r.pixels, c.at + (r.texel + r.texels) * c.size, 0.5);
        for (int p = 0; p < kW; ++p) {
            const double u = (p + 0.5 - c.at) / c.size;
            if (u < 0 || u >= c.count) continue;
            const int left = std::clamp(int(std::floor(u - 0.5)), 0, c.count - 1);
            const int right = std::min(left + 1, c.count - 1);
            EXPECT_LE(r.texel, left) << "pixel " << p;
            EXPECT_GT(r.texel + r.texels, right) << "pixel " << p;
        }
    }
    EXPECT_TRUE(texel_runs(-80000.5, kReach + 1, 480, kW, true).empty());
}

// Sampling a 3 x 2 picture: the texel under each pixel's centre through an
// unturned and a turned map, the smooth blend between texel centres with
// the picture's edges held, nothing off the picture, and the part of the
// picture that a box of pixels reads.
TEST(FarDrawCutting, SampledPixelsTakeTheTexelsUnderThem) {
    const std::uint8_t picture[] = {
        10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255,  // top row
        40, 0, 0, 255, 50, 0, 0, 128, 60, 0, 0, 0,    // bottom row
    };
    const SDL_Rect whole{0, 0, 3, 2};
    auto red = [](const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
        return int(rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]);
    };

    // Two pixels a texel, one pixel in from the window's corner.
    const TexelMap doubled{-0.5, 0.5, 0, -0.5, 0, 0.5};
    const PixelBox box{0, 0, 8, 6};
    const std::vector<std::uint8_t> nearest = sample_texels(doubled, box, 3, 2, false, whole, picture);
    EXPECT_EQ(red(nearest, 8, 1, 1), 10);
    EXPECT_EQ(red(nearest, 8, 2, 1), 10);
    EXPECT_EQ(red(nearest, 8, 3, 1), 20);
    EXPECT_EQ(red(nearest, 8, 5, 4), 60);
    EXPECT_EQ(nearest[(4 * 8 + 3) * 4 + 3], 128) << "a texel's alpha comes with it";
    EXPECT_EQ(nearest[(0 * 8 + 0) * 4 + 3], 0) << "off the picture";
    EXPECT_EQ(nearest[(1 * 8 + 7) * 4 + 3], 0) << "off the picture";

    // A quarter turn: texel point (u, v) = (y, 3 - x) one to one.
    const TexelMap quarter{0, 0, 1, 3, -1, 0};
    const std::vector<std::uint8_t> turned =
        sample_texels(quarter, PixelBox{0, 0, 3, 3}, 3, 2, false, whole, picture);
    EXPECT_EQ(red(turned, 3, 2, 0), 10);
    EXPECT_EQ(red(turned, 3, 1, 2), 60);
    EXPECT_EQ(turned[(0 * 3 + 0) * 4 + 3], 0) << "off the picture";

    // Pixel centres at texel points 1.0, 1.5 and 2.75 across, 0.5 down.
    const TexelMap steps{-0.25, 0.5, 0, 0, 0, 0};
    const std::vector<std::uint8_t> smooth =
        sample_texels(steps, PixelBox{2, 0, 7, 1}, 3, 2, true, whole, picture);
    EXPECT_EQ(red(smooth, 5, 0, 0), 15) << "halfway between the first two centres";
    EXPECT_EQ(red(smooth, 5, 1, 0), 20) << "on a centre";
    EXPECT_EQ(red(smooth, 5, 3, 0), 30) << "past the last centre, held";

    // What a box reads: the texels under it, with the smooth filter one more
    // each side, within the picture.
    const SDL_Rect read = texels_read(doubled, PixelBox{3, 1, 5, 3}, 3, 2, false);
    EXPECT_EQ(read.x, 1);
    EXPECT_EQ(read.w, 1);
    EXPECT_EQ(read.y, 0);
    EXPECT_EQ(read.h, 1);
    const SDL_Rect read_smooth = texels_read(doubled, PixelBox{3, 1, 5, 3}, 3, 2, true);
    EXPECT_EQ(read_smooth.x, 0);
    EXPECT_EQ(read_smooth.w, 3);
    EXPECT_EQ(read_smooth.y, 0);
    EXPECT_EQ(read_smooth.h, 2);
    EXPECT_EQ(texels_read(doubled, PixelBox{20, 20, 30, 30}, 3, 2, true).w, 0) << "wholly off the picture";
}

// SDL's copy at the renderer's scale multiplies a coordinate by the scale
// in floats and truncates it toward zero (measured on SDL 2.26's software
// renderer); a whole pixel of the output given as a window coordinate comes
// back to that pixel, also where the plain quotient falls a hair short.
TEST(FarDrawCutting, WholePixelsOfTheOutputComeBackWhole) {
    for (float scale : {1.0f, 1.5f, 1.875f, 1.4583333f, 2.3f, 3.1f}) {
        int short_of_it = 0;
        for (int pixel = -2000; pixel <= 4000; ++pixel) {
            ASSERT_EQ(int(logical_pixel(pixel, scale) * scale), pixel) << "scale " << scale;
            short_of_it += int(float(pixel / double(scale)) * scale) != pixel;
        }
        if (scale == 1.875f) {
            EXPECT_GT(short_of_it, 0) << "the plain quotient would do";
        }
    }
}

}  // namespace
}  // namespace sdltest
