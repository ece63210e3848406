// The hi-score page (help page 5) through the main loop: the table panel of
// ten entries at half opacity, the RESET button's reacting area and shades,
// the reset itself and its hint per platform; and the panel's headings.
#include <gtest/gtest.h>

#include <array>

#include "tests/logic/menus_fixture.h"

namespace {

// Tests run a frame through pass() with a pointer position and button state. It returns the
// frame's number, which the call lookups take so that draws of other frames do not count.
class HiScorePageTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // No arrow leads to page 5: the page is set as the pager keeps it.
        g.game_mode = MODE_HELP;
        g.help_page = 5;
        g.screen_timer = 0;
        // Scores run from 950 down to 500. They and the names differ from the default table, so
        // is_default_table() is false until a reset has taken place.
        for (int n = 1; n <= 10; ++n) {
            HiScoreEntry& e = g.hiscores.at(n);
            e = HiScoreEntry{};
            e.player_name = "PLAYER " + std::to_string(n);
            e.score = 1000 - 50 * n;
        }
    }
    // The RESET box's fill of this frame.
    const FakeCall* reset_box(long f) const {
        // Matches the drawn box, 70 by 25 pixels, not the wider area that reacts to the pointer.
        // The result is null if the box was not drawn; it points into the recorded calls, so use
        // it before another pass adds to them.
        const long i = call_index(f, [](const FakeCall& c) {
            return c.op == "fill_rect" && c.x == 205 && c.y == 220 && c.w == 70 && c.h == 25;
        });
        return i < 0 ? nullptr : &dev.calls[static_cast<size_t>(i)];
    }
    // Rank n scores 11 - n, from 10 for "RANK 1" down to 1 for "RANK 10". Only names and scores
    // are compared, since the creation time varies.
    bool is_default_table() const {
        for (int n = 1; n <= 10; ++n)
            if (g.hiscores.at(n).player_name != "RANK " + std::to_string(n) ||
                g.hiscores.at(n).score != 11 - n)
                return false;
        return true;
    }
};

TEST_F(HiScorePageTest, ShowsTheTableInTwoColumnsAtHalfOpacityUnderItsTitle) {
    // The pointer rests in the corner, outside the button's area, so the button adds no hover
    // shade.
    const long f = pass(0, 0);
    const long frame_fill = call_index(f, [](const FakeCall& c) {
        return c.op == "fill_rect" && c.x == 20 && c.y == 91 && c.w == 440 && c.h == 78;
    });
    ASSERT_GE(frame_fill, 0);
    EXPECT_EQ(dev.calls[frame_fill].colour, 0);
    EXPECT_EQ(dev.calls[frame_fill].blend, -0.5);
    // For a line call, w and h hold the end point, not a size. The fill of 440 by 78 at 20,91
    // therefore has its far corner at 460,169, where these four lines meet.
    const std::array<int, 4> frame_lines[] = {
        {20, 91, 460, 91}, {20, 169, 460, 169}, {20, 91, 20, 169}, {460, 91, 460, 169}};
    for (const auto& [x1, y1, x2, y2] : frame_lines)
        EXPECT_GE(call_index(f,
                             [&](const FakeCall& c) {
                                 return c.op == "line" && c.x == x1 && c.y == y1 && c.w == x2 && c.h == y2 &&
                                        c.colour == 0xFFFFFF;
                             }),
                  0)
            << x1 << "," << y1 << " to " << x2 << "," << y2;

    // Ranks 1 to 5 on the left, 6 to 10 on the right, rows 14 pixels apart.
    for (int e = 1; e <= 5; ++e) {
        // Row 1 stands at 95 and row 5 at 95 + 14 * 4 = 151. Each row shows rank e on the left and
        // rank e + 5 on the right, so row 1 holds ranks 1 and 6.
        const int y = 95 + 14 * (e - 1);
        const std::array<int, 3> columns[] = {{e, 30, 140}, {e + 5, 255, 365}};
        for (const auto& [rank, name_x, score_x] : columns) {
            const FakeCall* name = text_call("PLAYER " + std::to_string(rank), name_x, y, f);
            // Five blanks and three digits make up the eight-character field; this holds because
            // each score here has three digits.
            const FakeCall* score = text_call("     " + std::to_string(1000 - 50 * rank), score_x, y, f);
            ASSERT_NE(name, nullptr) << rank;
            ASSERT_NE(score, nullptr) << rank;
            EXPECT_EQ(name->font, 6);
            EXPECT_EQ(name->blend, -0.5);
            EXPECT_EQ(score->blend, -0.5);
        }
    }
    // At -0.5 nothing has a shadow: one text per entry field, the title, the
    // hint, RESET and the header's two.
    EXPECT_EQ(dev.of("text", f).size(), 20u + 3u + 2u);

    // Each field has its grey cell; the first row's left name cell in full.
    int cell_lines = 0;
    for (const FakeCall& c : dev.of("line", f))
        if (c.colour == 0x808080) ++cell_lines;
    EXPECT_EQ(cell_lines, 80);  // twenty cells of four lines
    // The top line of the cell is looked up by its end points; the bottom, left and right lines
    // must then follow as the very next calls, which the loop below reads by index. A draw put
    // between them would break this check.
    const long name_cell = call_index(f, [](const FakeCall& c) {
        return c.op == "line" && c.x == 25 && c.y == 95 && c.w == 145 && c.h == 95 && c.colour == 0x808080;
    });
    ASSERT_GE(name_cell, 0);
    const int sides[3][4] = {{25, 109, 145, 109}, {25, 95, 25, 109}, {145, 95, 145, 109}};
    for (int k = 0; k < 3; ++k) {
        const FakeCall& c = dev.calls[name_cell + 1 + k];
        EXPECT_EQ((std::array<int, 4>{c.x, c.y, c.w, c.h}),
                  (std::array<int, 4>{sides[k][0], sides[k][1], sides[k][2], sides[k][3]}));
    }
    // The remaining columns are checked in the last row, at y 151: the left scores, then the right
    // names and the right scores. Only the top line of each cell is looked for.
    const std::array<int, 2> other_cells[] = {{145, 230}, {250, 370}, {370, 455}};
    for (const auto& [left, right] : other_cells)
        EXPECT_GE(call_index(f,
                             [&](const FakeCall& c) {
                                 return c.op == "line" && c.x == left && c.y == 151 && c.w == right &&
                                        c.h == 151;
                             }),
                  0)
            << left;

    // The pager's title follows the page, at the page's opacity.
    const FakeCall* title = text_call("HI-SCORES", 130, 60, f);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, 2);
    EXPECT_EQ(title->blend, -0.5);
    // A higher index means drawn later: the title comes after the page's content and takes over
    // the opacity that the page left set.
    EXPECT_GT(text_index("HI-SCORES", 130, 60, f), text_index("RESET", 212, 225, f));
}

TEST_F(HiScorePageTest, ScoresAreRightAlignedInEightAndLongerOnesDrawnWhole) {
    struct Case {
        const char* name;
        double score;
        const char* shown;
    };
    // Scores are rounded to whole numbers and padded with blanks to eight characters: 41.6 becomes
    // six blanks and "42". Nine digits exceed the width and are neither cut nor padded.
    const Case cases[] = {{"Zero", 0, "       0"},
                          {"Ten", 10, "      10"},
                          {"Rounded", 41.6, "      42"},
                          {"EightDigits", 12345678, "12345678"},
                          {"NineDigits", 123456789, "123456789"}};
    for (const Case& c : cases) {
        // Entry 7 is the second row of the right column, so its score is at x 365 and y 95 + 14 =
        // 109.
        g.hiscores.at(7).score = c.score;
        const long f = pass(0, 0);
        EXPECT_EQ(text_at(365, 109, f), c.shown) << c.name;
    }
}

TEST_F(HiScorePageTest, AFreshTableShowsEmptyNamesAndZeroes) {
    // A fresh record has an empty name, not "NO_DATA", which comes from reading a file. The empty
    // names are still drawn, so ten empty texts are counted.
    for (int n = 1; n <= 10; ++n) g.hiscores.at(n) = HiScoreEntry{};
    const long f = pass(0, 0);
    EXPECT_EQ(dev.texts("", f).size(), 10u);
    EXPECT_EQ(dev.texts("       0", f).size(), 10u);
}

// The pointer position applies to the frame under test and the one after it. The pair of button
// states tells the cases apart: 1 then 0 is a release, 0 then 1 a press, 1 then 1 a hold.
struct ResetCase {
    const char* name;
    double x, y;
    double left, prev_left;  // the button this frame and the frame before
    int colour;
    bool resets;
};

class HiScoreReset : public HiScorePageTest, public testing::WithParamInterface<ResetCase> {};

TEST_P(HiScoreReset, ShadesTheButtonAndResetsOnlyOnAReleaseInsideTheArea) {
    const ResetCase& c = GetParam();
    // Sets the button state that the next frame compares with. A press is made at 240,160, above
    // the reacting area, so a release inside counts even if the press was outside.
    pass(c.prev_left ? 240 : 0, c.prev_left ? 160 : 0, c.prev_left);  // a press that began elsewhere
    const long f = pass(c.x, c.y, c.left);
    const FakeCall* box = reset_box(f);
    ASSERT_NE(box, nullptr);
    // Outside the area the box is black whatever the button does. Inside it is 0x101010 under a
    // resting pointer, 0x404040 while the button is down and 0x202020 in the frame of the release.
    EXPECT_EQ(box->colour, c.colour);
    EXPECT_EQ(is_default_table(), c.resets);
    // The frame of the reset still shows the table as it was; the next the default one.
    EXPECT_EQ(text_at(30, 95, f), "PLAYER 1");
    // The button state is repeated, so this frame brings no new press or release and only shows
    // what the frame before did to the table.
    const long next = pass(c.x, c.y, c.left);
    EXPECT_EQ(text_at(30, 95, next), c.resets ? "RANK 1" : "PLAYER 1");
}

// Reacting area: 205 < x < 425, 220 < y < 245, reaching 150 pixels right of the box.
INSTANTIATE_TEST_SUITE_P(Button, HiScoreReset,
                         testing::Values(ResetCase{"Away", 100, 100, 0, 0, 0, false},
                                         ResetCase{"HoverOnTheBox", 240, 230, 0, 0, 0x101010, false},
                                         ResetCase{"HoverRightOfTheBox", 300, 230, 0, 0, 0x101010, false},
                                         ResetCase{"HoverJustInsideTheFarCorner", 424.9, 244.9, 0, 0,
                                                   0x101010, false},
                                         ResetCase{"LeftEdge", 205, 230, 0, 0, 0, false},
                                         ResetCase{"TopEdge", 240, 220, 0, 0, 0, false},
                                         ResetCase{"RightEdgeOfTheArea", 425, 230, 0, 0, 0, false},
                                         ResetCase{"BottomEdge", 240, 245, 0, 0, 0, false},
                                         ResetCase{"Held", 240, 230, 1, 1, 0x404040, false},
                                         ResetCase{"PressedHere", 240, 230, 1, 0, 0x404040, false},
                                         ResetCase{"ReleasedOnTheBox", 240, 230, 0, 1, 0x202020, true},
                                         ResetCase{"ReleasedRightOfTheBox", 300, 230, 0, 1, 0x202020, true},
                                         ResetCase{"ReleasedOnTheLeftEdge", 205, 230, 0, 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reset hangs on the change from down to up, not on the button being down, so five held frames
// keep the table and the first frame with the button up replaces it.
TEST_F(HiScorePageTest, HoldingTheButtonResetsNothingUntilTheRelease) {
    for (int k = 0; k < 5; ++k) {
        const long f = pass(240, 230, 1);
        EXPECT_EQ(reset_box(f)->colour, 0x404040);
    }
    EXPECT_FALSE(is_default_table());
    pass(240, 230, 0);
    EXPECT_TRUE(is_default_table());
}

TEST_F(HiScorePageTest, ResetWritesTheDefaultTableToTheSelectedFile) {
    // Two frames are needed, since a release is recognised only against a button that was down in
    // the frame before.
    pass(240, 230, 1);
    pass(240, 230, 0);
    // The table is still held by the configuration layer; it is flushed before the file is opened
    // again, so the reads below see what was saved. "NO_DATA" is the fallback for a missing key
    // and would fail both checks.
    eng_config_flush();
    const std::string path = platform_profile().documents_folder + "/tovalen_hiscores_local.ini";
    eng_config_open(path);
    EXPECT_EQ(eng_config_read("HiScore1", "Name", "NO_DATA"), "RANK 1");
    EXPECT_EQ(eng_config_read("HiScore10", "Score", "NO_DATA"), "1");
}

// The x position belongs to the text: the shorter "Tap" line starts five pixels further right than
// the "Click" line.
struct HintCase {
    const char* platform;
    const char* hint;
    int x;
};

class HiScoreHint : public HiScorePageTest, public testing::WithParamInterface<HintCase> {};

TEST_P(HiScoreHint, ReadsClickOnTheDesktopAndTapElsewhere) {
    const HintCase& c = GetParam();
    // Set after SetUp and before the frame, so the hint must be chosen from the platform name at
    // drawing time. Only WIN32 and MACOSX read "Click"; LINUX gets the "Tap" text too.
    platform_profile().platform_name = c.platform;
    const long f = pass(0, 0);
    const FakeCall* hint = text_call(c.hint, c.x, 200, f);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->font, 6);
    EXPECT_EQ(hint->blend, -0.5);
    EXPECT_EQ(dev.of("text", f).size(), 25u);  // one line only, no shadow
}

INSTANTIATE_TEST_SUITE_P(Platforms, HiScoreHint,
                         testing::Values(HintCase{"WIN32", "Click to deleted ALL hi-scores", 80},
                                         HintCase{"MACOSX", "Click to deleted ALL hi-scores", 80},
                                         HintCase{"IPHONE", "Tap to deleted ALL hi-scores", 85},
                                         HintCase{"WINCE", "Tap to deleted ALL hi-scores", 85},
                                         HintCase{"LINUX", "Tap to deleted ALL hi-scores", 85}),
                         [](const auto& info) { return std::string(info.param.platform); });

// The panel at index 0 stands higher and carries the headings.
TEST_F(HiScorePageTest, PanelAtIndexZeroHasItsHeadings) {
    // Online features are looked at before the type: with them off the heading is "TOVALEN" even
    // for type 10. With them on, type 0 gives "LOCAL" and type 10 "GLOBAL".
    struct Case {
        const char* name;
        double online_enabled, hiscore_type;
        const char* heading;
        int x;
    };
    const Case cases[] = {{"Offline", 0, 10, "TOVALEN", 110},
                          {"OnlineLocal", 1, 0, "LOCAL", 160},
                          {"OnlineGlobal", 1, 10, "GLOBAL", 145}};
    for (const Case& c : cases) {
        g.online_enabled = c.online_enabled;
        active_settings().hiscore_type = c.hiscore_type;
        // The panel is drawn directly, without the main loop, so earlier calls are cleared first
        // and the text count below covers this one drawing.
        dev.clear_calls();
        draw_hiscore_panel(0);
        // No frame ends during the direct call, so its draws carry the number of the frame in
        // progress, which equals the count of ended frames.
        const long f = dev.frames_ended;
        EXPECT_GE(
            call_index(f, [](const FakeCall& k) { return k.op == "fill_rect" && k.y == 31 && k.h == 78; }), 0)
            << c.name;
        // The panel is 60 pixels higher than on the help page: its top is 31 instead of 91 and its
        // bottom 31 + 78 = 109. The first row moves with it, from 95 to 35.
        EXPECT_GE(call_index(f, [](const FakeCall& k) { return k.op == "line" && k.y == 109 && k.h == 109; }),
                  0)
            << c.name;
        const FakeCall* heading = text_call(c.heading, c.x, 110, f);
        ASSERT_NE(heading, nullptr) << c.name;
        EXPECT_EQ(heading->font, 3);
        const FakeCall* top = text_call("TOP TEN HI-SCORES", 27, 5, f);
        ASSERT_NE(top, nullptr) << c.name;
        EXPECT_EQ(top->font, 2);
        EXPECT_EQ(top->blend, -0.5);
        EXPECT_EQ(dev.of("text", f).size(), 22u) << c.name;  // one heading, the top line, twenty fields
        EXPECT_NE(text_call("PLAYER 1", 30, 35, f), nullptr) << c.name;
        // Both opacities are still at half after the panel returns, so whatever is drawn next
        // inherits them unless it sets its own.
        EXPECT_EQ(g.text_alpha, -0.5);
        EXPECT_EQ(g.draw_alpha, -0.5);
    }
}

}  // namespace
