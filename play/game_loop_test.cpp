#include "play/game_loop.h"

#include <gtest/gtest.h>

#include "flow/flow_state.h"
#include "play/play_test_support.h"

namespace {

using namespace play_test;

TEST(NormalHeading, BringsAnyHeadingIntoOneTurn) {
    struct Case {
        int heading, expected;
    };
    for (Case c : {Case{380, 20}, Case{-2, 358}, Case{360, 0}, Case{-725, 355}, Case{32767, 7}})
        EXPECT_EQ(normal_heading(c.heading), c.expected) << c.heading;
}

// F3 turns about; Esc ends the game with result 3 and nothing else.
TEST(GameLoop, F3TurnsAboutAndEscQuits) {
    struct Case {
        int start;
        const char* keys;
        int expected;
    };
    for (Case c : {Case{200, "key F3\n", 20}, Case{200, "key F3\nwait 0.3\nkey F3\n", 200}, Case{90, "key F3\n", 270}}) {
        GameSetup s;
        s.before = [h = c.start] { play.view_heading = int16_t(h); };
        run_game_with(s, std::string("wait 2\n") + c.keys + "wait 0.3\nkey Escape\nwait 0.3\n", "f3");
        ASSERT_TRUE(game_returned()) << c.keys;
        EXPECT_EQ(flow.game_result, GameResult::quit);
        EXPECT_EQ(play.view_heading, c.expected) << c.keys;
    }
}

// Look mode with the mouse: half the mickeys, rounded down; F6 reverses.
TEST(GameLoop, LookModeTurnsByHalfTheMouseMotion) {
    struct Case {
        bool reversed;
        int mickeys, turn;
    };
    for (Case c : {Case{true, 3, -1}, Case{true, -3, 2}, Case{false, 3, 1}, Case{false, -3, -2}, Case{false, 40, 20}}) {
        GameSetup s;
        s.mouse = true;
        s.before = [] { play.view_heading = 100; };
        std::string script = "wait 11\nkey Return\nwait 0.5\n";
        if (c.reversed) script += "key F6\nwait 0.3\n";
        script += "mouse move " + std::to_string(c.mickeys) + " 0\nwait 0.3\nkey Escape\nwait 0.3\n";
        run_game_with(s, script, "look");
        ASSERT_TRUE(game_returned());
        EXPECT_EQ(platform.pointer_mode, 0);
        EXPECT_EQ(play.turn_reversed, c.reversed ? 1 : 0);
        EXPECT_EQ(play.view_heading, 100 + c.turn) << c.mickeys << (c.reversed ? " reversed" : "");
    }
}

// Every game's pointer starts at (160, 160), with the mouse too: the
// driver's pointer is put there, so that the first tick does not bring
// back where start-up (100, 160) or the last game left it. The mouse moves
// 30 pixels right and 10 up in the first game, not at all in the second.
TEST(GameLoop, EveryGameStartsThePointerAtItsStartWithTheMouse) {
    static int16_t first_x, first_y;
    GameSetup s;
    s.mouse = true;
    s.after = [] {
        first_x = platform.pointer_x;
        first_y = platform.pointer_y;
        create_world();
        run_game();
    };
    run_game_with(s, "wait 11\nmouse move 60 -40\nwait 0.5\nkey Escape\nwait 2\nkey Escape\nwait 0.5\n",
                  "pointer_start");
    ASSERT_TRUE(game_returned());
    EXPECT_EQ(flow.game_result, GameResult::quit) << "the second game ended too";
    EXPECT_EQ(first_x, 190);
    EXPECT_EQ(first_y, 150);
    EXPECT_EQ(platform.pointer_x, 160);
    EXPECT_EQ(platform.pointer_y, 160);
}

// Space and F1 act only in pointer mode; Enter back in pointer mode puts
// the pointer where it was.
TEST(GameLoop, LookModeIgnoresSpaceAndF1AndEnterRestoresThePointer) {
    static uint8_t map_before[map_cells];
    static uint16_t energy_before;
    GameSetup s;
    s.before = [] {
        // Nothing in the world moves on its own meanwhile.
        world.tree_count = world.necromancer_count = world.soul_count = world.egg_count = 0;
        play.token_timer = play.pending_timer = 30000;
        std::copy(std::begin(world.map), std::end(world.map), map_before);
        energy_before = play.energy;
    };
    run_game_with(s,
                  "wait 2\ndown Right\nwait 1\nup Right\nkey Return\nwait 0.3\nkey Space\nwait 0.3\nkey F1\n"
                  "wait 0.3\nkey Return\nwait 0.3\nkey Escape\nwait 0.3\n",
                  "look_keys");
    ASSERT_TRUE(game_returned());
    EXPECT_EQ(play.energy, energy_before);
    EXPECT_TRUE(std::equal(std::begin(world.map), std::end(world.map), map_before));
    EXPECT_EQ(platform.pointer_mode, 1);
    EXPECT_GT(platform.pointer_x, 160);  // the pointer moved right before the switch
    EXPECT_EQ(platform.pointer_x, play.saved_pointer_x);
    EXPECT_EQ(platform.pointer_y, 160);
}

// The period machine's pace: a turn key held in look mode turns 30 to 90
// degrees in its first second, faster with every repeat of the key (Z and
// keypad 4 repeat their make code alone; a grey arrow's prefix counts as a
// release, so it turns at one degree a pass), and stops at once on release.
// The pointer held at an end of its range turns 30 to 60 degrees a second.
int heading_after(const std::string& script, int start) {
    GameSetup s;
    s.before = [start] { play.view_heading = int16_t(start); };
    run_game_with(s, script + "key Escape\nwait 0.3\n", "turning");
    EXPECT_TRUE(game_returned());
    return play.view_heading;
}

TEST(GameLoop, TurningFeelsAsOnThePeriodMachine) {
    const std::string look = "wait 2\nkey Return\nwait 0.5\n";
    // Z held for one second (its release at 1 s; a key takes a pass to act).
    const int first_second = 180 - heading_after(look + "down Z\nwait 1\nup Z\n", 180);
    EXPECT_GE(first_second, 30);
    EXPECT_LE(first_second, 90);
    // Released: no more turning however long the wait.
    EXPECT_EQ(heading_after(look + "down Z\nwait 1\nup Z\nwait 2\n", 180), 180 - first_second);
    // The second half-second turns more than the first: the repeats add up.
    const int half = 180 - heading_after(look + "down Z\nwait 0.5\nup Z\n", 180);
    EXPECT_GT(first_second - half, half);

    // Edge turning: X held, the pointer soon stands at 284; from then on
    // each further second of holding turns the same.
    const std::string hold = "wait 2\ndown X\nwait ";
    const int at3 = heading_after(hold + "3\n", 0), at4 = heading_after(hold + "4\n", 0);
    EXPECT_EQ(platform.pointer_x, 284);
    EXPECT_GE(at4 - at3, 30);
    EXPECT_LE(at4 - at3, 60);
}

}  // namespace
