// The gem grid at the top of the field and the order in which a row's gems
// are let go: random, but each gem tends to lie within three columns of the one
// before it, so the falling gems form a wandering line.
#include "game/game.h"

namespace {

constexpr EngineInt kColumns = 25;

// Draws per position before the order gives up on chance and takes the first
// eligible gem. A true random source fills a position within a few thousand
// draws at most; the cap only matters for a source that never comes round.
constexpr long kDrawCap = 100000;

bool eligible(EngineInt d) {
    Gem& gem = g.gems.at(d);
    return gem.state == 0 && gem.row_pos == game_state().release_row;
}

// The first gem of the row being released that is waiting and not yet in the
// order, or 0 when there is none.
EngineInt first_eligible_gem() {
    const EngineInt count = eng_int(game_state().gem_count);
    for (EngineInt d = 1; d <= count; ++d)
        if (eligible(d) && drop_order_contains(d) == 0) return d;
    return 0;
}

}  // namespace

void build_gem_grid() {
    GameState& gs = game_state();
    gs.gem_count = 0;
    for (EngineInt r = 1; r <= gs.release_row; ++r) {
        for (EngineInt c = 1; c <= kColumns; ++c) {
            const double angle = eng_random_int(360);
            const double spin = eng_random_int(4) - 2 + 0.4;
            const double colour = eng_random_int(eng_int(gs.release_row)) + 1;
            add_gem(c, r, 16, 16, colour, angle, spin);
        }
    }
    // The title screen's grid is only a backdrop: nothing is released from it.
    if (g.game_mode != MODE_TITLE) build_drop_order();
}

void add_gem(double column, double row, double width, double height, double colour, double angle,
             double spin) {
    GameState& gs = game_state();
    gs.gem_count = gs.gem_count + 1;
    Gem& gem = g.gems.at(eng_int(gs.gem_count));
    gem = Gem{};
    gem.row_pos = row;
    gem.column = column;
    gem.width = width;
    gem.height = height;
    gem.colour = colour;
    gem.angle = angle;
    gem.spin = spin;
    gem.state = 0;
    gem.sparkle_last_frame = 4;
}

void build_drop_order() {
    for (EngineInt p = 1; p <= kColumns; ++p) g.drop_order.at(p) = 0;
    for (EngineInt p = 1; p <= kColumns; ++p) {
        // The random search below ends only if the row still holds a waiting
        // gem that the order lacks; when none is left the order stays short
        // and the remaining places keep 0, which releases nothing.
        if (first_eligible_gem() == 0) break;
        EngineInt d = eng_int(pick_unordered_gem());
        long draws = 1;
        for (;;) {
            if (draws > kDrawCap) {
                d = first_eligible_gem();
                break;
            }
            if (!eligible(d)) {
                d = eng_int(pick_unordered_gem());
                ++draws;
                continue;
            }
            if (p == 1) break;
            // Prefer a neighbour of the previous gem; a far one only 1 time in 6.
            const double prev_column = g.gems.at(eng_int(g.drop_order.at(p - 1))).column;
            const double column = g.gems.at(d).column;
            if (prev_column - 4 < column && column < prev_column + 4) break;
            if (eng_random_int(5) == 1) break;
            d = eng_int(pick_unordered_gem());
            ++draws;
        }
        g.drop_order.at(p) = d;
    }
}

double drop_order_contains(double index) {
    for (EngineInt p = 1; p <= kColumns; ++p)
        if (g.drop_order.at(p) == index) return 1;
    return 0;
}

double pick_unordered_gem() {
    const EngineInt count = eng_int(game_state().gem_count);
    // With every index of the grid already in the order no draw could ever
    // succeed, and there is no gem to give. The order holds 25 entries, so
    // only a grid of at most 25 gems can be covered.
    if (count <= kColumns) {
        bool any = false;
        for (EngineInt d = 1; d <= count && !any; ++d) any = drop_order_contains(d) == 0;
        if (!any) return 0;
    }
    for (;;) {
        const double d = eng_random_int(count - 1) + 1;
        if (drop_order_contains(d) == 0) return d;
    }
}

void release_next_gem() {
    GameState& gs = game_state();
    if (gs.drop_index < kColumns) {
        gs.drop_index = gs.drop_index + 1;
        const EngineInt d = eng_int(g.drop_order.at(eng_int(gs.drop_index)));
        if (d >= 1) g.gems.at(d).state = 1;  // 0 only in an order left short
        return;
    }
    gs.drop_index = 0;
    gs.release_row = gs.release_row - 1;
    if (gs.release_row > 0) build_drop_order();
}
