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

}  // namespace
}  // namespace sdltest
