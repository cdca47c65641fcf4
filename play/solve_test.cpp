// Whole games played as a player would, through the mouse: world 1 from
// the selection screen to its solved screen and the saved best world.
#include <gtest/gtest.h>

#include "flow/game_main.h"
#include "play/play_bot.h"
#include "play/play_test_support.h"

namespace {

using namespace play_test;

// Lines 1..7 of `count` cells from (column, row) on stand in the test
// glyphs' colour.
bool glyphs_drawn(const pc::Machine& m, int column, int row, int count) {
    const uint32_t on = shown_glyph_rgb(m, false);
    for (int c = column; c < column + count; ++c)
        for (int line = 1; line < 8; ++line)
            for (int x = 0; x < 8; ++x)
                if (m.picture()[(8 * row + line) * 320 + 8 * c + x] != on) return false;
    return true;
}

TEST(SolveWorld, WorldOneIsSolvedByClickingItsStonesAndTheObelisk) {
    fs::path data = make_data_folder("solve_world_1");
    ClickingPlayer player;
    bool solved_screen = false, obelisk_gone = false;
    RunResult r = run(game_main, "wait 1\nkey Space\nwait 9\nkey M\nwait 1\nkey Space\nwait 80\n", data,
                      [&](pc::Machine& m) {
                          player.frame(m);
                          // The solved screen's text over the last view: its
                          // letters stand whole over the sky (their first line
                          // cannot be read back there).
                          if (flow.game_result == GameResult::solved && glyphs_drawn(m, 5, 9, 6) &&
                              glyphs_drawn(m, 11, 6, 11))
                              solved_screen = true;
                          if (flow.game_result == GameResult::solved &&
                              (world.map[world.obelisk_cell] & 0x80) == 0)
                              obelisk_gone = true;
                      });
    EXPECT_EQ(player.clicks, 3);  // two stones and the obelisk, each at the first try
    EXPECT_EQ(player.journeys, 0);  // all three within reach from the start
    EXPECT_TRUE(obelisk_gone);
    EXPECT_TRUE(solved_screen);
    EXPECT_EQ(flow.first_world_solved, 1);
    EXPECT_EQ(world.world_number, 2);
    EXPECT_EQ(flow.best_world, 2);
    EXPECT_EQ(stored_best_world(data), 2);
    EXPECT_TRUE(text_at(*r.machine, false, 11, 5, 11) == "KESTRALUNDE");  // back on the selection screen
}

}  // namespace
