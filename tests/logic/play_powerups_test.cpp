// Power-ups: which type a free slot offers, what each does when the pad stack
// catches it, its label, and the one record they all share.
#include <string>
#include <vector>

#include "tests/logic/play_fixture.h"
#include "tests/support/case_name.h"

namespace {

enum { WIDE = 0, NARROW = 1, FASTER = 2, SLOWER = 3, BONUS = 4, CLEAR = 5 };

class PowerUpTest : public PlayTest {
protected:
    // In play at `level`, started, every row already out (so no gem falls
    // unless a test drops one) and the slot free.
    void play(double level) {
        new_game(level, 6, 6);
        enter_play();
        start_fall();
        game_state().release_row = 0;
        game_state().drop_timer = 0;
    }
    Gem& pu() { return g.powerups.at(0); }
    static double step() { return game_state().level * 0.02 + 0.2; }

    // Sets the speed factor k steps above 1, as k FASTER catches leave it.
    void set_steps(double k) {
        g.speed_steps = k;
        game_state().speed_factor = 1 + k * step();
    }

    // A power-up just above the pad stack (pointer at 240), caught in the
    // next frame; returns that frame.
    long catch_one(double type, double bonus_value = 0) {
        spawn_powerup(228, 250, 24, 24, type, bonus_value);
        return pass_at(240, 100);
    }
    std::vector<FakeCall> powerup_pictures(long frame) const {
        std::vector<FakeCall> out;
        for (const FakeCall& c : dev.of("frame_rotated", frame))
            if (c.slot == 4) out.push_back(c);
        return out;
    }
};

// ---- the effect and label of each type

struct EffectCase {
    const char* name;
    double type, pad_size, steps_before, bonus_value;
    double pad_size_after, steps_after, points;
    const char* label;
    int dx;
};

class PowerUpEffectTest : public PowerUpTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(PowerUpEffectTest, CatchActsPlaysItsSoundAndShowsItsLabel) {
    const EffectCase c = GetParam();
    play(13);  // step 0.46
    GameState& gs = game_state();
    gs.pad_size = c.pad_size;
    set_steps(c.steps_before);
    const double score = gs.score, bonus = gs.bonus;

    const long frame = catch_one(c.type, c.bonus_value);
    EXPECT_EQ(pu().state, 1);
    EXPECT_EQ(pu_fade_timer(pu()), 100);
    EXPECT_EQ(sounds(50 + static_cast<int>(c.type), frame), 1);
    EXPECT_EQ(gs.pad_size, c.pad_size_after);
    EXPECT_EQ(g.speed_steps, c.steps_after);
    EXPECT_EQ(gs.speed_factor, c.steps_after == 0 ? 1.0 : 1 + c.steps_after * step());
    EXPECT_EQ(gs.score, score + c.points);
    EXPECT_EQ(gs.bonus, bonus + c.points);
    EXPECT_EQ(gs.clear_all, 0);  // a CLEAR's catching is over by the frame's end
    EXPECT_EQ(gs.caught, 0);
    // The catch frame still shows the falling picture, half size.
    ASSERT_EQ(powerup_pictures(frame).size(), 1u);
    EXPECT_EQ(powerup_pictures(frame)[0].zoom, 0.5);
    // No label yet; a falling bonus shows its points above itself.
    const auto before = dev.texts(c.label, frame);
    if (c.type == BONUS) {
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0].x, 228 + 15);
        EXPECT_EQ(before[0].y, static_cast<int>(252.5 - 10));
    } else {
        EXPECT_TRUE(before.empty());
    }

    // From the next frame the label rises from 10 pixels above the catch box
    // as it fades, in font 6 and without a shadow.
    const long next = pass_at(240, 100);
    const auto label = dev.texts(c.label, next);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].x, 228 + c.dx);
    EXPECT_EQ(label[0].y, static_cast<int>(252.5 + 99 * 0.1 - 10));
    EXPECT_EQ(label[0].font, 6);
    EXPECT_NEAR(label[0].blend, 99 / -100.0 * 0.5 - 0.1, 1e-9);
    ASSERT_EQ(powerup_pictures(next).size(), 1u);
    EXPECT_LT(powerup_pictures(next)[0].zoom, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PowerUpEffectTest,
    ::testing::Values(EffectCase{"WideAtSize1", WIDE, 1, 0, 0, 2, 0, 0, "WIDE", 9},
                      EffectCase{"WideAtSize2ChangesNothing", WIDE, 2, 0, 0, 2, 0, 0, "WIDE", 9},
                      EffectCase{"NarrowAtSize2", NARROW, 2, 0, 0, 1, 0, 0, "NARROW", -2},
                      EffectCase{"NarrowAtSize1ChangesNothing", NARROW, 1, 0, 0, 1, 0, 0, "NARROW", -2},
                      EffectCase{"FasterOneStepUp", FASTER, 1, 2, 0, 1, 3, 0, "FASTER", -2},
                      EffectCase{"SlowerBackToExactlyOne", SLOWER, 1, 1, 0, 1, 0, 0, "SLOWER", -2},
                      EffectCase{"Bonus500", BONUS, 1, 0, 500, 1, 0, 500, "500", 16},
                      EffectCase{"Bonus100", BONUS, 1, 0, 100, 1, 0, 100, "100", 16},
                      EffectCase{"ClearWithNoGemFalling", CLEAR, 1, 0, 0, 1, 0, 0, "CLEAR", 5}),
    CaseName());

// A CLEAR catches every gem falling in its frame, each with its points and
// bell, and none released afterwards.
TEST_F(PowerUpTest, ClearCatchesEveryGemFallingAtThatMoment) {
    play(13);
    GameState& gs = game_state();
    gs.release_row = 6;
    drop(130, 5);   // column 5, far from the pads
    drop(145, 12);  // column 20
    const long frame = catch_one(CLEAR);
    EXPECT_EQ(gem(130).state, 2);
    EXPECT_EQ(gem(145).state, 2);
    EXPECT_EQ(gs.caught, 2);
    EXPECT_EQ(gs.score, 2);  // 7 - release_row 6 each
    EXPECT_EQ(sounds(21, frame), 1);
    EXPECT_EQ(sounds(6, frame), 1);
    EXPECT_EQ(gs.clear_all, 0);

    drop(131, 5);
    pass_at(240, 100);
    EXPECT_EQ(gem(131).state, 1);
}

// SLOWER only undoes FASTER catches of the same level: after as many of each
// the factor is exactly 1 again, and a SLOWER is no longer offered.
class SpeedStepsTest : public PowerUpTest, public ::testing::WithParamInterface<double> {};

TEST_P(SpeedStepsTest, FactorReturnsToExactlyOneAndSlowerIsNoLongerOffered) {
    play(GetParam());
    GameState& gs = game_state();
    auto catch_and_fade = [&](double type) {
        catch_one(type);
        ASSERT_EQ(pu().state, 1);
        int frames = 0;
        while (pu().state != 2 && frames < 200) {
            pass_at(240, 100);
            ++frames;
        }
        ASSERT_EQ(frames, 100);  // the label's 100 moving frames
    };
    for (int k = 1; k <= 3; ++k) {
        catch_and_fade(FASTER);
        EXPECT_DOUBLE_EQ(gs.speed_factor, 1 + k * step());
    }
    for (int k = 2; k >= 0; --k) {
        catch_and_fade(SLOWER);
        EXPECT_DOUBLE_EQ(gs.speed_factor, 1 + k * step());
    }
    EXPECT_EQ(gs.speed_factor, 1.0);
    dev.random_queue = {1, 1, 1, 100};  // a chance; not FASTER; SLOWER
    update_powerup();
    EXPECT_EQ(pu().state, 2);
    EXPECT_EQ(dev.random_queue.size(), 1u);  // no place was drawn
}

INSTANTIATE_TEST_SUITE_P(Levels, SpeedStepsTest, ::testing::Values(1.0, 7.0, 13.0, 33.0, 99.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Level" + std::to_string(static_cast<int>(info.param));
                         });

// ---- which type a free slot offers

struct ChoiceCase {
    const char* name;
    double pad_size, steps;
    std::vector<int> draws;  // after the 1-in-701 chance, before the place
    int type;                // -1: nothing
    double bonus_value;
};

class PowerUpChoiceTest : public PowerUpTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Fresh draws, the first match deciding; a match whose condition fails gives
// nothing and the later types are not tried.
TEST_P(PowerUpChoiceTest, FirstMatchingDrawDecides) {
    const ChoiceCase c = GetParam();
    play(100);  // step 2.2: two FASTER steps reach 5.4, three 7.6
    GameState& gs = game_state();
    gs.pad_size = c.pad_size;
    set_steps(c.steps);
    pu().state = 2;
    dev.random_queue.assign({1});
    dev.random_queue.insert(dev.random_queue.end(), c.draws.begin(), c.draws.end());
    dev.random_queue.push_back(200);  // the place: x 240
    update_powerup();
    if (c.type < 0) {
        EXPECT_EQ(pu().state, 2);
        EXPECT_EQ(dev.random_queue.size(), 1u);
        return;
    }
    EXPECT_TRUE(dev.random_queue.empty());
    EXPECT_EQ(pu().state, 0);
    EXPECT_EQ(pu_type(pu()), c.type);
    EXPECT_EQ(pu().bonus_value, c.bonus_value);
    EXPECT_EQ(pu_x(pu()), 240);
    EXPECT_EQ(pu_y(pu()), -35);  // above the screen
    EXPECT_EQ(pu().width, 24);
    EXPECT_EQ(pu().fall_speed, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, PowerUpChoiceTest,
    ::testing::Values(ChoiceCase{"FasterBelowSix", 1, 2, {0}, FASTER, 0},
                      ChoiceCase{"NoFasterAboveSix", 1, 3, {0}, -1, 0},
                      ChoiceCase{"SlowerAboveOne", 1, 1, {1, 1}, SLOWER, 0},
                      ChoiceCase{"NoSlowerAtOne", 1, 0, {1, 1}, -1, 0},
                      ChoiceCase{"WideAtSize1", 1, 0, {1, 0, 2}, WIDE, 0},
                      ChoiceCase{"WideAtSize2", 2, 0, {1, 0, 2, 0}, WIDE, 0},
                      ChoiceCase{"NarrowAtSize2", 2, 0, {1, 0, 2, 1}, NARROW, 0},
                      ChoiceCase{"BonusOf900", 1, 0, {1, 0, 0, 3, 8}, BONUS, 900},
                      ChoiceCase{"BonusOf100", 1, 0, {1, 0, 0, 3, 0}, BONUS, 100},
                      ChoiceCase{"Clear", 1, 0, {1, 0, 0, 0, 4}, CLEAR, 0},
                      ChoiceCase{"NothingAfterFiveMisses", 1, 0, {1, 0, 0, 0, 0}, -1, 0}),
    CaseName());

// ---- one record, its life and where it stands still

TEST_F(PowerUpTest, NoNewOneWhileOneFallsOrItsLabelShows) {
    play(13);
    dev.random_queue = {1, 0, 100};  // would offer a FASTER at once
    for (double state : {0.0, 1.0}) {
        spawn_powerup(40, 100, 24, 24, BONUS, 300);
        pu().state = state;
        pu_fade_timer(pu()) = state == 1 ? 50 : 0;
        update_powerup();
        EXPECT_EQ(pu_type(pu()), BONUS) << state;
        EXPECT_EQ(dev.random_queue.size(), 3u) << state;
    }
    dev.random_queue.clear();
    dev.clear_calls();

    // Away from the pads, one falls from -35 past y 344 in 152 moving frames,
    // and only then is the slot free again.
    spawn_powerup(40, -35, 24, 24, WIDE, 0);
    int frames = 0;
    while (pu().state == 0 && frames < 300) {
        const long frame = pass_at(240, 100);
        ++frames;
        if (pu().state == 0) {
            ASSERT_EQ(powerup_pictures(frame).size(), 1u) << frames;
        }
    }
    EXPECT_EQ(frames, 152);
    EXPECT_EQ(pu().state, 2);
}

struct StillCase {
    const char* name;
    double started, paused, pad_lost_countdown;
    double y;
    double blend;  // 1: not checked (the blink runs)
};

class PowerUpStillTest : public PowerUpTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(PowerUpStillTest, StandsStillAndCannotBeCaught) {
    const StillCase c = GetParam();
    play(13);
    GameState& gs = game_state();
    gs.started = c.started;
    gs.paused = c.paused;
    g.pad_lost_countdown = c.pad_lost_countdown;
    g.last_gem_x = 100;
    g.last_gem_y = 300;
    spawn_powerup(228, c.y, 24, 24, WIDE, 0);
    for (int f = 0; f < 5; ++f) {
        const long frame = pass_at(240, 100);
        ASSERT_EQ(pu_y(pu()), c.y) << f;
        ASSERT_EQ(pu().state, 0) << f;
        ASSERT_EQ(powerup_pictures(frame).size(), 1u) << f;
        if (c.blend != 1) {
            EXPECT_EQ(powerup_pictures(frame)[0].blend, c.blend);
        }
    }
    EXPECT_EQ(gs.pad_size, 1);
}

INSTANTIATE_TEST_SUITE_P(Waits, PowerUpStillTest,
                         ::testing::Values(StillCase{"AboveTheScreenBeforeThePress", 0, 0, 0, -35, -0.5},
                                           StillCase{"OverThePadsWhilePaused", 1, 1, 0, 250, -0.5},
                                           StillCase{"DuringAPadLostCountdown", 1, 0, 50, 100, 1}),
                         CaseName());

// The next level's start parks the record below the screen, so a label still
// showing when a level ends is gone from the first frame of the next one.
TEST_F(PowerUpTest, LabelOfTheLastLevelIsGoneInTheFirstFrameOfTheNext) {
    play(13);
    GameState& gs = game_state();
    catch_one(BONUS, 700);
    ASSERT_EQ(pu().state, 1);
    for (EngineInt i = 1; i <= gs.gem_count; ++i) gem(i).state = 2;
    gs.caught = gs.rows * 25;
    const long last = pass_at(240, 100);
    ASSERT_EQ(g.game_mode, MODE_INTRO);
    EXPECT_EQ(dev.texts("700", last).size(), 1u);
    pass_at(240, 100, 1);
    pass_at(240, 100, 0);  // a release skips the intro
    ASSERT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(gs.level, 14);
    EXPECT_EQ(pu().state, 0);
    EXPECT_GT(pu_y(pu()), 344);
    const long first = pass_at(240, 100);
    EXPECT_EQ(pu().state, 2);
    EXPECT_TRUE(powerup_pictures(first).empty());
    EXPECT_TRUE(dev.texts("700", first).empty());
}

}  // namespace
