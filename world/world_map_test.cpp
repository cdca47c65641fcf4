/*
 * Checks the cell arithmetic and cell-byte helpers with fixed numbers, then runs creation for a
 * spread of world numbers and inspects the result. Each parameterised run stores its number in the
 * global world, calls create_world, scans the map once while tallying objects by code, and
 * compares the tallies and table entries with that map. The tables and the player's start are read
 * from globals, so these checks only mean something after creation has run.
 */
#include "world/world_map.h"

#include <gtest/gtest.h>

#include <set>

#include "play/play_state.h"
#include "world/create_world.h"

namespace {

TEST(WorldMapTest, NeighbourOffsetsInTheirFixedOrder) {
    const uint16_t expected[8] = {1, 65535, 256, 65280, 255, 65281, 257, 65279};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(neighbour_offsets[k], expected[k]) << k;
}

TEST(WorldMapTest, OffsetsWrapLinearlyModulo65536) {
    EXPECT_EQ(uint16_t(cell_at(0, 255) + neighbour_offsets[0]), cell_at(1, 0));
    EXPECT_EQ(uint16_t(cell_at(255, 255) + neighbour_offsets[0]), 0);
    EXPECT_EQ(uint16_t(cell_at(0, 7) + neighbour_offsets[3]), cell_at(255, 7));
    // Adding 0xFEFF to cell 0 gives 0xFEFF, which is row 254, column 255: the column's borrow
    // takes a second row away.
    EXPECT_EQ(uint16_t(cell_at(0, 0) + neighbour_offsets[7]), cell_at(254, 255));
    EXPECT_EQ(cell_centre_x(cell_at(3, 9)), 9 * 256 + 128);
    EXPECT_EQ(cell_centre_y(cell_at(3, 9)), 3 * 256 + 128);
    EXPECT_EQ(object_bits(object_tree), 0x80);
    EXPECT_EQ(object_bits(object_palm), 0xF0);
    EXPECT_EQ(object_code_of(0xD7), object_obelisk);
    EXPECT_EQ(object_code_of(0x6E), 6) << "the code reads without the present bit";
    EXPECT_EQ(object_bits_of(0xE6), object_bits(object_soul));
    EXPECT_EQ(object_bits_of(0x0F), 0);
    // 0xCB is a stone on terrain 3 with the queued mark; masking drops the stone and leaves 0x08 |
    // 0x03.
    EXPECT_EQ(0xCB & cell_ground_bits, 0x0B);
}

// The cell values a freshly generated world may hold, and what its tables
// must agree with, for a spread of world numbers.
class FreshWorldTest : public ::testing::TestWithParam<int> {};

TEST_P(FreshWorldTest, HoldsOnlyTheCellValuesCreationMakes) {
    creation_banner_hook = nullptr;  // no screen here
    world.world_number = uint16_t(GetParam());
    create_world();
    // No listed value has bit 3 set, so a queued mark left on the map fails here. Every object
    // value has the land bit.
    const std::set<int> allowed = {0x04, 0x05, 0x06, 0x07, 0x01, 0x02, 0x03, 0x82, 0x83, 0x92, 0x93,
                                   0x96, 0x97, 0xA6, 0xA7, 0xB2, 0xB3, 0xB6, 0xB7, 0xC2, 0xC3, 0xC6,
                                   0xC7, 0xD2, 0xD3, 0xD6, 0xD7, 0xE6, 0xE7, 0xF2, 0xF3};
    int counts[8] = {};
    for (int i = 0; i < map_cells; ++i) {
        const uint8_t v = world.map[i];
        ASSERT_TRUE(allowed.count(v)) << "cell " << i << " holds " << int(v);
        if (v & 0x80) counts[(v >> 4) & 7]++;
        const int terrain = v & 7;
        // Only bit 0 of the sum matters, so i can stand for its column: cell 0x0309 gives 3 + 9 =
        // 12, parity 0, hence terrain 6 or 2.
        const int parity = ((i >> 8) + i) & 1;
        if (terrain == 6 || terrain == 7 || terrain == 2 || terrain == 3) {
            ASSERT_EQ(terrain & 1, parity) << "land parity at " << i;
            // Only orthogonal neighbours count, so land may touch clean sea diagonally. The cast
            // wraps the index at the map's ends.
            for (int k = 0; k < 4; ++k)
                ASSERT_NE(world.map[uint16_t(i + neighbour_offsets[k])] & 7, 4) << "land next to sea at " << i;
        }
    }
    EXPECT_EQ(counts[object_tree], world.tree_count);
    EXPECT_EQ(counts[object_necromancer], world.necromancer_count);
    EXPECT_EQ(counts[object_egg], world.egg_count);
    EXPECT_EQ(counts[object_stone], world.stone_count);
    EXPECT_EQ(counts[object_obelisk], 1);
    EXPECT_EQ(counts[object_soul], world.soul_count);
    // The division rounds down: 1000 land cells call for 3 palms.
    EXPECT_EQ(counts[object_palm], world.land_cell_count / 256);

    for (int i = 0; i < world.tree_count; ++i) EXPECT_EQ(world.map[world.tree_table[i].cell] & 0xF0, 0x80);
    for (int i = 0; i < world.necromancer_count; ++i)
        EXPECT_EQ(world.map[world.necromancer_table[i].cell] & 0xF0, 0x90);
    for (int i = 0; i < world.egg_count; ++i) EXPECT_EQ(world.map[world.egg_table[i]] & 0xF0, 0xB0);
    for (int i = 0; i < world.stone_count; ++i) EXPECT_EQ(world.map[world.stone_table[i].cell] & 0xF0, 0xC0);
    EXPECT_EQ(world.map[world.obelisk_cell] & 0xF0, 0xD0);
    for (int i = 0; i < world.soul_count; ++i) {
        const SoulRecord& s = world.soul_table[i];
        // Souls store positions rather than cells; the high bytes of y and x give row and column.
        EXPECT_EQ(world.map[cell_at(uint8_t(s.y >> 8), uint8_t(s.x >> 8))] & 0xF0, 0xE0);
        EXPECT_EQ(s.x & 0xFF, 0x80);
        EXPECT_EQ(s.y & 0xFF, 0x80);
    }
    // The start is clean land; only the obelisk may share it.
    const uint8_t start = world.map[cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8))];
    EXPECT_TRUE(start == 6 || start == 7 || start == 0xD6 || start == 0xD7) << int(start);
}

INSTANTIATE_TEST_SUITE_P(Spread, FreshWorldTest,
                         ::testing::Values(101, 102, 250, 683, 1000, 2024, 4321, 5555, 7777, 9607, 9999));

}  // namespace
