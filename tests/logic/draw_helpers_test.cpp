// The drawing helpers: outlines, the panel, discs, rings, gauges and the
// spare text list.
#include <cmath>

#include "game/game.h"
#include "tests/support/fake_device.h"

namespace {

// Checks the drawing helpers through the calls a fake device records, and the spare list through
// the state it keeps in g. Outlines arrive as lines, whose w and h hold the end point rather than
// a size, while discs and rings arrive as fans of vertices. Positions of lines are whole pixels,
// but vertices keep their fractions, so the two need different tolerances. Tests that draw several
// cases clear the recorded calls in between, because they count calls and index them in drawing
// order.
class DrawHelpersTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
    }
    // The angle in degrees (0..360) of a point seen from the centre.
    static double angle_of(double x, double y, double cx, double cy) {
        // Screen y grows downward, so this angle runs clockwise from the right: a point straight
        // below the centre is at 90.
        double a = std::atan2(y - cy, x - cx) * 180 / M_PI;
        // The small margin keeps a rounding error such as -1e-14 at 0 instead of turning it into
        // almost 360.
        if (a < -0.001) a += 360;
        // Rounding to thousandths lets callers compare with whole degrees exactly.
        return std::round(a * 1000) / 1000;
    }
};

TEST_F(DrawHelpersTest, BoxOutlineTruncatesEachEndAfterItsSum) {
    // Truncating the parts before adding would put the right edge at 1 + 1 = 2 and the bottom at 2
    // + 0 = 2, not at 3.
    draw_box_outline(1.6, 2.6, 1.6, 0.5, 0x123456);
    const auto lines = dev.of("line");
    ASSERT_EQ(lines.size(), 4u);
    // x + w = 3.2 -> 3, y + h = 3.1 -> 3; x and y alone: 1 and 2.
    const int expected[4][4] = {{1, 2, 3, 2}, {1, 3, 3, 3}, {1, 2, 1, 3}, {3, 2, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].x, expected[i][0]) << i;
        EXPECT_EQ(lines[i].y, expected[i][1]) << i;
        EXPECT_EQ(lines[i].w, expected[i][2]) << i;
        EXPECT_EQ(lines[i].h, expected[i][3]) << i;
        EXPECT_EQ(lines[i].colour, 0x123456);
    }

    dev.clear_calls();
    // With no size, all the edges shrink to the corner itself.
    draw_box_outline(7, 8, 0, 0, 0);
    for (const auto& l : dev.of("line")) {
        EXPECT_EQ(l.x, 7);
        EXPECT_EQ(l.w, 7);
        EXPECT_EQ(l.y, 8);
        EXPECT_EQ(l.h, 8);
    }
}

TEST_F(DrawHelpersTest, PanelFillsAtItsOpacityAndOutlinesAtTheNormalOne) {
    struct Case {
        double opacity, fill_blend;
    };
    // An opacity of 0 stands for the normal one, so that fill is sent at -0.85; other values pass
    // unchanged.
    for (const Case c : {Case{0, -0.85}, Case{-0.15, -0.15}, Case{-0.6, -0.6}}) {
        dev.clear_calls();
        draw_panel(90, 150, 302, 165, c.opacity);
        const auto fills = dev.of("fill_rect");
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].x, 90);
        EXPECT_EQ(fills[0].y, 150);
        EXPECT_EQ(fills[0].w, 302);
        EXPECT_EQ(fills[0].h, 165);
        EXPECT_EQ(fills[0].colour, 0xFFFFFF);
        EXPECT_EQ(fills[0].blend, c.fill_blend);
        const auto lines = dev.of("line");
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& l : lines) {
            EXPECT_EQ(l.colour, 0);
            EXPECT_EQ(l.blend, -0.85);
        }
        EXPECT_EQ(lines[3].x, 392);  // the right edge just outside the fill
        EXPECT_EQ(lines[1].y, 315);
        // The panel resets the shared opacity to normal, so a caller with its own opacity must set
        // it again.
        EXPECT_EQ(g.text_alpha, 0);
        EXPECT_EQ(g.draw_alpha, 0);
    }
}

TEST_F(DrawHelpersTest, AngledLineIsTwoPixelsThickAndPointsUpAtZero) {
    struct Case {
        double angle;
        int end_x, end_y;
    };
    // Angles run clockwise from straight up, so the end is x + sin * length, y - cos * length: 90
    // degrees gives 110, 100. This zero is a quarter turn away from that of angle_of.
    for (const Case c : {Case{0, 100, 90}, Case{90, 110, 100}, Case{180, 100, 110}}) {
        dev.clear_calls();
        draw_angled_line(100, 100, c.angle, 10, 0xABCDEF);
        const auto lines = dev.of("line");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].x, 100);
        EXPECT_EQ(lines[0].y, 100);
        EXPECT_EQ(lines[0].w, c.end_x) << c.angle;
        EXPECT_EQ(lines[0].h, c.end_y) << c.angle;
        // The thickness comes from a second line moved one pixel right and down.
        EXPECT_EQ(lines[1].x, 101);
        EXPECT_EQ(lines[1].y, 101);
        EXPECT_EQ(lines[1].w, c.end_x + 1);
        EXPECT_EQ(lines[1].h, c.end_y + 1);
        EXPECT_EQ(lines[1].colour, 0xABCDEF);
    }
}

// Each piece spans 10 degrees from g - 10 to g; together they must cover
// the whole circle once.
TEST_F(DrawHelpersTest, DiscRingAndCircleCoverTheWholeCircle) {
    const double cx = 200, cy = 150;
    draw_gradient_disc(0x0000FF, 0x00FF00, cx, cy, 40, -1);
    draw_ring(0x111111, 0x222222, cx, cy, 20, 50, 7);
    draw_circle_outline(0x333333, cx, cy, 30);
    const auto shapes = dev.of("shape");
    // 36 disc pieces, then 36 ring pieces; the circle outline is made of lines and adds none.
    ASSERT_EQ(shapes.size(), 72u);
    bool disc_covered[36] = {}, ring_covered[36] = {}, circle_covered[36] = {};
    for (int s = 0; s < 72; ++s) {
        const auto& v = shapes[s].vertices;
        const bool disc = s < 36;
        // A vertex takes five numbers: x, y, texture x, texture y and colour. A disc piece has
        // three vertices and a ring piece four.
        ASSERT_EQ(v.size(), disc ? 15u : 20u);
        EXPECT_EQ(shapes[s].slot, disc ? -1 : 7);
        EXPECT_EQ(shapes[s].frame_index, 0);  // a fan
        for (size_t k = 0; k < v.size(); k += 5) {
            EXPECT_EQ(v[k], v[k + 2]);  // texture point = screen point
            EXPECT_EQ(v[k + 1], v[k + 3]);
        }
        const double a0 = angle_of(v[0], v[1], cx, cy);
        const double a1 = angle_of(v[5], v[6], cx, cy);
        // Adding 360 before the remainder handles the piece across zero: 0 - 350 + 360 = 10.
        EXPECT_NEAR(std::fmod(a0 - a1 + 360, 360), 10, 1e-6);
        // Pieces are numbered by their leading edge. With 36 pieces for 36 places, filling every
        // place means none is drawn twice.
        const int piece = static_cast<int>(std::lround(a0 / 10)) % 36;
        (disc ? disc_covered : ring_covered)[piece] = true;
        if (disc) {
            EXPECT_EQ(v[4], 0x0000FF);
            EXPECT_EQ(v[9], 0x0000FF);
            // The centre is the third vertex and carries the second colour; the two rim vertices
            // carry the first.
            EXPECT_EQ(v[10], cx);
            EXPECT_EQ(v[11], cy);
            EXPECT_EQ(v[14], 0x00FF00);
            EXPECT_NEAR(std::hypot(v[0] - cx, v[1] - cy), 40, 1e-9);
        } else {
            EXPECT_NEAR(std::hypot(v[0] - cx, v[1] - cy), 20, 1e-9);
            EXPECT_NEAR(std::hypot(v[10] - cx, v[11] - cy), 50, 1e-9);
            // The outer corners come in the reverse order of the inner ones, so the fan's outline
            // goes round the piece without crossing itself.
            EXPECT_NEAR(angle_of(v[10], v[11], cx, cy), a1, 1e-6);
            EXPECT_NEAR(angle_of(v[15], v[16], cx, cy), a0, 1e-6);
            EXPECT_EQ(v[4], 0x111111);
            EXPECT_EQ(v[19], 0x222222);
        }
    }
    // The first piece lies between -10 and 0 degrees, the last between 340 and 350.
    EXPECT_EQ(angle_of(shapes[0].vertices[0], shapes[0].vertices[1], cx, cy), 0);
    EXPECT_EQ(angle_of(shapes[35].vertices[5], shapes[35].vertices[6], cx, cy), 340);

    const auto lines = dev.of("line");
    ASSERT_EQ(lines.size(), 36u);
    for (const auto& l : lines) {
        EXPECT_EQ(l.colour, 0x333333);
        // Whole pixels: each end within a pixel of the circle.
        EXPECT_NEAR(std::hypot(l.x - cx, l.y - cy), 30, 1.5);
        const double a = angle_of(l.x - cx + 0.5 * 0 + cx, l.y, cx, cy);
        // Rounding to the nearest ten degrees absorbs the whole-pixel error: at radius 30 a step
        // is about 5.2 pixels, and an end is at most 1.5 off the circle.
        circle_covered[static_cast<int>(std::lround(a / 10)) % 36] = true;
    }
    EXPECT_EQ(lines[0].x, 230);
    EXPECT_EQ(lines[0].y, 150);
    for (int i = 0; i < 36; ++i) {
        EXPECT_TRUE(disc_covered[i]) << i;
        EXPECT_TRUE(ring_covered[i]) << i;
        EXPECT_TRUE(circle_covered[i]) << i;
    }
}

TEST_F(DrawHelpersTest, SweepGaugeFadesTowardItsAngle) {
    draw_sweep_gauge(100, 100, 90, 50);
    const auto shapes = dev.of("shape");
    EXPECT_EQ(shapes.size(), 36u);
    for (const auto& s : shapes) {
        // Rim and centre share one colour, so the gauge's disc is flat.
        EXPECT_EQ(s.vertices[4], 0xE0E0E0);
        EXPECT_EQ(s.vertices[14], 0xE0E0E0);
    }
    const auto lines = dev.of("line");
    // One line marks zero, and the other 42 are 21 angled lines of two strokes each, from 20
    // degrees before the angle up to it.
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0].w, 100);  // straight up
    EXPECT_EQ(lines[0].h, 50);
    EXPECT_EQ(lines[0].colour, 0xC0C0C0);
    EXPECT_EQ(lines[1].colour, 0xE0E0E0);  // 20 degrees before the angle, lightest
    EXPECT_EQ(lines[2].colour, 0xE0E0E0);
    EXPECT_EQ(lines[41].colour, 0x9F9F9F);  // at the angle, darkest (159)
    EXPECT_EQ(lines[41].x, 100);
    EXPECT_EQ(lines[41].w, 150);  // angle 90: to the right
    EXPECT_EQ(lines[41].h, 100);
    // The second stroke of the last angled line, one pixel right and down of the first.
    EXPECT_EQ(lines[42].x, 101);
    EXPECT_EQ(lines[42].w, 151);
    EXPECT_EQ(lines[42].h, 101);
}

TEST_F(DrawHelpersTest, SpareListCountsFromOneAfterAClear) {
    add_spare_list_entry("A", 1);
    add_spare_list_entry("B", 2);
    // A value other than normal, so the checks below prove that clearing resets the opacity.
    g.text_alpha = -0.4;
    clear_spare_list();
    EXPECT_EQ(g.spare_list_count, 0);
    // Clearing also selects the font and sends the normal opacity, so it changes drawing state as
    // well as the count.
    EXPECT_EQ(dev.font, 6);
    EXPECT_EQ(dev.blend, -0.85);
    EXPECT_EQ(g.text_alpha, 0);
    EXPECT_EQ(g.draw_alpha, 0);
    add_spare_list_entry("LEVEL", 25);
    EXPECT_EQ(g.spare_list_count, 1);
    // The count goes up before the entry is stored, so the first entry after a clear lands at 1
    // and the count is also the index of the newest.
    EXPECT_EQ(g.spare_list.at(1).entry_text, "LEVEL");
    EXPECT_EQ(g.spare_list.at(1).entry_value, 25);
}

// Entries count from 1 in an array of 10: nine fit between two clears, and a
// tenth is an array fault that stops the game instead of writing elsewhere.
TEST_F(DrawHelpersTest, SpareListHoldsNineEntriesAndATenthStopsTheGame) {
    clear_spare_list();
    for (int i = 1; i <= 9; ++i) add_spare_list_entry("ROW " + std::to_string(i), i * 10);
    EXPECT_EQ(g.spare_list.at(9).entry_text, "ROW 9");
    EXPECT_EQ(g.spare_list.at(9).entry_value, 90);
    // Stays -1 unless the program ends, which tells an accepted entry apart from an end with any
    // other code.
    int exit_code = -1;
    try {
        add_spare_list_entry("ROW 10", 100);
    } catch (const ProgramEnded& end) {
        exit_code = end.exit_code;
    }
    EXPECT_NE(exit_code, -1) << "a tenth entry was accepted";
    EXPECT_NE(exit_code, 0);  // a fault, not a clean end
    // Slot 0 is skipped by the counting, so text here would mean the tenth entry had wrapped round
    // to the start.
    EXPECT_EQ(g.spare_list.at(0).entry_text, "");
}

}  // namespace
