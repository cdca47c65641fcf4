#include "play/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "play/play_test_support.h"
#include "play/simulation.h"
#include "world/random.h"

namespace {

using namespace play_test;

// Every ground row of the last frame ends on the centre of `cell`, so the
// pointer is on it wherever it is.
void point_at(uint16_t cell) {
    for (RowRay& ray : view.row_rays) ray = {cell_centre_x(cell), cell_centre_y(cell), 0, 0};
}

bool silent() { return platform.sound_countdown == 0; }

// --- The cell under the pointer ------------------------------------------------------

TEST(CellUnderPointer, ScalesTheRowsSpanByTheColumnAndWraps) {
    struct Case {
        int16_t pointer_x, pointer_y;
        RowRay ray;  // of ground row 181 - pointer_y
        uint16_t x, y;
    };
    const Case cases[] = {
        // Column 128: half the span.
        {160, 160, {0x1000, 0x2000, 0x0800, -0x0400}, 0x1400, 0x1E00},
        // Column 3; the products 3 * -1 and 3 * 255 shifted right by 8 are
        // -1 (rounded down) and 2.
        {35, 132, {0x4000, 0x4000, -1, 255}, 0x3FFF, 0x4002},
        // Column 252 of a span of 0x400: 1008 on from 0xFF80 wraps to 0x0370.
        {284, 178, {0xFF80, 0x0100, 0x0400, 0}, 0x0370, 0x0100},
        // The right end of a long span, negative: 252 * -30000 / 256 = -29531.25 -> -29532.
        {284, 150, {0x8000, 0x8000, -30000, 30000}, uint16_t(0x8000 - 29532), uint16_t(0x8000 + 29531)},
    };
    for (const Case& c : cases) {
        for (RowRay& ray : view.row_rays) ray = {};
        view.row_rays[181 - c.pointer_y] = c.ray;
        platform.pointer_x = c.pointer_x;
        platform.pointer_y = c.pointer_y;
        const MapPoint p = cell_under_pointer();
        EXPECT_EQ(p.x, c.x) << c.pointer_x << "," << c.pointer_y;
        EXPECT_EQ(p.y, c.y) << c.pointer_x << "," << c.pointer_y;
        EXPECT_EQ(cell_of(p), uint16_t((c.y & 0xFF00) | (c.x >> 8)));
    }
}

// --- Reshaping ------------------------------------------------------------------------

using ReshapeTest = PlayTest;

enum class Heard { nothing, reshape, refused };

struct ReshapeCase {
    const char* name;
    bool odd;               // the cell's row + column is odd
    uint8_t before;
    uint16_t energy;
    uint8_t after;
    uint16_t energy_after;
    Heard sound;
    bool sea_becomes_quicksand;  // the plain sea neighbours
};

TEST_F(ReshapeTest, RaisesSeaToQuicksandToLandAndCleansBlood) {
    const ReshapeCase cases[] = {
        {"sea", false, 4, 5, 5, 4, Heard::reshape, false},
        {"quicksand, even cell", false, 5, 3, 6, 2, Heard::reshape, true},
        {"quicksand, odd cell", true, 5, 3, 7, 2, Heard::reshape, true},
        {"clean land costs nothing", false, 6, 1, 6, 1, Heard::nothing, true},
        {"clean land on the wrong parity", true, 6, 1, 7, 1, Heard::nothing, true},
        {"blooded sea stays", false, 0, 2, 0, 1, Heard::reshape, false},
        {"blooded quicksand", true, 1, 2, 5, 1, Heard::reshape, false},
        {"blooded land 2", false, 2, 2, 6, 1, Heard::reshape, true},
        {"blooded land 3", true, 3, 2, 7, 1, Heard::reshape, true},
        {"blooded land 3 on an even cell", false, 3, 2, 7, 1, Heard::reshape, true},
        {"the queued mark is cleared", false, 0x0A, 2, 6, 1, Heard::reshape, true},
        {"a stone keeps its place", false, 0xC5, 2, 0xC6, 1, Heard::reshape, true},
        {"a tree keeps its place", true, 0x83, 2, 0x87, 1, Heard::reshape, true},
        {"no energy, even on clean land", false, 6, 0, 6, 0, Heard::refused, false},
        {"no energy on sea", false, 4, 0, 4, 0, Heard::refused, false},
        {"a lost soul's cell is left alone", false, 0xE5, 3, 0xE5, 3, Heard::nothing, false},
    };
    for (const ReshapeCase& c : cases) {
        fresh();
        const uint16_t cell = cell_at(100, c.odd ? 101 : 100);
        // Neighbours: plain sea east and south; sea with a mark west; sea
        // under an object north.
        world.map[uint16_t(cell + 1)] = 4;
        world.map[uint16_t(cell + 256)] = 4;
        world.map[uint16_t(cell - 1)] = 0x0C;
        world.map[uint16_t(cell - 256)] = 0x84;
        world.map[cell] = c.before;
        play.energy = c.energy;
        point_at(cell);
        reshape_cell();
        EXPECT_EQ(world.map[cell], c.after) << c.name;
        EXPECT_EQ(play.energy, c.energy_after) << c.name;
        const uint8_t sea_after = c.sea_becomes_quicksand ? 5 : 4;
        EXPECT_EQ(world.map[uint16_t(cell + 1)], sea_after) << c.name;
        EXPECT_EQ(world.map[uint16_t(cell + 256)], sea_after) << c.name;
        EXPECT_EQ(world.map[uint16_t(cell - 1)], 0x0C) << c.name;
        EXPECT_EQ(world.map[uint16_t(cell - 256)], 0x84) << c.name;
        switch (c.sound) {
        case Heard::nothing: EXPECT_TRUE(silent()) << c.name; break;
        case Heard::reshape: EXPECT_TRUE(sounding(sound_reshape)) << c.name; break;
        case Heard::refused: EXPECT_TRUE(sounding(sound_refused)) << c.name; break;
        }
    }
}

TEST_F(ReshapeTest, NeighboursWrapLinearlyAcrossTheMap) {
    // The last cell of the map: its east neighbour is cell 0, its south
    // neighbour cell 255.
    world.map[0xFFFF] = 5;
    world.map[0] = 4;
    world.map[255] = 4;
    world.map[0xFFFE] = 4;
    world.map[0xFEFF] = 4;
    play.energy = 1;
    point_at(0xFFFF);
    reshape_cell();
    EXPECT_EQ(world.map[0xFFFF], 6);  // 255 + 255 is even
    for (uint16_t n : {uint16_t(0), uint16_t(255), uint16_t(0xFFFE), uint16_t(0xFEFF)})
        EXPECT_EQ(world.map[n], 5) << n;
}

// --- Absorbing a token ---------------------------------------------------------------

using AbsorbTest = PlayTest;

TEST_F(AbsorbTest, GainsEnergyMarksTheTokenAndWaitsFourFrames) {
    const uint16_t cell = cell_at(90, 91);
    world.map[cell] = 0xA7;
    play.energy = 7;
    const uint64_t frames = machine().frames();
    absorb_token(cell);
    EXPECT_EQ(machine().frames(), frames + 4);
    EXPECT_EQ(play.energy, 8);
    EXPECT_EQ(play.just_absorbed_cell, cell);
    EXPECT_EQ(world.map[cell], 0xA7);  // gone when the next frame is drawn
    EXPECT_TRUE(sounding(sound_absorb));
}

// --- The land search --------------------------------------------------------------------

using SearchTest = PlayTest;

struct SearchCase {
    const char* name;
    std::vector<std::string> grid;  // S the stone, O the obelisk
    bool reachable;
};

TEST_F(SearchTest, FindsAnOrthogonalPathOverPassableGround) {
    const SearchCase cases[] = {
        {"next to each other", {"SO"}, true},
        {"across land", {"S...O"}, true},
        {"across blooded land", {"SbbbO"}, true},
        {"through objects of every kind", {"STN$EPLO"}, true},
        {"through blooded sea", {"S.0.O"}, true},
        {"round a corner, then only diagonally", {"S.~", "~.~", "~~O"}, false},
        {"round two corners", {"S.~", "~..", "~~O"}, true},
        {"across quicksand", {"S.q.O"}, false},
        {"across blooded quicksand", {"S.Q.O"}, false},
        {"across sea", {"S.~.O"}, false},
        {"diagonally only", {"S~", "~O"}, false},
        {"the long way round", {"S~~~~", ".~...", ".~.~.", "...~O"}, true},
    };
    for (const SearchCase& c : cases) {
        fresh();
        draw(100, 100, c.grid);
        const uint16_t stone = find(c.grid, 'S');
        std::vector<uint8_t> before(world.map, world.map + map_cells);
        EXPECT_EQ(obelisk_reachable(stone), c.reachable) << c.name;
        EXPECT_EQ(std::memcmp(before.data(), world.map, map_cells), 0) << c.name << ": the map changed";
    }
}

TEST_F(SearchTest, TheStartItselfCountsEvenOnQuicksandOnlyAsTheObelisk) {
    world.map[cell_at(80, 80)] = 0xD5;  // the obelisk on quicksand
    world.obelisk_cell = cell_at(80, 80);
    EXPECT_TRUE(obelisk_reachable(cell_at(80, 80)));
    world.map[cell_at(80, 79)] = 0xC5;  // a stone on quicksand beside it
    EXPECT_FALSE(obelisk_reachable(cell_at(80, 79)));
}

// An independent answer: a depth-first fill with an explicit stack.
bool reachable_by_fill(uint16_t from, uint16_t to) {
    auto open = [](uint16_t c) {
        const int t = world.map[c] & 7;
        return t != 1 && t != 4 && t != 5;
    };
    std::vector<bool> seen(map_cells);
    std::vector<uint16_t> stack = {from};
    seen[from] = true;
    while (!stack.empty()) {
        const uint16_t c = stack.back();
        stack.pop_back();
        if (c == to) return true;
        if (!open(c)) continue;
        for (int d : {1, -1, 256, -256}) {
            const uint16_t n = uint16_t(c + d);
            if (!seen[n] && open(n)) seen[n] = true, stack.push_back(n);
        }
    }
    return false;
}

TEST_F(SearchTest, ExactOnAnIslandAsLargeAsTheMap) {
    // All land, so that thousands of cells wait in the search at once; the
    // obelisk at the far side. Then a ring of sea round the obelisk.
    for (int c = 0; c < map_cells; ++c) world.map[c] = land_at(uint16_t(c));
    const uint16_t stone = cell_at(10, 10), obelisk = cell_at(200, 140);
    world.map[stone] |= object_bits(object_stone);
    world.map[obelisk] |= object_bits(object_obelisk);
    world.obelisk_cell = obelisk;
    std::vector<uint8_t> before(world.map, world.map + map_cells);
    EXPECT_TRUE(obelisk_reachable(stone));
    EXPECT_EQ(std::memcmp(before.data(), world.map, map_cells), 0);
    for (int dc = -2; dc <= 2; ++dc)
        for (int dr = -2; dr <= 2; ++dr)
            if (std::max(std::abs(dc), std::abs(dr)) == 2)
                world.map[cell_at(uint8_t(200 + dr), uint8_t(140 + dc))] = sea;
    EXPECT_FALSE(reachable_by_fill(stone, obelisk));
    EXPECT_FALSE(obelisk_reachable(stone));
    // A gap in the ring.
    world.map[cell_at(202, 140)] = quicksand;
    EXPECT_FALSE(obelisk_reachable(stone));
    world.map[cell_at(202, 140)] = 6;
    EXPECT_TRUE(reachable_by_fill(stone, obelisk));
    EXPECT_TRUE(obelisk_reachable(stone));
}

TEST_F(SearchTest, ExactThroughANarrowWayOutOfALargeIsland) {
    // A 200 x 200 island, the stone in its middle; the only way to the
    // obelisk is a path one cell wide leaving the north shore. When the
    // search's front gets there, far more than 500 cells are waiting.
    auto make_land = [](int r, int c) {
        const uint16_t cell = cell_at(uint8_t(r), uint8_t(c));
        world.map[cell] = land_at(cell);
    };
    for (int r = 20; r < 220; ++r)
        for (int c = 20; c < 220; ++c) make_land(r, c);
    for (uint8_t column : {uint8_t(100), uint8_t(150)}) {
        for (int r = 10; r < 20; ++r) make_land(r, column);
        const uint16_t stone = cell_at(120, 120), obelisk = cell_at(10, column);
        world.map[stone] |= object_bits(object_stone);
        world.map[obelisk] |= object_bits(object_obelisk);
        world.obelisk_cell = obelisk;
        EXPECT_TRUE(obelisk_reachable(stone)) << int(column);
        for (int r = 10; r < 20; ++r) world.map[cell_at(uint8_t(r), column)] = sea;
    }
}

TEST_F(SearchTest, AgreesWithAFillOnRandomIslands) {
    // Land, quicksand and sea at random (the game's own generator as a
    // source of noise), stone and obelisk far apart.
    world.random_seed = 99;
    for (int round = 0; round < 20; ++round) {
        for (int c = 0; c < map_cells; ++c) {
            const uint8_t r = uint8_t(next_random() >> 8);
            world.map[c] = r < 150   ? land_at(uint16_t(c))
                           : r < 200 ? uint8_t(2 + (c & 1))
                           : r < 230 ? quicksand
                                     : sea;
        }
        const uint16_t stone = next_random(), obelisk = next_random();
        world.map[stone] = uint8_t(0xC6 | (world.map[stone] & 1));
        world.map[obelisk] = uint8_t(0xD6 | (world.map[obelisk] & 1));
        world.obelisk_cell = obelisk;
        EXPECT_EQ(obelisk_reachable(stone), reachable_by_fill(stone, obelisk)) << round;
    }
}

// --- Stones and the obelisk --------------------------------------------------------------

using StoneTest = PlayTest;

TEST_F(StoneTest, AQuicksandLinkIsRefusedUntilReshapedThenTheStoneActivates) {
    const std::vector<std::string> grid = {"~~~~~~~~", "~S.q.O~~", "~~~~~~~~"};
    draw(100, 100, grid);
    const uint16_t stone = find(grid, 'S');
    play.energy = 5;
    std::vector<uint8_t> before(world.map, world.map + map_cells);
    activate_stone(stone);
    EXPECT_TRUE(sounding(sound_refused));
    EXPECT_EQ(play.stones_activated, 0);
    EXPECT_EQ(play.energy, 5);
    EXPECT_EQ(play.stone_anim_steps, 0);
    EXPECT_EQ(std::memcmp(before.data(), world.map, map_cells), 0);

    point_at(at(1, 3));
    reshape_cell();
    EXPECT_EQ(play.energy, 4);
    platform.sound_countdown = 0;
    activate_stone(stone);
    EXPECT_TRUE(sounding(sound_stone));
    EXPECT_EQ(play.stones_activated, 1);
    EXPECT_EQ(play.energy, 14);
    EXPECT_EQ(play.stone_anim_entry, 0);
    EXPECT_EQ(play.stone_anim_steps, 3);
    // The only stone: the obelisk timer is armed.
    EXPECT_EQ(platform.obelisk_timer, 4096);
    EXPECT_EQ(platform.obelisk_timer_running, 1);
}

TEST_F(StoneTest, TheLastStoneArmsTheTimerAndAnActivatedStoneIsRefused) {
    const std::vector<std::string> grid = {"S.S.O", "....S"};
    draw(100, 100, grid);
    play.energy = 0;
    activate_stone(find(grid, 'S', 2));
    activate_stone(find(grid, 'S', 0));
    EXPECT_EQ(play.stones_activated, 2);
    EXPECT_EQ(play.stone_anim_entry, 0);
    EXPECT_EQ(platform.obelisk_timer_running, 0);
    world_tick();  // the first picture of entry 0
    activate_stone(find(grid, 'S', 0));
    EXPECT_TRUE(sounding(sound_refused));
    EXPECT_EQ(play.stones_activated, 2);
    EXPECT_EQ(play.energy, 20);
    activate_stone(find(grid, 'S', 1));
    EXPECT_EQ(play.stones_activated, 3);
    EXPECT_EQ(play.energy, 30);
    EXPECT_EQ(platform.obelisk_timer, 4096);
    EXPECT_EQ(platform.obelisk_timer_running, 1);
}

// Two Spaces before the next world tick: the stone counts once; a second
// stone activated meanwhile leaves the first one activated, in its last
// picture, so that every stone counts once and the world can be solved.
TEST_F(StoneTest, QuickSpacesCountEachStoneOnce) {
    const std::vector<std::string> grid = {"S.S.O"};
    draw(100, 100, grid);
    const uint16_t first = find(grid, 'S', 0), second = find(grid, 'S', 1);
    activate_stone(first);
    platform.sound_countdown = 0;
    activate_stone(first);  // before its picture has changed
    EXPECT_TRUE(sounding(sound_refused));
    EXPECT_EQ(play.stones_activated, 1);
    activate_stone(second);
    EXPECT_EQ(play.stones_activated, 2);
    EXPECT_EQ(world.stone_table[0].stone_picture, stone_start_picture() + 3 * stone_picture_step());
    EXPECT_EQ(play.stone_anim_entry, 1);
    activate_stone(first);  // now in its last picture
    EXPECT_EQ(play.stones_activated, 2);
    for (int i = 0; i < 3; ++i) world_tick();
    EXPECT_EQ(world.stone_table[1].stone_picture, stone_start_picture() + 3 * stone_picture_step());
    touch_obelisk(find(grid, 'O'));
    EXPECT_EQ(flow.game_result, GameResult::solved);
}

TEST_F(StoneTest, TheObeliskSolvesTheWorldOnlyWithEveryStoneActive) {
    struct Case {
        const char* name;
        std::vector<std::string> grid;
        int activate;  // stones to activate first
        GameResult result;
    };
    const Case cases[] = {
        {"one stone waiting", {"S.S.O"}, 1, GameResult::playing},
        {"every stone active", {"S.S.O"}, 2, GameResult::solved},
        {"a world without stones", {"..O"}, 0, GameResult::solved},
    };
    for (const Case& c : cases) {
        fresh();
        draw(100, 100, c.grid);
        for (int i = 0; i < c.activate; ++i) activate_stone(find(c.grid, 'S', i));
        platform.sound_countdown = 0;
        touch_obelisk(world.obelisk_cell);
        EXPECT_EQ(flow.game_result, c.result) << c.name;
        if (c.result == GameResult::playing) {
            EXPECT_TRUE(sounding(sound_refused)) << c.name;
        } else {
            EXPECT_TRUE(silent()) << c.name;
        }
    }
}

// --- The journey ---------------------------------------------------------------------------

using TravelTest = PlayTest;

TEST_F(TravelTest, EightFramesTheLastExactlyOnThePoint) {
    struct Case {
        const char* name;
        uint16_t from_x, from_y, to_x, to_y;
        int16_t step_x, step_y;  // the first seven frames' step
    };
    const Case cases[] = {
        {"8 cells east", 0x0A80, 0x3080, 0x1280, 0x3080, 0x100, 0},
        // -0x105 / 8 rounds down to -33; 0x0F / 8 to 1.
        {"rounding down", 0x5000, 0x5000, 0x5000 - 0x105, 0x500F, -33, 1},
        // Across the edge of the map: the difference is taken in 16 bits.
        {"over the edge", 0xFF80, 0x0040, 0x0080, 0xFFC0, 0x20, -0x10},
    };
    for (const Case& c : cases) {
        fresh();
        play.player_x = c.from_x;
        play.player_y = c.from_y;
        std::vector<std::pair<uint16_t, uint16_t>> shown;
        host().on_frame = [&] {
            std::pair<uint16_t, uint16_t> p{play.player_x, play.player_y};
            if (shown.empty() || shown.back() != p) shown.push_back(p);
        };
        travel_to(c.to_x, c.to_y);
        host().on_frame = nullptr;
        ASSERT_EQ(shown.size(), 8u) << c.name;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(shown[i].first, uint16_t(c.from_x + (i + 1) * c.step_x)) << c.name << " frame " << i;
            EXPECT_EQ(shown[i].second, uint16_t(c.from_y + (i + 1) * c.step_y)) << c.name << " frame " << i;
        }
        EXPECT_EQ(shown[7].first, c.to_x) << c.name;
        EXPECT_EQ(shown[7].second, c.to_y) << c.name;
    }
}

}  // namespace
