/*
 * Checks the step to the next world after a solve, and how typed digits become a world number.
 * Both tests work on the shared flow and world state, so they call reset_game_state before setting
 * the fields they need.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "flow/game_state.h"
#include "flow/screens.h"
#include "flow/world_loop.h"

namespace {

TEST(AdvanceAfterSolve, NextWorldAndBestWorld) {
    struct Case {
        uint16_t world, best;
        uint16_t next, next_best;
        bool save;
    } cases[] = {
        {1, 1, 2, 2, true},         {98, 98, 99, 99, true},     {99, 99, 102, 102, true},
        {100, 100, 102, 102, true}, {101, 200, 104, 200, false}, {102, 102, 104, 104, true},
        {9998, 9998, 9999, 9999, true}, {9999, 9999, 9999, 9999, false}, {5, 40, 6, 40, false},
        {9997, 9999, 9999, 9999, false},
    };
    for (const Case& c : cases) {
        // Reset for each case, so no world or best carries over from the one before.
        reset_game_state();
        world.world_number = c.world;
        flow.best_world = c.best;
        EXPECT_EQ(advance_after_solve(), c.save) << c.world;
        EXPECT_EQ(world.world_number, c.next) << c.world;
        EXPECT_EQ(flow.best_world, c.next_best) << c.world;
    }
}

TEST(NumberEntry, TypedValueAndItsAcceptance) {
    reset_game_state();
    flow.best_world = 12;
    std::memcpy(flow.digit_buffer, "0012", 4);
    flow.digit_count = 4;
    EXPECT_EQ(typed_value(), 12);
    // 13 is above the best world, 12, so it is refused and world_number stays 1.
    accept_typed_value(13);
    EXPECT_EQ(world.world_number, 1);
    accept_typed_value(12);
    EXPECT_EQ(world.world_number, 12);
    accept_typed_value(unlock_code);  // before world 1 was solved
    EXPECT_EQ(flow.best_world, 12);
    flow.first_world_solved = 1;
    accept_typed_value(unlock_code);
    EXPECT_EQ(flow.best_world, 9999);
    EXPECT_EQ(world.world_number, 12);  // above the old best when typed
    // With best_world now 9999, the same code passes as an ordinary world number.
    accept_typed_value(unlock_code);
    EXPECT_EQ(world.world_number, unlock_code);
}

}  // namespace
