#include "play/map_view.h"

#include <gtest/gtest.h>

#include <cstring>

#include "flow/flow_state.h"
#include "play/play_test_support.h"
#include "render/cga/cga_screen.h"

namespace {

using namespace play_test;

void place_player(int column, int row) {
    play.player_x = uint16_t(column << 8 | 0x80);
    play.player_y = uint16_t(row << 8 | 0x80);
}

TEST(MapView, TheZoomWindowStaysInsideTheMap) {
    struct Case {
        int column, row, wx, wy;
    };
    for (Case c : {Case{5, 250, 0, 224}, Case{16, 16, 0, 0}, Case{17, 17, 1, 1}, Case{239, 240, 223, 224},
                   Case{255, 0, 224, 0}, Case{128, 100, 112, 84}}) {
        place_player(c.column, c.row);
        MapWindow w = map_window();
        EXPECT_EQ(w.column, c.wx) << c.column << "," << c.row;
        EXPECT_EQ(w.row, c.wy) << c.column << "," << c.row;
    }
}

// A dot is land when the ground bits of its 2 x 2 cells add up to 4.
TEST(MapView, OverviewDotsAddTheGroundBitsOfFourCells) {
    struct Case {
        uint8_t cells[4];  // (0,0), (1,0), (0,1), (1,1)
        bool land;
    };
    const Case cases[] = {
        {{6, 4, 4, 4}, false},  // one land cell
        {{6, 7, 4, 4}, true},   // two land cells
        {{5, 5, 5, 5}, true},   // four quicksand cells
        {{7, 5, 4, 4}, true},   // land 7 (bits 3) and quicksand
        {{2, 3, 0, 0}, true},   // blooded land shows as land
        {{0xC6, 4, 4, 4}, false},  // an object does not count
        {{4, 4, 4, 4}, false},
    };
    for (const Case& c : cases) {
        world = WorldState{};
        world.map[cell_at(10, 20)] = c.cells[0];
        world.map[cell_at(10, 21)] = c.cells[1];
        world.map[cell_at(11, 20)] = c.cells[2];
        world.map[cell_at(11, 21)] = c.cells[3];
        EXPECT_EQ(overview_dot(10, 5, MapWindow{}).land, c.land) << int(c.cells[0]) << " " << int(c.cells[1]);
    }
}

// With an even origin the highlight spans 17 x 17 dots, wrapping never.
TEST(MapView, TheHighlightSpansTheWindowAndOneDotMore) {
    world = WorldState{};
    int count = 0, first_i = -1, last_i = -1;
    for (int k = 0; k < 128; ++k)
        for (int i = 0; i < 128; ++i)
            if (overview_dot(i, k, MapWindow{40, 100}).highlight) {
                ++count;
                if (first_i < 0) first_i = i;
                last_i = i;
            }
    EXPECT_EQ(count, 17 * 17);
    EXPECT_EQ(first_i, 20);
    EXPECT_EQ(last_i, 36);
}

int cga_pixel(int x, int y) { return (cga_screen()[cga_offset(y, x / 4)] >> (6 - 2 * (x % 4))) & 3; }

// F2 in a game: the map until any key (Esc included, which does not end
// the game), then the view again in the mode it had.
TEST(MapView, F2ShowsTheMapUntilAnyKey) {
    GameSetup s;
    s.before = [] {
        // A land cell by the player, the player at column 5, row 250.
        for (int r = 240; r < 256; ++r)
            for (int c = 0; c < 16; ++c) world.map[cell_at(uint8_t(r), uint8_t(c))] = 6;
        place_player(5, 250);
    };
    RunResult r = run_game_with(s, "wait 2\nkey F2\nwait 1\n", "map");
    // Still on the map: the player's block in the zoom window, a land dot
    // inside the highlight, sea dots in the dither of their row, the frame.
    EXPECT_EQ(cga_pixel(176 + 4 * 5 + 1, 31 + 4 * 26 + 2), 0);
    EXPECT_EQ(cga_pixel(176 + 4 * 6 + 1, 31 + 4 * 26), 2);  // land 6 beside it: 0x22, colours 0 2 0 2
    EXPECT_EQ(cga_pixel(16 + 2, 30 + 122), 0);             // cells (4..5, 244..245)
    EXPECT_EQ(cga_pixel(16 + 2, 30 + 10) * 4 + cga_pixel(16 + 3, 30 + 10), 1 * 4 + 3);  // 0x77
    EXPECT_EQ(cga_pixel(16 + 2, 30 + 11) * 4 + cga_pixel(16 + 3, 30 + 11), 3 * 4 + 1);  // 0xDD
    EXPECT_EQ(cga_pixel(175, 100), 0);
    EXPECT_EQ(platform.pointer_mode, 0);
    EXPECT_FALSE(game_returned());

    // Esc closes the map without ending the game; Esc again ends it.
    r = run_game_with(s, "wait 2\nkey F2\nwait 1\nkey Escape\nwait 1\nkey Escape\nwait 0.3\n", "map_esc");
    ASSERT_TRUE(game_returned());
    EXPECT_EQ(flow.game_result, GameResult::quit);
    EXPECT_EQ(platform.pointer_mode, 1);
    EXPECT_EQ(play.player_x >> 8, 5);
}

}  // namespace
