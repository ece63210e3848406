// The hi-score page (help page 5) and the framed table panel it shows: ten
// entries in two columns, ranks 1 to 5 on the left and 6 to 10 on the right,
// each a name cell and a score cell. Everything on the page, the pager's
// title after it included, is drawn at half opacity, so nothing has a shadow.
//
// The RESET button reacts well to the right of its drawn box (up to x 424):
// a long-standing quirk we keep. The panel is drawn before the button is
// tested, so the frame of a reset still shows the old table.
#include <string>

#include "engine/engine.h"
#include "game/game.h"

namespace {

// Four lines in the panel's grey around one table cell.
void draw_cell(EngineInt left, EngineInt right, EngineInt top,
               EngineInt bottom) {
  eng_draw_line(left, top, right, top, 0x808080);
  eng_draw_line(left, bottom, right, bottom, 0x808080);
  eng_draw_line(left, top, left, bottom, 0x808080);
  eng_draw_line(right, top, right, bottom, 0x808080);
}

void draw_white_box(EngineInt left, EngineInt top, EngineInt right,
                    EngineInt bottom) {
  eng_draw_line(left, top, right, top, 0xFFFFFF);
  eng_draw_line(left, bottom, right, bottom, 0xFFFFFF);
  eng_draw_line(left, top, left, bottom, 0xFFFFFF);
  eng_draw_line(right, top, right, bottom, 0xFFFFFF);
}

// Name at name_x and score at name_x + 110 of one entry, each with its cell.
void draw_entry(const HiScoreEntry &entry, double name_x, EngineInt cell_left,
                double y) {
  const EngineInt top = eng_int(y), bottom = eng_int(y + 14);
  draw_shadowed_text(entry.player_name, name_x, y);
  draw_cell(cell_left, cell_left + 120, top, bottom);
  // Right-aligned in eight characters; a longer score is drawn whole.
  draw_shadowed_text(eng_format_fixed(8, 0, entry.score), name_x + 110, y);
  draw_cell(cell_left + 120, cell_left + 205, top, bottom);
}

bool uses_mouse(const std::string &platform_name) {
  return platform_name == "WIN32" || platform_name == "MACOSX";
}

} // namespace

void draw_hiscore_panel(double panel_index) {
  const double b = 60 * panel_index + 30;

  g.text_alpha = g.draw_alpha = -0.5;
  eng_set_blend(-0.5);

  const EngineInt t = eng_int(b + 1), u = eng_int(b + 79);
  eng_fill_rect(20, t, 440, 78, 0);
  draw_white_box(20, t, 460, u);

  if (panel_index == 0) {
    eng_select_font(3);
    if (g.online_enabled != 0 && active_settings().hiscore_type != 0)
      draw_shadowed_text("GLOBAL", 145, 110);
    else if (g.online_enabled != 0)
      draw_shadowed_text("LOCAL", 160, 110);
    else
      draw_shadowed_text("TOVALEN", 110, 110);
    eng_select_font(2);
    draw_shadowed_text("TOP TEN HI-SCORES", 27, 5);
  }

  eng_select_font(6);
  for (int e = 1; e <= 5; ++e) {
    const double y = b + 5 + (e - 1) * 14;
    draw_entry(g.hiscores.at(e), 30, 25, y);
    draw_entry(g.hiscores.at(e + 5), 255, 250, y);
  }
}

void draw_hiscores_page() {
  draw_hiscore_panel(1);

  const PointerState &p = pointer(0);
  const bool inside = p.x > 205 && p.x < 425 && p.y > 220 && p.y < 245;
  EngineInt colour = 0;
  if (inside) {
    if (p.left_down == 1) {
      colour = 0x404040;
    } else if (p.prev_left_down == 1) {
      colour = 0x202020;
      reset_hiscores();
    } else {
      colour = 0x101010;
    }
  }
  eng_fill_rect(205, 220, 70, 25, colour);
  draw_white_box(205, 220, 275, 245);

  eng_select_font(6);
  if (uses_mouse(platform_profile().platform_name))
    eng_draw_text("Click to deleted ALL hi-scores", 80, 200);
  else
    eng_draw_text("Tap to deleted ALL hi-scores", 85, 200);
  draw_shadowed_text("RESET", 212, 225);
}
