// Small drawing procedures over the engine's lines, rectangles and shapes.
// Each line end is truncated after its sum is formed (x + w as one value).
// Angles are degrees; with y pointing down a growing angle turns clockwise.
#include "engine/engine.h"
#include "game/game.h"

namespace {

void line(double x1, double y1, double x2, double y2, double colour) {
    eng_draw_line(eng_int(x1), eng_int(y1), eng_int(x2), eng_int(y2), eng_int(colour));
}

void vertex(double x, double y, double colour) { eng_add_shape_vertex(x, y, x, y, eng_int(colour)); }

}  // namespace

void draw_box_outline(double x, double y, double w, double h, double colour) {
    line(x, y, x + w, y, colour);
    line(x, y + h, x + w, y + h, colour);
    line(x, y, x, y + h, colour);
    line(x + w, y, x + w, y + h, colour);
}

void draw_panel(double x, double y, double w, double h, double opacity) {
    g.draw_alpha = g.text_alpha = opacity;
    eng_set_blend(opacity == 0 ? -0.85 : opacity);
    eng_fill_rect(eng_int(x), eng_int(y), eng_int(w), eng_int(h), 0xFFFFFF);
    g.draw_alpha = g.text_alpha = 0;
    eng_set_blend(-0.85);
    // The outline's right and bottom edges lie just outside the fill.
    draw_box_outline(x, y, w, h, 0);
}

void draw_angled_line(double x, double y, double angle, double length, double colour) {
    const double ex = x + length * eng_sin_deg(angle);
    const double ey = y - length * eng_cos_deg(angle);
    line(x, y, ex, ey, colour);
    line(x + 1, y + 1, ex + 1, ey + 1, colour);
}

void draw_gradient_disc(double rim_colour, double centre_colour, double cx, double cy, double radius,
                        double slot) {
    // 36 wedges, the first between -10 and 0 degrees, the last between 340
    // and 350: together the whole circle.
    for (double a = 0; a <= 359; a += 10) {
        eng_begin_shape(eng_int(slot), 0);
        vertex(cx + radius * eng_cos_deg(a), cy + radius * eng_sin_deg(a), rim_colour);
        vertex(cx + radius * eng_cos_deg(a - 10), cy + radius * eng_sin_deg(a - 10), rim_colour);
        vertex(cx, cy, centre_colour);
        eng_draw_shape();
    }
}

void draw_sweep_gauge(double cx, double cy, double angle, double radius) {
    static const int greys[21] = {224, 220, 217, 214, 211, 207, 204, 201, 198, 195, 191,
                                  188, 185, 182, 179, 175, 172, 169, 166, 163, 159};
    draw_gradient_disc(0xE0E0E0, 0xE0E0E0, cx, cy, radius, -1);
    line(cx, cy, cx, cy - radius, 0xC0C0C0);
    for (int k = 0; k <= 20; ++k) {
        const double a = angle - (20 - k);
        const double ex = cx + radius * eng_sin_deg(a);
        const double ey = cy - radius * eng_cos_deg(a);
        const double grey = greys[k] * 0x010101;
        line(cx, cy, ex, ey, grey);
        line(cx + 1, cy + 1, ex + 1, ey + 1, grey);
    }
}

void draw_ring(double colour_a, double colour_b, double cx, double cy, double radius_a, double radius_b,
               double slot) {
    for (double a = 0; a <= 350; a += 10) {
        eng_begin_shape(eng_int(slot), 0);
        vertex(cx + radius_a * eng_cos_deg(a), cy + radius_a * eng_sin_deg(a), colour_a);
        vertex(cx + radius_a * eng_cos_deg(a - 10), cy + radius_a * eng_sin_deg(a - 10), colour_a);
        vertex(cx + radius_b * eng_cos_deg(a - 10), cy + radius_b * eng_sin_deg(a - 10), colour_b);
        vertex(cx + radius_b * eng_cos_deg(a), cy + radius_b * eng_sin_deg(a), colour_b);
        eng_draw_shape();
    }
}

void draw_circle_outline(double colour, double cx, double cy, double radius) {
    for (double a = 0; a <= 350; a += 10)
        line(cx + radius * eng_cos_deg(a), cy + radius * eng_sin_deg(a), cx + radius * eng_cos_deg(a - 10),
             cy + radius * eng_sin_deg(a - 10), colour);
}

// The list holds at most 9 entries between two clears (entries count from 1
// in an array of 10); callers add no more.
void add_spare_list_entry(const std::string& text, double value) {
    g.spare_list_count += 1;
    SpareListEntry& e = g.spare_list.at(eng_int(g.spare_list_count));
    e.entry_text = text;
    e.entry_value = value;
}

void clear_spare_list() {
    eng_select_font(6);
    g.draw_alpha = g.text_alpha = 0;
    eng_set_blend(-0.85);
    g.spare_list_count = 0;
}

double empty_stub_a() { return 0; }
double empty_stub_b() { return 0; }
