#include "world/object_placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "play/play_state.h"
#include "world/create_world.h"
#include "world/random.h"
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
    for (uint8_t v : world.map) n += object_bits_of(v) == object_bits(code);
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

// A tree's cell only has to be free land: blooded land (2, 3) takes one too.
TEST_F(PlacementTest, TreesStandOnBloodedLandToo) {
    for (uint8_t ground : {2, 3}) {
        std::memset(world.map, terrain_sea, map_cells);
        const uint16_t cell = cell_at(90, 91);
        world.map[cell] = ground;
        world.random_seed = seed_before(cell);
        EXPECT_EQ(place_trees(1), 1);
        EXPECT_EQ(world.map[cell], 0x80 | ground);
        EXPECT_EQ(world.random_seed, cell) << "found on the first pick";
    }
}

// A world of nothing but clean land: every pick of the four table-keeping
// steps succeeds at once (a cell never comes up twice within 65536 draws),
// and with fewer than 256 land cells counted there are no palm trees, so
// the draws can be counted. After the trees, necromancers, eggs, stones and
// 4 x shape_count token picks, the start, the obelisk and the lost souls
// take the picks that follow, in that order.
struct CleanLandTest : PlacementTest {
    static constexpr uint16_t land_seed = 777;
    static constexpr uint16_t shapes = 3;

    void SetUp() override {
        PlacementTest::SetUp();
        lay_land();
        world.random_seed = 2024;
        // A first run tells how many table picks there are.
        place_generated_objects();
        table_picks = world.tree_count + world.necromancer_count + world.egg_count + world.stone_count;
    }
    void lay_land() {
        for (int i = 0; i < map_cells; ++i) world.map[i] = uint8_t(6 | (((i >> 8) + i) & 1));
        world.land_cell_count = 0;  // 65536 counted in 16 bits
        world.world_record.shape_count = shapes;
        world.world_record.land_seed = land_seed;
    }
    // The k-th pick after the tokens (from 1).
    uint16_t pick_after_tokens(int k) const { return advanced(land_seed, table_picks + 4 * shapes + k); }
    // Runs the placement with these candidates and returns the first lost soul's cell.
    uint16_t place_with(uint16_t start, uint16_t obelisk) {
        lay_land();
        world.centre_count = 2;
        world.shape_centres[0] = start;
        world.shape_centres[1] = obelisk;
        world.random_seed = 2024;
        place_generated_objects();
        return cell_at(uint8_t(world.soul_table[0].y >> 8), uint8_t(world.soul_table[0].x >> 8));
    }
    static bool far_enough(uint16_t start, uint16_t cell) { return soul_start_distance(start, cell) >= 6; }
    int table_picks = 0;
};

TEST_F(CleanLandTest, CandidatesThatQualifyCostNoDraw) {
    const uint16_t p1 = pick_after_tokens(1);
    const uint16_t start = uint16_t(p1 + 3 * 256 + 3), obelisk = uint16_t(p1 + 40 * 256);  // start 6 away
    EXPECT_EQ(place_with(start, obelisk), p1);
    EXPECT_EQ(start_cell(), start);
    EXPECT_EQ(world.obelisk_cell, obelisk);
    EXPECT_EQ(world.map[start], 6 | (((start >> 8) + start) & 1)) << "the start stays clean land";
    EXPECT_EQ(world.tree_count, 31);
    EXPECT_EQ(table_picks, world.tree_count + world.necromancer_count + world.egg_count + world.stone_count);
}

TEST_F(CleanLandTest, CandidatesThatFailTakeTheNextPicks) {
    const uint16_t p1 = pick_after_tokens(1), p2 = pick_after_tokens(2);
    const uint16_t elsewhere = uint16_t(p1 + 60 * 256 + 60);
    ASSERT_TRUE(far_enough(p1, p2)) << "a start on p1 lets p2 take a lost soul";
    // The start needs clean land; sea or blooded land makes it pick.
    for (uint8_t ground : {uint8_t(terrain_sea), uint8_t(2)}) {
        lay_land();
        world.map[elsewhere] = ground;
        world.centre_count = 2;
        world.shape_centres[0] = elsewhere;
        world.shape_centres[1] = uint16_t(elsewhere + 1);
        world.random_seed = 2024;
        place_generated_objects();
        EXPECT_EQ(start_cell(), p1) << int(ground);
        EXPECT_EQ(world.obelisk_cell, uint16_t(elsewhere + 1));
        EXPECT_EQ(cell_at(uint8_t(world.soul_table[0].y >> 8), uint8_t(world.soul_table[0].x >> 8)), p2);
    }
    // The obelisk needs free land: sea makes it pick, blooded land does not.
    // The start lies where both p1 and p2 may take a lost soul.
    uint16_t start = uint16_t(p1 + 20 * 256);
    while (!(far_enough(start, p1) && far_enough(start, p2))) start = uint16_t(start + 257);
    for (uint8_t ground : {uint8_t(terrain_sea), uint8_t(3)}) {
        lay_land();
        world.map[elsewhere] = ground;
        world.centre_count = 2;
        world.shape_centres[0] = start;
        world.shape_centres[1] = elsewhere;
        world.random_seed = 2024;
        place_generated_objects();
        const bool picks = ground == terrain_sea;
        ASSERT_EQ(start_cell(), start);
        EXPECT_EQ(world.obelisk_cell, picks ? p1 : elsewhere) << int(ground);
        EXPECT_EQ(cell_at(uint8_t(world.soul_table[0].y >> 8), uint8_t(world.soul_table[0].x >> 8)), picks ? p2 : p1);
    }
}

// The first lost soul's pick against starts at chosen byte distances.
TEST_F(CleanLandTest, LostSoulsNeedASummedByteDistanceOf6To127) {
    const uint16_t p1 = pick_after_tokens(1);
    struct Case {
        int rows, columns;
        bool taken;
    } cases[] = {
        {3, 3, true},    {0, 6, true},     {-6, 0, true},   {2, -3, false}, {0, 5, false}, {0, 0, false},
        {100, 27, true}, {100, 28, false},  // 128 reads as -128
        {-100, -27, true}, {120, 120, false}, {127, 0, true}, {-128, 0, false},  // -128 stays 128
    };
    for (auto c : cases) {
        const uint16_t start = cell_at(uint8_t(cell_row(p1) + c.rows), uint8_t(cell_column(p1) + c.columns));
        const uint16_t obelisk = cell_at(uint8_t(cell_row(p1) + 7), uint8_t(cell_column(p1) + 90));
        const uint16_t soul = place_with(start, obelisk);
        ASSERT_EQ(start_cell(), start) << "the start must qualify for this case";
        EXPECT_EQ(soul == p1, c.taken) << c.rows << " " << c.columns;
    }
}

// The fifth draw after the land decides the blood mode: a low byte below 220
// gives 1. Stones are the third draw, 4 + s(6), halved when the mode is 0.
TEST_F(CleanLandTest, BloodModeTurnsAtALowByteOf220) {
    for (int low : {219, 220, 221, 0, 255}) {
        uint16_t seed = 0;
        while (uint8_t(advanced(seed, 5)) != low) seed++;
        lay_land();
        world.random_seed = seed;
        place_generated_objects();
        const int stones = 4 + scale_byte(uint8_t(advanced(seed, 3)), 6);
        const bool blood = low < 220;
        EXPECT_EQ(play.blood_mode, blood ? 1 : 0) << low;
        EXPECT_EQ(world.stone_count, blood ? stones : stones / 2) << low;
        EXPECT_EQ(play.energy, 4 * world.stone_count);
        EXPECT_EQ(play.token_timer, blood ? 20 : 10);
        EXPECT_EQ(play.pending_timer, blood ? 40 : 20);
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
