// The background, the opacity convention and the shadowed text.
#include "tests/support/fake_device.h"
#include "game/game.h"

namespace {

// Runs the background and text drawing against a fake device, which records the drawing calls and
// can be fed scripted random numbers and a clock. Each test sets the shared state in g, makes one
// call, then compares both the recorded calls and what the call left in g. An opacity of 0 in g
// means the normal one and reaches the device as -0.85. Where several cases share a test, the
// recorded calls are cleared before their number is checked.
class BackgroundTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        size_global_arrays();
        setup_platform();
    }
};

TEST_F(BackgroundTest, ChoiceNeverRepeatsTheColourIndex) {
    // The first and last colours are equal, so the rule is about the index: going from 0 to 6 is
    // allowed though the colour stays the same.
    const EngineInt colours[7] = {0x000080, 0x008000, 0x800000, 0x004080, 0x808000, 0x800040, 0x000080};
    for (int n = 0; n < 7; ++n) {
        g.background_colour_index = n;
        // The same index is drawn twice and refused, then the next is taken.
        const int next = (n + 3) % 7;
        // The last draw picks the sprite as an offset from 6, so 14 gives 20. An empty queue
        // afterwards proves that exactly four draws were made, colour first.
        dev.random_queue = {n, n, next, 14};
        choose_background();
        EXPECT_EQ(g.background_colour_index, next);
        EXPECT_EQ(g.background_colour, colours[next]);
        EXPECT_EQ(g.background_sprite, 20);
        EXPECT_TRUE(dev.random_queue.empty());
    }
    for (int i = 0; i < 200; ++i) {
        const double before = g.background_colour_index;
        choose_background();
        EXPECT_NE(g.background_colour_index, before);
        EXPECT_GE(g.background_sprite, 6);
        EXPECT_LE(g.background_sprite, 20);
    }
}

TEST_F(BackgroundTest, DrawsTheFillOpaqueAndSevenFaintCopies) {
    g.background_colour = 0x808000;
    g.background_sprite = 9;
    // The scroll moves before the copies are placed: 9.75 + 0.25 = 10 is the y they are drawn at.
    g.background_y = 9.75;
    dev.clock_ms = 45 * 90;  // sway at its right end: sin 90 = 1
    draw_background();

    const auto fills = dev.of("fill_rect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].x, 0);
    EXPECT_EQ(fills[0].y, 0);
    EXPECT_EQ(fills[0].w, 480);
    EXPECT_EQ(fills[0].h, 320);
    EXPECT_EQ(fills[0].colour, 0x808000);
    EXPECT_EQ(fills[0].blend, 0);

    EXPECT_DOUBLE_EQ(g.background_sway, 80);
    EXPECT_EQ(g.background_y, 10);
    // Copies sit 481 across and 321 down from the main one, a pixel more than the screen: 80 - 481
    // = -401 and 10 - 321 = -311. The order counts, as calls are compared by index.
    const int places[7][2] = {{80, 10}, {-401, 10}, {561, 10}, {-401, -311}, {-401, 331}, {80, -311}, {561, -311}};
    const auto sprites = dev.of("sprite");
    ASSERT_EQ(sprites.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sprites[i].slot, 9);
        EXPECT_EQ(sprites[i].x, places[i][0]) << i;
        EXPECT_EQ(sprites[i].y, places[i][1]) << i;
        EXPECT_EQ(sprites[i].blend, -0.1);
    }
    // The faint opacity stays set afterwards, so whatever is drawn next must set its own.
    EXPECT_EQ(g.text_alpha, -0.1);
    EXPECT_EQ(g.draw_alpha, -0.1);
}

TEST_F(BackgroundTest, SwayTruncatesTowardZero) {
    dev.clock_ms = 45 * 200;  // sin 200 x 80 = -27.36...: -27, not -28
    draw_background();
    EXPECT_EQ(dev.of("sprite")[0].x, -27);
}

TEST_F(BackgroundTest, ScrollDriftsOnMenusAndFollowsTheLevelInPlay) {
    struct Case {
        double started, level, y_before, y_after;
    };
    // In play the step is level / 200, so level 10 gives 0.05; otherwise it is 0.25 whatever the
    // level. The limit is tested after the step: 320 + 0.25 is past 320 and becomes 0.
    const Case cases[] = {
        {0, 50, 0, 0.25},     // menus and before the first press: a steady drift
        {1, 50, 0, 0.25},     // in play at level 50: the same
        {1, 10, 100, 100.05}, // level 10: slower
        {1, 0, 100, 100},     // level 0: only the sway
        {0, 0, 319.75, 320},  // equal to the height: stays for this frame
        {0, 0, 320, 0},       // above it: back to the top
    };
    for (const Case& c : cases) {
        game_state().started = c.started;
        game_state().level = c.level;
        g.background_y = c.y_before;
        draw_background();
        EXPECT_DOUBLE_EQ(g.background_y, c.y_after) << c.started << " " << c.level << " " << c.y_before;
    }
}

TEST_F(BackgroundTest, ShadowRuleAndTheOpacitySentForText) {
    struct Case {
        double alpha;
        bool shadow;
        double sent;
    };
    const Case cases[] = {{-0.9, true, -0.9}, {0, true, -0.85}, {-0.5, false, -0.5}, {-0.1, false, -0.1}};
    for (const Case& c : cases) {
        dev.clear_calls();
        g.text_alpha = c.alpha;
        // A value no case uses, so the check below shows that the call leaves draw_alpha alone.
        g.draw_alpha = -0.7;
        draw_shadowed_text("HELLO", 10.9, 20.2);
        const auto texts = dev.of("text");
        ASSERT_EQ(texts.size(), c.shadow ? 2u : 1u) << c.alpha;
        if (c.shadow) {
            // The shadow lies 3 pixels right and down, truncated after the sum: 10.9 + 3 = 13.9
            // gives 13. It is drawn first so that the text covers it.
            EXPECT_EQ(texts[0].x, 13);
            EXPECT_EQ(texts[0].y, 23);
            EXPECT_EQ(texts[0].blend, -0.3);
        }
        EXPECT_EQ(texts.back().x, 10);
        EXPECT_EQ(texts.back().y, 20);
        EXPECT_EQ(texts.back().blend, c.sent);
        EXPECT_EQ(dev.blend, c.sent);  // left at the text's opacity
        EXPECT_EQ(g.text_alpha, c.alpha);
        EXPECT_EQ(g.draw_alpha, -0.7);
    }
}

TEST_F(BackgroundTest, RequestedZeroNeverReachesTheEngine) {
    g.text_alpha = 0;
    apply_alpha();
    // Only the value sent is replaced; g keeps the requested 0.
    EXPECT_EQ(g.draw_alpha, 0);
    EXPECT_EQ(dev.blend, -0.85);
    g.text_alpha = -0.4;
    apply_alpha();
    EXPECT_EQ(g.draw_alpha, -0.4);
    EXPECT_EQ(dev.blend, -0.4);

    struct Case {
        double shadow, alpha;
        size_t texts;
        double sent;
    };
    // A shadow needs both the flag and a strong enough opacity: the third case asks for one at
    // -0.5 and still gets a single text.
    const Case cases[] = {{1, 0, 2, -0.85}, {0, 0, 1, -0.85}, {1, -0.5, 1, -0.5}, {1, -0.9, 2, -0.9}};
    for (const Case& c : cases) {
        dev.clear_calls();
        draw_text_at_alpha("X", 5, 6, c.shadow, c.alpha);
        const auto texts = dev.of("text");
        ASSERT_EQ(texts.size(), c.texts);
        EXPECT_EQ(texts.back().blend, c.sent);
        EXPECT_EQ(g.text_alpha, c.alpha);
        EXPECT_EQ(g.draw_alpha, c.alpha);
    }
    // Looks at each recorded blend, so a zero that was sent and then replaced is caught too.
    for (const auto& b : dev.blends_set) EXPECT_NE(b.value, 0);
}

}  // namespace
