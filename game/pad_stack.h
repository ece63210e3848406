// The pad-stack box: the catch area shared by the gems and the power-ups.
// It is as high as the whole stack (pads x 15), so with six pads it reaches
// five pixels above the top of the drawn stack.
#pragma once

#include "game/globals.h"

struct PadStackBox {
    EngineInt x, y, w, h;
};

inline PadStackBox pad_stack_box() {
    const GameState& gs = game_state();
    return PadStackBox{eng_int(gs.pad_x - gs.pad_size * gs.pad_unit_width * 0.5),
                       eng_int(gs.pad_y - gs.pads * gs.pad_height * 1.5), eng_int(gs.pad_size * gs.pad_unit_width),
                       eng_int(gs.pads * gs.pad_height * 1.5)};
}

// 1 when the box at (x, y) of w x h (each truncated) touches the pad stack.
inline int touches_pad_stack(double x, double y, double w, double h) {
    const PadStackBox b = pad_stack_box();
    return eng_boxes_overlap(eng_int(x), eng_int(y), eng_int(w), eng_int(h), b.x, b.y, b.w, b.h);
}
