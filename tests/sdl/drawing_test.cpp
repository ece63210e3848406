// Drawing on the real renderer, read back from the frame before it is shown:
// the blend convention, frames of a sheet turned and zoomed, shape fans with
// blended vertex colours, and font text.
#include "sdl_fixture.h"

namespace sdltest {
namespace {

constexpr int kGrey = bgr(100, 100, 100);
constexpr int kRed = bgr(200, 0, 0);

class DrawingTest : public DeviceTest {
protected:
    // An opaque grey backdrop over the whole frame.
    void backdrop() {
        dev().set_blend(0);
        dev().fill_rect(0, 0, 480, 320, kGrey);
    }
};

// A 40 x 8 strip of five 8 x 8 red blocks whose alpha is 255, 128, 13 (just
// above 0.05), 12 (just below) and 0, drawn over grey at each blend value.
TEST_F(DrawingTest, SpriteBlendFollowsTheConvention) {
    write_bytes("strip.png", png_bytes(40, 8, [](int x, int) {
                    const std::uint8_t alpha[5] = {255, 128, 13, 12, 0};
                    return Rgba{200, 0, 0, alpha[x / 8]};
                }));
    dev().load_sprite("strip.png", 1);
    ASSERT_TRUE(dev().sprite_loaded(1));

    struct Case {
        double blend;
        int red[5], green[5];
    };
    const Case cases[] = {
        {0, {200, 200, 200, 100, 100}, {0, 0, 0, 100, 100}},          // opaque; faint pixels skipped
        {-0.5, {150, 125, 103, 102, 100}, {50, 75, 97, 98, 100}},     // normal at half opacity
        {-3, {200, 150, 105, 105, 100}, {0, 50, 95, 95, 100}},        // normal, opacity capped at 1
        {0.5, {200, 150, 105, 105, 100}, {100, 100, 100, 100, 100}},  // additive at half
        {2, {255, 200, 110, 109, 100}, {100, 100, 100, 100, 100}},    // additive, capped at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << c.blend);
        backdrop();
        dev().set_blend(c.blend);
        dev().draw_sprite(1, 100, 100);
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(rgb_near(104 + 8 * k, 104, bgr(c.red[k], c.green[k], c.green[k]))) << "block " << k;
        EXPECT_TRUE(rgb_near(150, 104, kGrey)) << "nothing beside the sprite";
    }
}

TEST_F(DrawingTest, RectanglesAndLinesFollowTheConvention) {
    struct Case {
        double blend;
        int want;
    };
    const Case cases[] = {
        {0, kRed},    {-0.5, bgr(150, 50, 50)},  {0.5, bgr(200, 100, 100)},
        {-1.5, kRed}, {1.5, bgr(255, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "blend " << c.blend);
        backdrop();
        dev().set_blend(c.blend);
        dev().fill_rect(10, 10, 20, 20, kRed);
        dev().draw_line(50, 15, 90, 15, kRed);
        EXPECT_TRUE(rgb_near(20, 20, c.want));
        EXPECT_TRUE(rgb_near(70, 15, c.want));
        EXPECT_TRUE(rgb_near(70, 17, kGrey));
        EXPECT_TRUE(rgb_near(35, 20, kGrey));
    }
}

// The frame end shows the frame, clears the next to black and puts the blend
// back to opaque.
TEST_F(DrawingTest, EndFrameClearsAndResetsToOpaque) {
    write_bytes("half.png", solid_png(8, 8, Rgba{200, 0, 0, 128}));
    dev().load_sprite("half.png", 2);
    backdrop();
    dev().set_blend(-0.3);
    dev().end_frame();
    EXPECT_TRUE(rgb_near(300, 300, 0, 0));
    dev().fill_rect(0, 0, 50, 50, kGrey);  // opaque again: exactly grey
    dev().draw_sprite(2, 10, 10);          // half alpha drawn at full strength
    EXPECT_TRUE(rgb_near(40, 40, kGrey, 0));
    EXPECT_TRUE(rgb_near(14, 14, kRed));
}

// Frame 1 of a two-frame sheet carries a red mark at the right of its cell;
// turning counter-clockwise moves it up, and the zoom acts about the cell's
// centre (216, 116) for a cell placed at (200, 100).
TEST_F(DrawingTest, RotatedFrameTurnsCounterClockwiseAboutItsCentre) {
    write_bytes("sheet.png", png_bytes(64, 32, [](int x, int y) {
                    if (x < 32) return Rgba{0, 255, 0, 255};  // frame 0: all green
                    const int fx = x - 32;
                    if (fx >= 24 && y >= 12 && y < 20) return Rgba{255, 0, 0, 255};
                    return Rgba{0, 0, 0, 0};
                }));
    dev().load_sprite_sheet("sheet.png", 3, 32, 32);
    ASSERT_TRUE(dev().sprite_loaded(3));
    struct Case {
        double angle, zoom;
        int mark_x, mark_y;  // inside the turned mark
        int away_x, away_y;  // where the unturned mark would be
    };
    const Case cases[] = {
        {0, 1, 228, 116, 216, 104},   {90, 1, 216, 104, 228, 116},  {180, 1, 204, 116, 228, 116},
        {-90, 1, 216, 128, 216, 104}, {270, 1, 216, 128, 216, 104}, {90, 2, 216, 92, 216, 106},
        {0, 0.5, 222, 116, 228, 116},
    };
    const int red = bgr(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " zoom " << c.zoom);
        backdrop();
        dev().draw_sprite_frame_rotated(3, 1, 200, 100, c.angle, c.zoom);
        EXPECT_TRUE(rgb_near(c.mark_x, c.mark_y, red));
        EXPECT_TRUE(rgb_near(c.away_x, c.away_y, kGrey));
        EXPECT_TRUE(rgb_near(216, 116, kGrey)) << "frame 0 drawn instead of frame 1";
    }
    // Frame 0 unturned, and a frame past the sheet's end draws nothing.
    backdrop();
    dev().draw_sprite_frame(3, 0, 10, 10);
    dev().draw_sprite_frame(3, 2, 100, 10);
    EXPECT_TRUE(rgb_near(25, 25, bgr(0, 255, 0)));
    EXPECT_TRUE(rgb_near(115, 25, kGrey));
}

TEST_F(DrawingTest, ShapeFanBlendsVertexColours) {
    backdrop();
    dev().begin_shape(-1, 0);
    dev().add_shape_vertex(100, 100, 0, 0, bgr(255, 0, 0));
    dev().add_shape_vertex(200, 100, 0, 0, bgr(0, 255, 0));
    dev().add_shape_vertex(150, 200, 0, 0, bgr(0, 0, 255));
    dev().draw_shape();
    EXPECT_TRUE(rgb_near(150, 133, bgr(85, 85, 85), 10));   // the centroid: an even mix
    EXPECT_TRUE(rgb_near(150, 101, bgr(127, 127, 3), 10));  // half way along red to green
    EXPECT_TRUE(rgb_near(103, 101, bgr(248, 5, 3), 12));
    EXPECT_TRUE(rgb_near(150, 196, bgr(3, 3, 248), 12));
    EXPECT_TRUE(rgb_near(110, 150, kGrey, 0));  // outside the triangle

    // Four vertices make a fan of two triangles covering the quad, at the
    // blend in force (normal, half opacity).
    dev().set_blend(-0.5);
    dev().begin_shape(-1, 0);
    for (auto [x, y] : {std::pair{300, 100}, {400, 100}, {400, 200}, {300, 200}})
        dev().add_shape_vertex(x, y, 0, 0, kRed);
    dev().draw_shape();
    EXPECT_TRUE(rgb_near(390, 110, bgr(150, 50, 50)));
    EXPECT_TRUE(rgb_near(310, 190, bgr(150, 50, 50)));

    // Textured from a sprite slot, u and v in the picture's pixels, the white
    // vertices leaving the texture's colour.
    write_bytes("blue.png", solid_png(16, 16, Rgba{0, 0, 255, 255}));
    dev().load_sprite("blue.png", 4);
    dev().set_blend(0);
    dev().begin_shape(4, 0);
    for (auto [x, y] : {std::pair{20, 220}, {80, 220}, {80, 280}, {20, 280}})
        dev().add_shape_vertex(x, y, (x - 20) / 4.0, (y - 220) / 4.0, 0xFFFFFF);
    dev().draw_shape();
    EXPECT_TRUE(rgb_near(50, 250, bgr(0, 0, 255)));

    // Fewer than three vertices draw nothing.
    dev().begin_shape(-1, 0);
    dev().add_shape_vertex(10, 10, 0, 0, kRed);
    dev().add_shape_vertex(60, 60, 0, 0, kRed);
    dev().draw_shape();
    EXPECT_TRUE(rgb_near(30, 30, kGrey, 0));
}

// A 96 x 128 font: 16 columns of 6 x 8 cells; "A" (65) is red, "B" (66) green.
TEST_F(DrawingTest, TextDrawsOneCellPerByteAdvancingByTheCellWidth) {
    write_bytes("font.png", png_bytes(96, 128, [](int x, int y) {
                    const int cell = (y / 8) * 16 + x / 6;
                    if (cell == 'A') return Rgba{255, 0, 0, 255};
                    if (cell == 'B') return Rgba{0, 255, 0, 255};
                    return Rgba{0, 0, 0, 0};
                }));
    dev().load_font("font.png", 5);
    int cw = 0, ch = 0;
    ASSERT_TRUE(dev().font_cell(5, cw, ch));
    EXPECT_EQ(cw, 6);
    EXPECT_EQ(ch, 8);
    backdrop();
    dev().select_font(5);
    dev().draw_text("ABA C", 10, 10);
    EXPECT_TRUE(rgb_near(12, 13, bgr(255, 0, 0)));
    EXPECT_TRUE(rgb_near(18, 13, bgr(0, 255, 0)));
    EXPECT_TRUE(rgb_near(24, 13, bgr(255, 0, 0)));
    EXPECT_TRUE(rgb_near(30, 13, kGrey)) << "a blank cell stays empty";
    EXPECT_TRUE(rgb_near(12, 19, kGrey)) << "the cell is 8 rows high";
    EXPECT_TRUE(rgb_near(10, 10, bgr(255, 0, 0)));  // drawn from the top-left corner

    // No wrapping: text running past the right edge leaves the next row alone.
    backdrop();
    dev().draw_text(std::string(100, 'A'), 400, 40);
    EXPECT_TRUE(rgb_near(477, 43, bgr(255, 0, 0)));
    EXPECT_TRUE(rgb_near(2, 43, kGrey));
    EXPECT_TRUE(rgb_near(2, 51, kGrey));
}

}  // namespace
}  // namespace sdltest
