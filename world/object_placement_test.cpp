#include "world/object_placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "play/play_state.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace {

// The seed whose next draw is `value` (5 * 52429 = 1 modulo 65536).
uint16_t seed_before(uint16_t value) { return uint16_t((value - 1) * 52429u); }

uint16_t advanced(uint16_t seed, int draws) {
    while (draws--) seed = uint16_t(seed * 5 + 1);
    return seed;
}

uint16_t start_cell() { return cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8)); }

int count_on_map(uint8_t code) {
    int n = 0;
    for (uint8_t v : world.map) n += (v & 0xF0) == object_bits(code);
    return n;
}

struct PlacementTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        play = PlayState{};
        creation_banner_hook = nullptr;  // no screen here
    }
    void create(uint16_t n) {
        world.world_number = n;
        create_world();
    }
};

TEST_F(PlacementTest, World101) {
    create(101);
    EXPECT_EQ(world.tree_count, 31);
    EXPECT_EQ(world.necromancer_count, 6);
    EXPECT_EQ(world.egg_count, 1);
    EXPECT_EQ(world.stone_count, 6);
    EXPECT_EQ(world.soul_count, 6);
    EXPECT_EQ(count_on_map(object_energy_token), 10);
    EXPECT_EQ(count_on_map(object_palm), 24);
    EXPECT_EQ(play.blood_mode, 1);
    EXPECT_EQ(play.egg_countdown, 600);
    EXPECT_EQ(play.egg_period, 3000);
    EXPECT_EQ(play.token_timer, 20);
    EXPECT_EQ(play.token_period, 20);
    EXPECT_EQ(play.pending_timer, 40);
    EXPECT_EQ(play.pending_period, 40);
    EXPECT_EQ(play.soul_range, 3840);
    EXPECT_EQ(play.view_heading, 54);
    EXPECT_EQ(play.player_x, 96 * 256 + 128);
    EXPECT_EQ(play.player_y, 170 * 256 + 128);
    EXPECT_EQ(world.obelisk_cell, cell_at(163, 102));
    EXPECT_EQ(play.energy, 24);
    EXPECT_EQ(world.random_seed, 34197);
    for (int k = 1; k <= 31; ++k) EXPECT_EQ(world.tree_table[k - 1].countdown, 5 + 4 * k);
    for (int i = 0; i < world.stone_count; ++i) EXPECT_EQ(world.stone_table[i].stone_picture, stone_start_picture());
    for (int i = 0; i < world.soul_count; ++i) {
        EXPECT_EQ(world.soul_table[i].vx, 40);
        EXPECT_EQ(world.soul_table[i].vy, 40);
        EXPECT_EQ(world.soul_table[i].prev_x, world.soul_table[i].x);
        EXPECT_EQ(world.soul_table[i].prev_y, world.soul_table[i].y);
    }
}

TEST_F(PlacementTest, World683FitsOnly22Trees) {
    create(683);
    EXPECT_EQ(world.tree_count, 22);
    EXPECT_EQ(count_on_map(object_tree), 22);
    EXPECT_EQ(world.tree_table[21].countdown, 5 + 4 * 22);
}

TEST_F(PlacementTest, World9607HasOneCentreAndStillAnObelisk) {
    create(9607);
    EXPECT_EQ(world.centre_count, 1);
    EXPECT_EQ(count_on_map(object_obelisk), 1);
    EXPECT_EQ(world.map[world.obelisk_cell] & 0xF0, 0xD0);
    EXPECT_NE(world.obelisk_cell, 0);
}

// A world plays the same whatever was played or created before it.
TEST_F(PlacementTest, AWorldDoesNotDependOnWhatCameBefore) {
    static uint8_t fresh[map_cells];
    create(9607);
    std::memcpy(fresh, world.map, map_cells);
    const uint16_t seed = world.random_seed, obelisk = world.obelisk_cell;

    create(101);  // two centres: entry 1 is set
    play.pending_tokens = 77;
    for (NecromancerEntry& e : world.necromancer_table) e.stuck_count = 5;
    create(9607);
    EXPECT_EQ(std::memcmp(fresh, world.map, map_cells), 0);
    EXPECT_EQ(world.random_seed, seed);
    EXPECT_EQ(world.obelisk_cell, obelisk);
    EXPECT_EQ(play.pending_tokens, 10);
    for (int i = 0; i < world.necromancer_count; ++i) {
        EXPECT_EQ(world.necromancer_table[i].stuck_count, 0);
        EXPECT_EQ(world.necromancer_table[i].direction, 0);
    }
}

TEST_F(PlacementTest, BloodModeZeroHalvesStonesAndShortensTheTimers) {
    int found = 0;
    for (int n = 101; n <= 400 && found < 3; ++n) {
        create(uint16_t(n));
        if (play.blood_mode != 0) continue;
        found++;
        EXPECT_LE(world.stone_count, 5) << n;
        EXPECT_EQ(play.token_period, 10);
        EXPECT_EQ(play.pending_period, 20);
        EXPECT_EQ(play.energy, 4 * world.stone_count);
    }
    EXPECT_EQ(found, 3) << "about one world in seven has blood mode 0";
}

// A tree on the only free land: its cell and its four orthogonal neighbours
// lose bit 2, whatever they hold.
TEST_F(PlacementTest, TreeBloodsItsCellAndItsFourNeighbours) {
    std::memset(world.map, terrain_sea, map_cells);
    const uint16_t cell = cell_at(50, 60);
    world.map[cell] = 6;
    world.map[cell + 1] = 0x97;    // a necromancer on land
    world.map[cell - 1] = 5;       // quicksand
    world.map[cell + 256] = 0x05;  // quicksand
    world.map[cell - 256] = 0x07;  // land
    world.map[cell + 257] = 0x06;  // diagonal: untouched
    world.random_seed = seed_before(cell);
    EXPECT_EQ(place_trees(1), 1);
    EXPECT_EQ(world.map[cell], 0x82);
    EXPECT_EQ(world.map[cell + 1], 0x93);
    EXPECT_EQ(world.map[cell - 1], 0x01);
    EXPECT_EQ(world.map[cell + 256], 0x01);
    EXPECT_EQ(world.map[cell - 256], 0x03);
    EXPECT_EQ(world.map[cell + 257], 0x06);
    EXPECT_EQ(world.tree_table[0].cell, cell);
    EXPECT_EQ(world.tree_table[0].countdown, 9);
}

// Each table-keeping step stops after 999 picks in all, not per object.
TEST_F(PlacementTest, EachStepGivesUpAfter999Picks) {
    std::memset(world.map, terrain_sea, map_cells);
    using Step = uint16_t (*)(uint16_t);
    for (Step step : {Step(place_trees), Step(place_necromancers), Step(place_eggs), Step(place_stones)}) {
        world.random_seed = 17;
        EXPECT_EQ(step(5), 0);
        EXPECT_EQ(world.random_seed, advanced(17, 999));
    }
    // One free cell, found on the 10th pick: the 999 picks are shared.
    const uint16_t cell = advanced(17, 10);
    world.map[cell] = 7;
    world.random_seed = 17;
    EXPECT_EQ(place_stones(3), 1);
    EXPECT_EQ(world.random_seed, advanced(17, 999));
    EXPECT_EQ(world.map[cell], 0xC7);
}

TEST_F(PlacementTest, StepsNeverPlaceMoreThanTheirTablesHold) {
    struct Case {
        uint16_t (*step)(uint16_t);
        int capacity;
    } cases[] = {{place_trees, 31}, {place_necromancers, 16}, {place_eggs, 16}, {place_stones, 16}};
    for (auto c : cases) {
        for (int i = 0; i < map_cells; ++i) world.map[i] = uint8_t(6 | (((i >> 8) + i) & 1));
        world.random_seed = 3;
        EXPECT_EQ(c.step(1000), c.capacity);
    }
}

TEST_F(PlacementTest, SoulDistanceIsSummedInBytes) {
    const uint16_t start = cell_at(100, 100);
    struct Case {
        uint8_t row, column;
        int distance;
    } cases[] = {
        {100, 106, 6}, {100, 105, 5}, {97, 103, 6}, {100, 94, 6},
        {228, 100, -128},  // a row difference of -128 stays 128
        {0, 0, -56},       // 100 + 100 = 200 reads as -56
        {160, 100, 60},    {40, 160, 120}, {36, 164, -128},
    };
    for (auto c : cases)
        EXPECT_EQ(soul_start_distance(start, cell_at(c.row, c.column)), c.distance) << int(c.row) << " " << int(c.column);
}

TEST_F(PlacementTest, LostSoulsKeepTheirDistanceFromTheStart) {
    for (int n : {101, 555, 1999, 3210, 6789, 9999}) {
        create(uint16_t(n));
        for (int i = 0; i < world.soul_count; ++i) {
            const SoulRecord& s = world.soul_table[i];
            const uint16_t cell = cell_at(uint8_t(s.y >> 8), uint8_t(s.x >> 8));
            EXPECT_GE(soul_start_distance(start_cell(), cell), 6) << n;
            EXPECT_TRUE(world.map[cell] == 0xE6 || world.map[cell] == 0xE7) << n;
        }
    }
}

}  // namespace
