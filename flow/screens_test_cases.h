// The screens after a game, run by both builds' test programs: the solved
// screen over the last view and the killed screen over the map. Define
// SCREENS_SUITE, is_ega and shown_colour(machine, colour value) (what a
// pixel of that value shows) first.
#pragma once

#include "flow/screens.h"

#include <gtest/gtest.h>

#include "flow/world_loop.h"
#include "play/play_test_support.h"

namespace screens_cases {

using namespace play_test;

// Lines 1..7 of the cell stand in the test glyphs' colour.
inline bool glyph_drawn(const pc::Machine& m, int column, int row) {
    const uint32_t on = shown_glyph_rgb(m, is_ega);
    for (int line = 1; line < 8; ++line)
        for (int x = 0; x < 8; ++x)
            if (m.picture()[(8 * row + line) * 320 + 8 * column + x] != on) return false;
    return true;
}

// A game just ended: the world loop's screens for it, then idle.
inline void finish_after_game() {
    take_over_machine();
    build_rendering_tables();
    select_play_palette();
    world.world_number = setup().world_number;
    create_world();
    if (setup().before) setup().before();
    finish_game();
    game_returned() = true;
    for (;;) pc::hlt();
}

inline RunResult finish_with(GameSetup s, const std::string& script, const std::string& name) {
    setup() = std::move(s);
    game_returned() = false;
    return run(finish_after_game, script, make_data_folder(name, 500));
}

}  // namespace screens_cases

using namespace screens_cases;

// The solved screen shows the world and the play time, waits up to 500
// frames (a key ends it at once) and always 25 more.
TEST(SCREENS_SUITE, SolvedScreenShowsTheWorldAndThePlayTimeUntilAKeyOr500Frames) {
    GameSetup s;
    s.world_number = 345;
    s.before = [] {
        flow.game_result = GameResult::solved;
        platform.clock_minutes = 7;
        platform.clock_seconds = 42;
    };
    RunResult r = finish_with(s, "wait 1\n", "solved_text");
    EXPECT_EQ(text_at(*r.machine, is_ega, 11, 6, 11), "KESTRALUNDE");
    EXPECT_EQ(text_at(*r.machine, is_ega, 23, 6, 5), "  345");
    EXPECT_EQ(text_at(*r.machine, is_ega, 5, 9, 9), "SOLVED IN");
    // Overlay prints: the numbers' leading spaces leave "IN" and "AND" whole.
    EXPECT_EQ(text_at(*r.machine, is_ega, 11, 9, 7), " IN   7");
    EXPECT_EQ(text_at(*r.machine, is_ega, 22, 9, 8), "S AND 42");
    EXPECT_FALSE(game_returned());

    const double full = frames_to_seconds(500 + 25);
    r = finish_with(s, "wait " + std::to_string(full - 0.2) + "\n", "solved_wait");
    EXPECT_FALSE(game_returned());
    r = finish_with(s, "wait " + std::to_string(full + 0.2) + "\n", "solved_wait");
    EXPECT_TRUE(game_returned());
    EXPECT_EQ(world.world_number, 348);  // 345 + 1, then one more and to the next even number
    // A key ends the wait at once; the 25 frames still follow.
    r = finish_with(s, "wait 1\nkey K\nwait " + std::to_string(frames_to_seconds(25) + 0.1) + "\n", "solved_key");
    EXPECT_TRUE(game_returned());
}

// Killed by the blood: the killed text over the map, the wipe, the text
// again over the blood's colour, then any key.
TEST(SCREENS_SUITE, KilledByTheBloodTheScreenIsWipedAndShowsTheTextAgain) {
    GameSetup s;
    s.before = [] {
        flow.game_result = GameResult::killed;
        flow.killer = 5;
    };
    // Over the map's dither a test glyph's first line cannot be read back,
    // so before the wipe only the text over the zoom window is read, and
    // the rest is seen drawn (its solid lines stand).
    RunResult r = finish_with(s, "wait 0.3\n", "killed_before");
    EXPECT_EQ(text_at(*r.machine, is_ega, 22, 18, 16), "THE BLOOD OF    ");
    EXPECT_EQ(text_at(*r.machine, is_ega, 22, 20, 4), "NTS ");
    const std::string killed_by = " YOU WERE KILLED BY ";
    for (int i = 0; i < int(killed_by.size()); ++i)
        EXPECT_EQ(glyph_drawn(*r.machine, 2 + i, 18), killed_by[i] != ' ') << i;
    r = finish_with(s, "wait 3\n", "killed_after");
    EXPECT_EQ(text_at(*r.machine, is_ega, 2, 18, 36), " YOU WERE KILLED BY THE BLOOD OF    ");
    EXPECT_EQ(text_at(*r.machine, is_ega, 10, 20, 16), "   THE ANCIENTS ");
    // The wipe's colour 2 everywhere but the text.
    EXPECT_EQ(r.machine->picture()[0], shown_colour(*r.machine, 2));
    EXPECT_EQ(r.machine->picture()[320 + 319], shown_colour(*r.machine, 2));
    EXPECT_FALSE(game_returned());
    r = finish_with(s, "wait 3\nkey Space\nwait 0.3\n", "killed_key");
    EXPECT_TRUE(game_returned());
}

// The animated killers run their frames until a key; the obelisk stands
// still and waits for a key.
TEST(SCREENS_SUITE, KilledScreenNamesEveryKillerAndWaitsForAKey) {
    const char* names[9] = {"THE NECROMANCER ", "AN ARBOREAL TREE", "A BLOOD EGG     ", "THE LOST SOULS  ",
                            "THE PALM TREE   ", "THE BLOOD OF    ", "THE QUICKSAND   ", "THE SEA         ",
                            "THE OBELISK     "};
    for (uint16_t killer = 0; killer < 9; ++killer) {
        GameSetup s;
        s.before = [killer] {
            flow.game_result = GameResult::killed;
            flow.killer = killer;
        };
        RunResult r = finish_with(s, "wait 0.2\n", "killer_text");
        EXPECT_EQ(text_at(*r.machine, is_ega, 22, 18, 16), names[killer]) << killer;
        r = finish_with(s, "wait 5\n", "killer_waits");
        EXPECT_FALSE(game_returned()) << killer;
        r = finish_with(s, "wait 5\nkey K\nwait 0.5\n", "killer_key");
        EXPECT_TRUE(game_returned()) << killer;
        EXPECT_EQ(r.machine->picture()[81 * 320 + 80], shown_colour(*r.machine, 0)) << killer;  // the screen cleared
    }
}
