// The hi-score name entry: the keyboard's hot cells and their edges, typing,
// delete, the cursor and the ten-letter limit, the slide-in, the two buttons
// with their fade, and the filing of the name with the finished game.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/logic/menus_fixture.h"

namespace {

class NameEntryTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // No screen of the game switches here; enter it as the others enter
        // their screens, with the shared countdown at 0 (the title screen's
        // new game left it at 100 for the LEVEL banner).
        g.game_mode = MODE_NAME_ENTRY;
        g.screen_timer = 0;
    }

    void clear_name() {
        for (int i = 0; i <= 11; ++i) g.name_letters.at(i) = " ";
        g.name_cursor = 1;
    }
    void set_name(const std::string& letters) {
        clear_name();
        for (size_t i = 0; i < letters.size(); ++i)
            g.name_letters.at(static_cast<EngineInt>(i) + 1) = letters.substr(i, 1);
        g.name_cursor = letters.size() < 10 ? letters.size() + 1 : 10;
    }
    // Cells 1 to 10 joined.
    std::string name() const {
        std::string s;
        for (int i = 1; i <= 10; ++i) s += g.name_letters.at(i);
        return s;
    }

    // The middle of a key's cell on the keyboard at rest: ' ' is the space
    // bar, '<' delete.
    static void key_centre(char key, double& x, double& y) {
        const std::string rows[4] = {"QWERTYUIOP", " ASDFGHJKL", "  ZXCVBNM", "  ______ <"};
        for (int r = 0; r < 4; ++r) {
            const size_t t = rows[r].find(key == ' ' ? '_' : key, r == 0 ? 0 : 1);
            if (t == std::string::npos) continue;
            x = r == 0 ? 47.0 * t + 23 : 47.0 * t;
            y = 180 + 40 * r;
            return;
        }
        ADD_FAILURE() << "no key " << key;
    }
    void type(const std::string& keys) {
        for (char k : keys) {
            double x = 0, y = 0;
            key_centre(k, x, y);
            click(x, y);
        }
    }

    int highlights(long frame) const {
        int n = 0;
        for (const FakeCall& c : dev.of("sprite", frame))
            if (c.slot == 33) ++n;
        return n;
    }
    const FakeCall* sprite_call(int slot, long frame) const {
        for (const FakeCall& c : dev.calls)
            if (c.frame == frame && c.op == "sprite" && c.slot == slot) return &c;
        return nullptr;
    }
    std::vector<FakeCall> lines(long frame) const { return dev.of("line", frame); }
    bool has_line(long frame, int x1, int y1, int x2, int y2, int colour) const {
        for (const FakeCall& c : dev.of("line", frame))
            if (c.x == x1 && c.y == y1 && c.w == x2 && c.h == y2 && c.colour == colour) return true;
        return false;
    }
};

// Every key's cell edges: bands are strict in y, columns are whole parts of
// x / 47 (row 0) and (x + 24) / 47 (rows 1 to 3). `typed` is "" for a cell
// without a key; hx, hy is where the pressed key's highlight goes.
struct KeyCellCase {
    const char* name;
    double x, y;
    const char* typed;
    int hx, hy;
};

const KeyCellCase kKeyCells[] = {
    {"Q at the left edge", 0, 180, "Q", 12, 163},
    {"Q at its right edge", 46.99, 180, "Q", 12, 163},
    {"W from x 47", 47, 180, "W", 59, 163},
    {"P, last of the top row", 469.99, 180, "P", 435, 163},
    {"right of P holds no key", 470, 180, "", 0, 0},
    {"top row band's top edge is not hot", 23, 163, "", 0, 0},
    {"just inside the top row band", 23, 163.01, "Q", 12, 163},
    {"just inside the top row band's bottom", 23, 197.99, "Q", 12, 163},
    {"top row band's bottom edge is not hot", 23, 198, "", 0, 0},
    {"gap between rows 0 and 1", 100, 200, "", 0, 0},
    {"left of A holds no key", 22.99, 220, "", 0, 0},
    {"A from x 23", 23, 220, "A", 35, 203},
    {"A just above row 1 band's edge", 23, 203.01, "A", 35, 203},
    {"row 1 band's top edge is not hot", 23, 203, "", 0, 0},
    {"L at its right edge", 445.99, 220, "L", 411, 203},
    {"right of L holds no key", 446, 220, "", 0, 0},
    {"gap between rows 1 and 2", 100, 240, "", 0, 0},
    {"left of Z holds no key", 69.99, 260, "", 0, 0},
    {"Z from x 70", 70, 260, "Z", 82, 243},
    {"M at its right edge", 398.99, 260, "M", 364, 243},
    {"right of M holds no key", 399, 260, "", 0, 0},
    {"left of the space bar holds no key", 69.99, 300, "", 0, 0},
    {"space bar's left end", 70, 300, " ", 82, 283},
    {"space bar's right end", 351.99, 300, " ", 317, 283},
    {"between space bar and delete", 352, 300, "", 0, 0},
    {"bottom row band's bottom edge is not hot", 200, 318, "", 0, 0},
    {"just inside the bottom row band", 200, 317.99, " ", 176, 283},
    {"right of delete holds no key", 446, 300, "", 0, 0},
};

TEST_F(NameEntryTest, EachCellTypesItsKeyAndHighlightsItWhilePressed) {
    for (const KeyCellCase& c : kKeyCells) {
        SCOPED_TRACE(c.name);
        clear_name();
        g.name_letters.at(1) = "-";  // shows whether the space bar wrote the cell
        const long press = pass(c.x, c.y, 1);
        const long release = pass(c.x, c.y, 0);
        const bool key = c.typed[0] != '\0';
        EXPECT_EQ(sounds(38, press), key ? 1 : 0);
        EXPECT_EQ(sounds(38, release), 0);
        EXPECT_EQ(highlights(release), 0);
        if (key) {
            EXPECT_EQ(g.name_letters.at(1), c.typed);
            EXPECT_EQ(g.name_cursor, 2);
            const long at = sprite_index(33, c.hx, c.hy, press);
            ASSERT_GE(at, 0);
            EXPECT_EQ(dev.calls[static_cast<size_t>(at)].blend, -0.35);
            EXPECT_EQ(highlights(press), 1);
        } else {
            EXPECT_EQ(g.name_letters.at(1), "-");
            EXPECT_EQ(g.name_cursor, 1);
            EXPECT_EQ(highlights(press), 0);
        }
    }
}

TEST_F(NameEntryTest, DeleteHasItsCellAndEdges) {
    struct Case {
        const char* name;
        double x;
        bool deletes;
    } cases[] = {{"left end", 399, true}, {"right end", 445.99, true}, {"past it", 446, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_name("AB");
        const long press = pass(c.x, 300, 1);
        pass(c.x, 300, 0);
        EXPECT_EQ(name(), c.deletes ? "A         " : "AB        ");
        EXPECT_EQ(g.name_cursor, c.deletes ? 2 : 3);
        EXPECT_EQ(sprite_index(33, 411, 283, press) >= 0, c.deletes);
    }
}

TEST_F(NameEntryTest, DeleteBlanksTheCursorCellAndTheOneBefore) {
    struct Case {
        const char* name;
        const char* before;
        double cursor;
        const char* after;
        double cursor_after;
    } cases[] = {
        {"empty name: nothing to delete", "", 1, "          ", 1},
        {"cursor at 1 with a stray letter keeps it", "X", 1, "X         ", 1},
        {"after two letters", "AB", 3, "A         ", 2},
        {"full name clears cells 10 and 9", "ABCDEFGHIJ", 10, "ABCDEFGH  ", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_name(c.before);
        g.name_cursor = c.cursor;
        const long press = pass(420, 300, 1);
        pass(420, 300, 0);
        EXPECT_EQ(name(), c.after);
        EXPECT_EQ(g.name_cursor, c.cursor_after);
        EXPECT_EQ(sounds(38, press), 1);  // delete is a key, even with nothing to delete
    }
}

TEST_F(NameEntryTest, TenLettersAtMostAndTheEleventhOverwritesTheLast) {
    type("TOVALEN IS");
    EXPECT_EQ(name(), "TOVALEN IS");  // the space bar keeps an inner blank
    EXPECT_EQ(g.name_cursor, 10);
    type("Q");
    EXPECT_EQ(name(), "TOVALEN IQ");
    EXPECT_EQ(g.name_cursor, 10);

    // A full name puts the pulsing box around OK; one delete takes it away.
    dev.clock_ms = 100;  // sin 20 degrees: grey 171
    long f = pass(240, 100);
    const std::array<int, 4> ok_box[] = {
        {430, 2, 478, 2}, {430, 42, 478, 42}, {430, 2, 430, 42}, {478, 2, 478, 42}};
    for (const auto& [x1, y1, x2, y2] : ok_box)
        EXPECT_TRUE(has_line(f, x1, y1, x2, y2, 0xABABAB)) << x1 << "," << y1 << " to " << x2 << "," << y2;
    EXPECT_EQ(lines(f).size(), 44u);
    type("<");
    EXPECT_EQ(g.name_cursor, 9);
    f = pass(240, 100);
    EXPECT_EQ(lines(f).size(), 40u);  // only the ten cells' boxes
}

TEST_F(NameEntryTest, TheReleasedKeyTypesAndThePressedOneSounds) {
    double qx, qy, mx, my;
    key_centre('Q', qx, qy);
    key_centre('M', mx, my);
    const long press = pass(qx, qy, 1);
    EXPECT_EQ(sounds(38, press), 1);
    EXPECT_EQ(name(), "          ");  // nothing is typed before the release
    // Held and dragged: the highlight follows the pointer, no more clicks.
    for (int i = 0; i < 5; ++i) {
        const long held = pass(mx, my, 1);
        EXPECT_EQ(sounds(38, held), 0);
        EXPECT_GE(sprite_index(33, 364, 243, held), 0);
    }
    pass(mx, my, 0);
    EXPECT_EQ(name(), "M         ");

    // A press on a key and a release between bands types nothing.
    pass(qx, qy, 1);
    pass(qx, 200, 0);
    EXPECT_EQ(name(), "M         ");
}

TEST_F(NameEntryTest, TheKeyboardSlidesInWithoutTakingKeysButTheButtonsWork) {
    struct Case {
        double countdown;
        int keyboard_y;  // after this frame's step
    } cases[] = {{100, 159 + 633}, {26, 159 + 160}, {2, 159 + 6}, {1, 159}, {0.5, 159}, {0, 159}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        clear_name();
        g.game_over_countdown = c.countdown;
        const long f = pass(23, 180, 1);  // pressing Q
        const FakeCall* kb = sprite_call(31, f);
        ASSERT_NE(kb, nullptr);
        EXPECT_EQ(kb->x, 0);
        EXPECT_EQ(kb->y, c.keyboard_y);
        EXPECT_EQ(kb->blend, 0);  // the one opaque drawing of the screen
        const bool sliding = c.countdown > 1;  // 1 and a half-step reach 0 this frame
        EXPECT_EQ(sounds(38, f), sliding ? 0 : 1);
        EXPECT_EQ(highlights(f), sliding ? 0 : 1);
        g.game_over_countdown = sliding ? 50 : 0;
        pass(23, 180, 0);
        EXPECT_EQ(name(), sliding ? "          " : "Q         ");
    }

    g.game_over_countdown = 60;
    click(25, 20);  // cancel
    EXPECT_EQ(g.screen_timer, 34);
}

struct ButtonEdgeCase {
    const char* name;
    double x, y;
    bool hot;
};

TEST_F(NameEntryTest, ButtonsAreHotInsideTheirStrictBounds) {
    const ButtonEdgeCase cancel[] = {
        {"left edge", 5, 20, false},        {"just right of it", 5.01, 20, true},
        {"right edge", 45, 20, false},      {"just left of it", 44.99, 20, true},
        {"bottom edge", 25, 45, false},     {"just above it", 25, 44.99, true},
        {"top of the screen", 25, 0, true},
    };
    const ButtonEdgeCase ok[] = {
        {"left edge", 435, 20, false},   {"just right of it", 435.01, 20, true},
        {"right edge", 475, 20, false},  {"just left of it", 474.99, 20, true},
        {"bottom edge", 455, 45, false}, {"just above it", 455, 44.99, true},
    };
    struct Button {
        const char* name;
        std::vector<ButtonEdgeCase> cases;
        int left, picture;  // its place and its frame of the button strip
    };
    const Button buttons[] = {{"cancel", {std::begin(cancel), std::end(cancel)}, 5, 1},
                              {"OK", {std::begin(ok), std::end(ok)}, 435, 0}};
    for (const Button& b : buttons) {
        const int left = b.left, picture = b.picture;
        for (const ButtonEdgeCase& c : b.cases) {
            SCOPED_TRACE(std::string(b.name) + ": " + c.name);
            g.screen_timer = 0;
            const long press = pass(c.x, c.y, 1);
            EXPECT_EQ(sprite_index(33, left, 5, press) >= 0, c.hot);
            // The button is drawn over its pressed look.
            const long drawn = frame_index(3, picture, left, 5, press);
            EXPECT_GE(drawn, 0);
            if (c.hot) {
                EXPECT_LT(sprite_index(33, left, 5, press), drawn);
            }
            const long release = pass(c.x, c.y, 0);
            EXPECT_EQ(sounds(36, release), c.hot ? 1 : 0);
            EXPECT_EQ(g.screen_timer, c.hot ? 34 : 0);
        }
    }
}

TEST_F(NameEntryTest, CancelFadesOutInThirtyFiveFramesToAFreshTitleAndFilesNothing) {
    std::vector<HiScoreEntry> table_before;
    for (int i = 0; i < 12; ++i) table_before.push_back(g.hiscores.at(i));
    game_state().score = 500;
    type("AB");
    const long click_frame = click(25, 20);
    EXPECT_EQ(sounds(36, click_frame), 1);
    // The frame of the click counts as the first of the 35.
    struct Step {
        int frame;  // counted from the click's, which is 1
        double alpha;
        int keyboard_y;
    } steps[] = {{2, -0.68, 164}, {3, -0.66, 169}, {34, -0.04, 328}, {35, -0.02, 333}};
    int frame = 1;
    for (const Step& s : steps) {
        while (frame < s.frame - 1) {
            pass(240, 100);
            ++frame;
        }
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(g.game_mode, MODE_NAME_ENTRY);
        const long f = pass(240, 100);
        ++frame;
        const FakeCall* title = text_call("HI-SCORE NAME", 80, 10, f);
        ASSERT_NE(title, nullptr);
        EXPECT_DOUBLE_EQ(title->blend, s.alpha);
        EXPECT_EQ(text_index("HI-SCORE NAME", 83, 13, f), -1);  // no shadow while fading
        EXPECT_EQ(sprite_call(31, f)->y, s.keyboard_y);
    }
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(game_state().score, 0);
    EXPECT_EQ(name(), "          ");
    EXPECT_EQ(g.name_cursor, 1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(g.hiscores.at(i).player_name, table_before[i].player_name);
        EXPECT_EQ(g.hiscores.at(i).score, table_before[i].score);
    }
}

TEST_F(NameEntryTest, ASecondClickDuringTheFadeDoesNothing) {
    click(25, 20);
    EXPECT_EQ(g.screen_timer, 34);
    const long again = click(455, 20);
    EXPECT_EQ(sounds(36, again), 0);
    EXPECT_EQ(g.screen_timer, 32);
    EXPECT_EQ(sprite_index(33, 435, 5, again - 1), -1);  // no pressed look either
}

TEST_F(NameEntryTest, KeysStillTypeDuringTheFade) {
    click(25, 20);
    type("Z");
    EXPECT_EQ(name(), "Z         ");
}

TEST_F(NameEntryTest, DrawsTheTitleTheCellsAndTheirBoxes) {
    set_name("AB");
    dev.clock_ms = 0;  // sin 0: grey 128
    const long f = pass(240, 100);
    const FakeCall* title = text_call("HI-SCORE NAME", 80, 10, f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, 2);
    EXPECT_EQ(title->blend, -0.85);
    const FakeCall* shadow = text_call("HI-SCORE NAME", 83, 13, f);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->blend, -0.3);
    EXPECT_EQ(text_index("LOCAL CHARTS", 45, 45, f), -1);  // online features off
    EXPECT_EQ(text_index("ONLINE CHARTS", 25, 45, f), -1);

    for (int cell = 1; cell <= 10; ++cell) {
        SCOPED_TRACE(cell);
        const std::string letter = cell == 1 ? "A" : cell == 2 ? "B" : " ";
        const FakeCall* t = text_call(letter, 33 * cell + 42, 90, f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->font, 4);
        const int colour = cell == 3 ? 0x808080 : 0;  // the cursor's cell pulses
        const int l = 33 * cell + 40, r = 33 * cell + 72;
        EXPECT_TRUE(has_line(f, l, 85, r, 85, colour));
        EXPECT_TRUE(has_line(f, l, 130, r, 130, colour));
        EXPECT_TRUE(has_line(f, l, 85, l, 130, colour));
        EXPECT_TRUE(has_line(f, r, 85, r, 130, colour));
    }
    EXPECT_EQ(lines(f).size(), 40u);  // no box around OK before the name is full
    EXPECT_GE(frame_index(3, 1, 5, 5, f), 0);
    EXPECT_GE(frame_index(3, 0, 435, 5, f), 0);
    EXPECT_EQ(sprite_call(31, f)->y, 159);
    EXPECT_EQ(highlights(f), 0);

    // The title screen's gems keep turning under the name entry, drawn first.
    EXPECT_EQ(dev.of("frame_rotated", f).size(), 150u);
    long last_gem = -1;
    for (size_t i = 0; i < dev.calls.size(); ++i)
        if (dev.calls[i].frame == f && dev.calls[i].op == "frame_rotated") last_gem = static_cast<long>(i);
    EXPECT_LT(last_gem, frame_index(3, 1, 5, 5, f));
}

TEST_F(NameEntryTest, PulsingGreyWrapsToBlackAtItsPeak) {
    struct Case {
        double ms;
        int colour;
    } cases[] = {{0, 0x808080}, {100, 0xABABAB}, {450, 0x000000}, {1000, 0x545454}, {1900, 0xABABAB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        dev.clock_ms = c.ms;
        const long f = pass(240, 100);
        EXPECT_TRUE(has_line(f, 73, 85, 105, 85, c.colour));
    }
}

TEST_F(NameEntryTest, ChartsLineShowsWhichTableWithOnlineFeatures) {
    g.online_enabled = 1;
    struct Case {
        double type;
        const char* text;
        int x;
    } cases[] = {{0, "LOCAL CHARTS", 45}, {1, "ONLINE CHARTS", 25}, {10, "ONLINE CHARTS", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        active_settings().hiscore_type = c.type;
        const long f = pass(240, 100);
        const FakeCall* t = text_call(c.text, c.x, 45, f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->font, 3);
        EXPECT_EQ(dev.texts("LOCAL CHARTS", f).size() + dev.texts("ONLINE CHARTS", f).size(),
                  2u);  // with shadow
    }
}

TEST_F(NameEntryTest, OkFilesTheTypedNameWithTheGamesScore) {
    reset_hiscores();  // the default table: RANK 1 scores 10
    game_state().score = 11;
    game_state().level = 7;
    type("AB CD");
    const long ok = click(455, 20);
    EXPECT_EQ(sounds(36, ok), 1);
    EXPECT_EQ(game_state().player_name, "AB CD");  // the inner blank kept, trailing ones cut
    EXPECT_EQ(g.hiscores.at(1).player_name, "AB CD");
    EXPECT_EQ(g.hiscores.at(1).score, 11);
    EXPECT_EQ(g.hiscores.at(1).level, 7);
    EXPECT_EQ(g.hiscores.at(2).player_name, "RANK 1");

    // Keys typed during the fade are not filed, and the close starts a new game.
    type("X");
    EXPECT_EQ(g.hiscores.at(1).player_name, "AB CD");
    idle(31);
    EXPECT_EQ(g.game_mode, MODE_NAME_ENTRY);
    idle(1);  // the 35th frame, counting the click's
    EXPECT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(game_state().score, 0);
    EXPECT_EQ(name(), "          ");
    EXPECT_EQ(g.hiscores.at(1).player_name, "AB CD");
}

}  // namespace
