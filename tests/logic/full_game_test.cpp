// Whole games played frame by frame through the main loop, from scripted
// input as a player would give it: START on the title menu, then a pointer
// that chases the falling gems (or keeps away from them) level after level.
//
// Each run keeps a transcript of its key events (mode changes, levels, pads,
// score, sounds). The outline of a run, the part that the game's rules fix
// whatever the random draws, is compared line by line with the expected
// outline; the bookkeeping that depends on the draws (which columns fall,
// which power-ups come) is checked frame by frame against the rules instead.
// On a failure the whole transcript is printed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/pad_stack.h"
#include "tests/logic/play_fixture.h"

namespace {

// The settings file a player would have after choosing a short game: start at
// level 1 with two rows of gems. `pad_line` is the file's "Pad" line.
std::string settings_text(const std::string& pad_line) {
    return "[Audio]\nSound=0.8\nMusic=0.2\n[Setting1]\nLevel=1\n" + pad_line +
           "Row=2\nHiScoreType=0\nServer=hiscores.tovalen.invalid\nPreset=1\nStreak=0\n";
}
std::string settings_text(int pads) {
    return settings_text("Pad=" + std::to_string(pads) + "\n");
}

const char* mode_name(double mode) {
    static const char* names[] = {"title", "intro",      "play", "game over", "panel",
                                  "help",  "name entry", "exit", "social"};
    const int m = static_cast<int>(mode);
    return m >= 0 && m <= 8 ? names[m] : "?";
}

bool is_bell(int sound) {
    return sound >= 1 && sound <= 25;
}

// What one pass did, as seen from outside: the state before and after, the
// sounds and texts of the frame, and the gems caught in it.
struct Frame {
    long number = 0;
    double mode_before = 0, mode_after = 0;
    double score_before = 0, score_after = 0;
    double pads_before = 0, pads_after = 0;
    double bonus_before = 0, bonus_after = 0;
    std::vector<int> sounds;
    std::vector<std::string> texts;
    std::vector<double> caught_columns;
    int music_started = 0;
    bool changed_mode() const { return mode_before != mode_after; }
    int count(int sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
    bool drew(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

class FullGameTest : public PlayTest {
protected:
    std::vector<std::string> transcript;  // every key event, with its frame
    std::vector<std::string> outline;     // the events the rules fix exactly
    long last_mode_change = 0;
    long frames_run = 0;
    int catches = 0, misses = 0, bells = 0;
    std::vector<std::string> faults;  // bookkeeping that broke a rule

    // Starts the program as a player would, with the settings file already
    // written, up to the title menu.
    void start_program(int pads) { start_program(settings_text(pads)); }
    void start_program(const std::string& file_text) {
        const std::string docs = std::getenv("XDG_DOCUMENTS_DIR");
        std::ofstream(docs + "/tovalen.ini", std::ios::binary) << file_text;
        start_game();
        last_mode_change = dev.frames_ended;
    }

    std::string dump() const {
        std::ostringstream s;
        s << "transcript:\n";
        for (const auto& line : transcript) s << "  " << line << "\n";
        return s.str();
    }

    void note(long frame, const std::string& what, bool in_outline) {
        std::ostringstream s;
        s << "f" << frame << ": " << what;
        transcript.push_back(s.str());
        if (in_outline) outline.push_back(what);
    }

    // One pass of the main loop with pointer 0 at (x, y); records the frame's
    // events and checks its bookkeeping.
    Frame step(double x, double y, double left) {
        GameState& gs = game_state();
        Frame f;
        f.mode_before = g.game_mode;
        f.score_before = gs.score;
        f.pads_before = gs.pads;
        f.bonus_before = gs.bonus;
        std::vector<double> states;
        for (EngineInt i = 1; i <= gs.gem_count; ++i) states.push_back(gem(i).state);
        const double powerup_state = g.powerups.at(0).state;

        dev.set_pointer(x, y, left);
        f.number = pass();
        ++frames_run;

        f.mode_after = g.game_mode;
        f.score_after = gs.score;
        f.pads_after = gs.pads;
        f.bonus_after = gs.bonus;
        for (const FakeCall& c : dev.calls) {
            if (c.op == "sound") f.sounds.push_back(c.slot);
            if (c.op == "text") f.texts.push_back(c.text);
            if (c.op == "music_play") ++f.music_started;
        }
        dev.clear_calls();

        // Catches: only a play frame catches, and the grid is the same one
        // before and after it (the hand-over frame builds a new grid but runs
        // no gem pass).
        double points = 0;
        if (f.mode_before == MODE_PLAY && states.size() == static_cast<size_t>(gs.gem_count)) {
            for (EngineInt i = 1; i <= gs.gem_count; ++i) {
                if (states[i - 1] == 1 && gem(i).state == 2) {
                    f.caught_columns.push_back(gem(i).column);
                    points += 7 - gs.release_row;  // release_row moves only before the gems' pass
                }
            }
        }
        check_frame(f, points);
        describe(f, powerup_state);
        return f;
    }

    void fault(const Frame& f, const std::string& what) {
        std::ostringstream s;
        s << "f" << f.number << ": " << what;
        faults.push_back(s.str());
    }

    // The rules every frame of a whole game must keep.
    void check_frame(const Frame& f, double points) {
        const GameState& gs = game_state();
        catches += static_cast<int>(f.caught_columns.size());

        // One bell per caught gem, 26 - column: column 1 rings bell 25.
        std::multiset<int> want_bells, got_bells;
        for (double c : f.caught_columns) want_bells.insert(26 - static_cast<int>(c));
        for (int s : f.sounds)
            if (is_bell(s)) got_bells.insert(s);
        bells += static_cast<int>(got_bells.size());
        if (want_bells != got_bells) fault(f, "bells do not match the caught columns");

        // Score: the catch points, a caught bonus, 100 for a completed level.
        const bool completed =
            f.mode_before == MODE_PLAY && f.mode_after == MODE_INTRO && g.screen_timer == 500;
        const double want =
            f.score_before + points + (f.bonus_after - f.bonus_before) + (completed ? 100 : 0);
        if (f.mode_before == MODE_PLAY && f.score_after != want) {
            std::ostringstream s;
            s << "score " << f.score_before << " -> " << f.score_after << ", rules give " << want;
            fault(f, s.str());
        }

        // A miss costs exactly one pad and sounds 31, whatever else crossed
        // the line in the same frame.
        if (f.count(31) > 0) {
            ++misses;
            if (f.pads_after != f.pads_before - 1 || f.count(31) != 1)
                fault(f, "a miss did not cost one pad");
        }
        if (f.mode_before == MODE_PLAY && !f.caught_columns.empty() && f.count(31) > 0)
            fault(f, "a gem was caught and one missed in the same frame");

        // At most one power-up, never more than the chain can hold.
        int falling = 0;
        for (EngineInt i = 1; i <= gs.gem_count; ++i) falling += gem(i).state == 1;
        if (falling > 47) fault(f, "more gems falling than the release cadence allows");
    }

    void describe(const Frame& f, double powerup_state) {
        const GameState& gs = game_state();
        for (int s : f.sounds) {
            if (s >= 50 && s <= 55) {
                std::ostringstream t;
                t << "power-up caught, sound " << s << ", speed factor " << gs.speed_factor << ", pad size "
                  << gs.pad_size << ", score " << gs.score;
                note(f.number, t.str(), false);
            }
        }
        if (powerup_state == 2 && g.powerups.at(0).state == 0 && f.mode_before == MODE_PLAY) {
            std::ostringstream t;
            t << "power-up " << pu_type(g.powerups.at(0)) << " appears";
            note(f.number, t.str(), false);
        }
        if (f.count(31) > 0) {
            std::ostringstream t;
            t << "gem missed: pads " << f.pads_after << ", score " << f.score_after;
            note(f.number, t.str(), true);
        }
        if (!f.changed_mode()) return;

        std::ostringstream t, fixed;
        t << "+" << f.number - last_mode_change << " " << mode_name(f.mode_before) << " -> "
          << mode_name(f.mode_after);
        // Frames spent in play depend on the draws (power-ups change the
        // speed); every other stay in a mode is fixed by the rules.
        if (f.mode_before != MODE_PLAY) fixed << "+" << f.number - last_mode_change << " ";
        fixed << mode_name(f.mode_before) << " -> " << mode_name(f.mode_after);
        t << ": level " << gs.level << ", pads " << gs.pads << ", score " << gs.score << ", streak "
          << gs.streak;
        fixed << ": level " << gs.level << ", pads " << gs.pads << ", streak " << gs.streak;
        std::ostringstream sounds;
        for (int s : f.sounds)
            if (!is_bell(s) && !(s >= 50 && s <= 55)) sounds << " " << s;
        if (!sounds.str().empty()) {
            t << ", sounds" << sounds.str();
            fixed << ", sounds" << sounds.str();
        }
        if (f.music_started) {
            t << ", music";
            fixed << ", music";
        }
        note(f.number, t.str(), false);
        outline.push_back(fixed.str());
        last_mode_change = f.number;
    }

    // The title menu's START: a press and a release inside it, then the
    // fade. Returns the frame of the release.
    Frame press_start() {
        step(240, 190, 1);
        Frame release = step(240, 190, 0);
        if (release.count(36) == 1) note(release.number, "START chosen, sound 36", true);
        return release;
    }

    // Lets the mode run with the pointer still, until it changes; at most
    // `limit` frames.
    std::vector<Frame> wait_in_mode(int limit, double x = 240, double y = 100) {
        std::vector<Frame> frames;
        const double mode = g.game_mode;
        for (int i = 0; i < limit && g.game_mode == mode; ++i) frames.push_back(step(x, y, 0));
        return frames;
    }

    std::vector<EngineInt> falling_gems() const {
        std::vector<EngineInt> out;
        for (EngineInt i = 1; i <= game_state().gem_count; ++i)
            if (g.gems.at(i).state == 1) out.push_back(i);
        return out;
    }

    // Where a player chasing the gems puts the pointer: over the centre of the
    // lowest falling gem, or where it was when none falls.
    double chase_x(double current) const {
        double best_row = -1, x = current;
        for (EngineInt i : falling_gems()) {
            const Gem& gm = g.gems.at(i);
            if (gm.row_pos > best_row) {
                best_row = gm.row_pos;
                x = gem_x(gm) + gm.width / 2;
            }
        }
        return x;
    }

    // Where a player missing on purpose puts it: the place farthest from
    // every gem and power-up that is low enough to reach the pad stack.
    double dodge_x() const {
        const GameState& gs = game_state();
        const double top = gs.pad_y - gs.pads * gs.pad_height * 1.5 - 40;
        std::vector<double> threats;
        for (EngineInt i : falling_gems()) {
            const Gem& gm = g.gems.at(i);
            if (gem_y(gm) + gm.height > top) threats.push_back(gem_x(gm) + gm.width / 2);
        }
        Gem& pu = g.powerups.at(0);
        if (pu.state == 0 && pu_y(pu) + pu.height > top) threats.push_back(pu_x(pu) + pu.width / 2);
        double best = 30, best_gap = -1;
        for (double x = 30; x <= 450; x += 10) {
            double gap = 1e9;
            for (double t : threats) gap = std::min(gap, std::fabs(x - t));
            if (gap > best_gap) {
                best_gap = gap;
                best = x;
            }
        }
        return best;
    }

    // Plays the level in progress: a press starts the fall, then the pointer
    // chases (or dodges) the gems until the mode leaves play.
    std::vector<Frame> play_level(bool chase, int limit) {
        std::vector<Frame> frames;
        double x = 240;
        bool pressed = false;
        for (int i = 0; i < limit && g.game_mode == MODE_PLAY; ++i) {
            x = chase ? chase_x(x) : dodge_x();
            const bool press = !pressed && g.pad_lost_countdown == 0;
            frames.push_back(step(x, 100, press ? 1 : 0));
            if (press) {
                pressed = true;
                if (game_state().started == 1) note(frames.back().number, "press: the fall starts", true);
            }
        }
        return frames;
    }

    int count(const std::vector<Frame>& frames, int sound) const {
        int n = 0;
        for (const Frame& f : frames) n += f.count(sound);
        return n;
    }
};

// START, a whole 2-row level caught by a pointer that chases the lowest gem,
// the level intro counting in the pads (one gained), and the next level.
TEST_F(FullGameTest, ChasingTheGemsCompletesALevelAndStartsTheNext) {
    start_program(4);
    GameState& gs = game_state();
    ASSERT_EQ(g.game_mode, MODE_TITLE);
    EXPECT_EQ(gs.level, 0);
    EXPECT_EQ(gs.gem_count, 150);  // the title grid is always six rows

    wait_in_mode(20);  // a moment on the title screen
    const Frame release = press_start();
    EXPECT_EQ(g.menu_choice, 1) << dump();
    EXPECT_EQ(g.menu_fade, 98);
    last_mode_change = release.number;

    // The fade acts on its 50th frame (the release frame is its first); the
    // intro of a new game hands over to play on its first.
    wait_in_mode(60);
    ASSERT_EQ(g.game_mode, MODE_INTRO) << dump();
    const Frame hand_over = step(240, 100, 0);
    ASSERT_EQ(g.game_mode, MODE_PLAY) << dump();
    EXPECT_FALSE(hand_over.drew("PADS       4")) << "a new game shows no intro panel";
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.rows, 2);
    EXPECT_EQ(gs.gem_count, 50);
    EXPECT_EQ(gs.release_row, 2);
    EXPECT_EQ(g.screen_timer, 100);  // the LEVEL banner

    // Level 1: 52 release ticks of 32 frames and the last fall.
    const std::vector<Frame> level1 = play_level(true, 3000);
    ASSERT_EQ(g.game_mode, MODE_INTRO) << dump();
    EXPECT_TRUE(level1.front().drew("LEVEL  1"));
    EXPECT_EQ(gs.caught, 50);
    EXPECT_EQ(catches, 50);
    EXPECT_EQ(bells, 50);
    EXPECT_EQ(misses, 0) << dump();
    EXPECT_EQ(gs.pads, 5);  // a pad gained while fewer than five
    EXPECT_EQ(gs.pad_gained, 1);
    EXPECT_EQ(gs.streak, 1);
    EXPECT_EQ(g.screen_timer, 500);
    EXPECT_EQ(g.last_gem_colour, -1);
    // Each gem scores 7 - the row being released, so the level is worth
    // between 50 x 5 and 50 x 7, plus 100 and any bonus caught.
    EXPECT_GE(gs.score - gs.bonus, 50 * 5 + 100);
    EXPECT_LE(gs.score - gs.bonus, 50 * 7 + 100);
    eng_config_flush();  // the engine writes at the next open or at the end
    EXPECT_NE(settings_file().find("Streak=1"), std::string::npos) << "a new best streak is saved";
    EXPECT_EQ(g.social_message, "ACHIEVEMENT ID: " + g.streak_achievement_ids[0]);
    // The last gem is let go on the 51st tick of 32 frames; power-ups change
    // the fall, never the cadence.
    EXPECT_GT(level1.size(), 50u * 32u) << dump();
    // The level completes on the frame of the 50th catch or the next one.
    long last_catch = 0;
    for (const Frame& f : level1)
        if (!f.caught_columns.empty()) last_catch = f.number;
    EXPECT_LE(level1.back().number - last_catch, 1);
    const double score_after_level1 = gs.score;

    // The intro: 499 frames drawn, pads counted in every 10 frames with
    // sound 37, the gained fifth pad with sound 40, then the hand-over.
    const std::vector<Frame> intro = wait_in_mode(600);
    ASSERT_EQ(g.game_mode, MODE_PLAY) << dump();
    ASSERT_EQ(intro.size(), 500u);
    for (size_t j = 0; j + 1 < intro.size(); ++j) {
        EXPECT_TRUE(intro[j].drew("LEVEL  2")) << j;
        EXPECT_TRUE(intro[j].drew("PADS       5")) << j;
        const int t = 499 - static_cast<int>(j);
        const bool counted = t % 10 == 0 && t >= 450;
        EXPECT_EQ(intro[j].count(37), counted ? 1 : 0) << "T " << t;
        EXPECT_EQ(intro[j].count(40), t == 450 ? 1 : 0) << "T " << t;
    }
    EXPECT_TRUE(intro[0].drew("STREAK     1"));
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.gem_count, 50);
    EXPECT_EQ(gs.caught, 0);
    EXPECT_EQ(gs.pad_gained, 0);
    EXPECT_EQ(gs.started, 0);
    EXPECT_EQ(gs.score, score_after_level1);

    // Level 2 plays on: the first row is caught at 5 points a gem.
    const std::vector<Frame> level2 = play_level(true, 32 * 10 + 200);
    EXPECT_EQ(g.game_mode, MODE_PLAY) << dump();
    EXPECT_TRUE(level2.front().drew("LEVEL  2"));
    EXPECT_GE(gs.caught, 5);
    EXPECT_EQ(misses, 0);

    EXPECT_TRUE(faults.empty()) << faults.front() << "\n" << dump();
    const std::vector<std::string> expected = {
        "START chosen, sound 36",
        "+49 title -> intro: level 0, pads 4, streak 0",
        "+1 intro -> play: level 1, pads 4, streak 0, sounds 30, music",
        "press: the fall starts",
        "play -> intro: level 1, pads 5, streak 1",
        "+500 intro -> play: level 2, pads 5, streak 1, sounds 34, music",
        "press: the fall starts",
    };
    EXPECT_EQ(outline, expected) << dump();
}

// A player who misses every gem: each miss costs a pad and replays the level
// after a short intro, and the last one ends the game and returns to the
// title screen with a fresh game prepared.
TEST_F(FullGameTest, MissingEveryGemEndsTheGameAndReturnsToTheTitle) {
    start_program(3);
    GameState& gs = game_state();
    const Frame release = press_start();
    last_mode_change = release.number;
    wait_in_mode(60);
    step(240, 100, 0);  // the intro hands over at once
    ASSERT_EQ(g.game_mode, MODE_PLAY) << dump();

    std::vector<Frame> replays;
    for (int life = 0; life < 3; ++life) {
        const std::vector<Frame> play = play_level(false, 2000);
        ASSERT_NE(g.game_mode, MODE_PLAY) << dump();
        // The pad-lost countdown: the disc grows for 100 frames at the miss
        // point, the pad stays still and nothing else falls.
        int missed_at = -1;
        for (size_t j = 0; j < play.size(); ++j)
            if (play[j].count(31)) missed_at = static_cast<int>(j);
        ASSERT_GE(missed_at, 0) << dump();
        EXPECT_EQ(static_cast<int>(play.size()) - 1 - missed_at, 100)
            << "frames from the miss to the countdown's end";
        if (g.game_mode == MODE_INTRO) {
            EXPECT_EQ(gs.level,
                      0);  // lowered: the intro's begin_level replays level 1
            // The countdown set the intro's 100, and the rest of that play
            // frame's LEVEL banner already took one off.
            EXPECT_EQ(g.screen_timer, 99);
            const std::vector<Frame> intro = wait_in_mode(200);
            ASSERT_EQ(g.game_mode, MODE_PLAY);
            EXPECT_EQ(intro.size(), 99u);  // 98 drawn frames and the hand-over
            EXPECT_EQ(count(intro, 37) + count(intro, 40), 0) << "a replay's intro is silent";
            EXPECT_TRUE(intro.front().drew("LEVEL  1"));
            EXPECT_EQ(gs.level, 1);
            EXPECT_EQ(gs.gem_count, 50);
            EXPECT_EQ(gs.caught, 0);
        }
    }
    ASSERT_EQ(g.game_mode, MODE_GAME_OVER) << dump();
    EXPECT_EQ(gs.pads, 0);
    EXPECT_EQ(gs.level, 1);  // kept at game over
    EXPECT_EQ(gs.started, 0);
    EXPECT_EQ(g.game_over_countdown, 100);

    // 100 falling by 0.3 a frame: 331 frames to the title.
    const std::vector<Frame> over = wait_in_mode(400);
    ASSERT_EQ(g.game_mode, MODE_TITLE) << dump();
    EXPECT_EQ(over.size(), 331u);
    EXPECT_EQ(g.social_message, "HIGHSCORE: 0");
    EXPECT_EQ(gs.score, 0);
    EXPECT_EQ(gs.level, 0);  // a fresh game prepared: start level - 1
    EXPECT_EQ(gs.rows, 6);
    EXPECT_EQ(gs.gem_count, 150);
    EXPECT_EQ(gs.pads, 3);
    EXPECT_EQ(gs.streak, 0);
    EXPECT_EQ(catches, 0);
    EXPECT_EQ(misses, 3);

    // The title is alive again: START leads into a new game.
    const Frame again = press_start();
    last_mode_change = again.number;
    wait_in_mode(60);
    step(240, 100, 0);
    EXPECT_EQ(g.game_mode, MODE_PLAY);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.pads, 3);

    EXPECT_TRUE(faults.empty()) << faults.front() << "\n" << dump();
    const std::vector<std::string> expected = {
        "START chosen, sound 36",
        "+49 title -> intro: level 0, pads 3, streak 0",
        "+1 intro -> play: level 1, pads 3, streak 0, sounds 30, music",
        "press: the fall starts",
        "gem missed: pads 2, score 0",
        "play -> intro: level 0, pads 2, streak 0",
        "+99 intro -> play: level 1, pads 2, streak 0, sounds 34, music",
        "press: the fall starts",
        "gem missed: pads 1, score 0",
        "play -> intro: level 0, pads 1, streak 0",
        "+99 intro -> play: level 1, pads 1, streak 0, sounds 34, music",
        "press: the fall starts",
        "gem missed: pads 0, score 0",
        "play -> game over: level 1, pads 0, streak 0, sounds 35",
        "+331 game over -> title: level 0, pads 3, streak 0, music",
        "START chosen, sound 36",
        "+49 title -> intro: level 0, pads 3, streak 0",
        "+1 intro -> play: level 1, pads 3, streak 0, sounds 30, music",
    };
    EXPECT_EQ(outline, expected) << dump();
}

// Start pads from a settings file the game did not write: whatever it holds,
// and also when the file cannot be read or the documents folder not made
// (every number then reads as 0), a game starts with 2 to 6 whole pads, plays,
// and ends with its last pad lost.
struct StartPadsCase {
    const char* label;
    std::string pad_line;  // the file's "Pad" line
    enum Where { FILE_AS_WRITTEN, UNREADABLE_FILE, FOLDER_NOT_MADE } where;
    int pads;  // pads the game starts with
};

class StartPadsTest : public FullGameTest, public ::testing::WithParamInterface<StartPadsCase> {};

TEST_P(StartPadsTest, EveryGameStartsWithTwoToSixPadsAndEnds) {
    const StartPadsCase& c = GetParam();
    const std::string docs = std::getenv("XDG_DOCUMENTS_DIR");
    struct RestoreFolder {
        std::string docs;
        ~RestoreFolder() { ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1); }
    } restore{docs};
    if (c.where == StartPadsCase::UNREADABLE_FILE) {
        std::filesystem::create_directory(docs + "/tovalen.ini");
    } else if (c.where == StartPadsCase::FOLDER_NOT_MADE) {
        std::ofstream(docs + "/plain") << "a file, no folder";
        ::setenv("XDG_DOCUMENTS_DIR", (docs + "/plain/documents").c_str(), 1);
    }
    if (c.where == StartPadsCase::FILE_AS_WRITTEN)
        start_program(settings_text(c.pad_line));
    else
        start_game();
    GameState& gs = game_state();
    EXPECT_EQ(gs.pads, c.pads);

    press_start();
    wait_in_mode(60);
    step(240, 100, 0);  // the intro of a new game hands over at once
    ASSERT_EQ(g.game_mode, MODE_PLAY) << dump();
    for (int life = 0; life <= 6 && g.game_mode != MODE_GAME_OVER; ++life) {
        play_level(false, 2000);
        if (g.game_mode == MODE_INTRO) wait_in_mode(200);
    }
    ASSERT_EQ(g.game_mode, MODE_GAME_OVER) << "pads " << gs.pads << "\n" << dump();
    EXPECT_EQ(misses, c.pads);
    EXPECT_EQ(gs.pads, 0);
    wait_in_mode(400);
    EXPECT_EQ(g.game_mode, MODE_TITLE) << dump();
    EXPECT_EQ(gs.pads, c.pads);
    EXPECT_TRUE(faults.empty()) << faults.front() << "\n" << dump();
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, StartPadsTest,
    ::testing::Values(StartPadsCase{"huge", "Pad=99999999999\n", StartPadsCase::FILE_AS_WRITTEN, 6},
                      StartPadsCase{"seven", "Pad=7\n", StartPadsCase::FILE_AS_WRITTEN, 6},
                      StartPadsCase{"zero", "Pad=0\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"one", "Pad=1\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"negative", "Pad=-1\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"fraction", "Pad=2.5\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"inf", "Pad=inf\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"nan", "Pad=nan\n", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"missing", "", StartPadsCase::FILE_AS_WRITTEN, 2},
                      StartPadsCase{"unreadable_file", "", StartPadsCase::UNREADABLE_FILE, 2},
                      StartPadsCase{"folder_not_made", "", StartPadsCase::FOLDER_NOT_MADE, 2}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
