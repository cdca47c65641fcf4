#include "tools/worlds/world_proof.h"

#include <gtest/gtest.h>

#include <cstring>

#include "play/play_state.h"
#include "world/land_builder.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace worlds {
namespace {

uint16_t at(int row, int column) { return uint16_t(row * 256 + column); }

// Islands drawn as rectangles of raw land and classified as the game does
// (a quicksand rim where land meets sea), with objects put on by hand.
struct ProofTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        play = PlayState{};
        std::memset(world.map, 0, sizeof world.map);
    }
    void land(int r0, int c0, int r1, int c1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) world.map[at(r, c)] = raw_land;
    }
    void classify() { classify_terrain(); }
    void put(uint16_t cell, uint8_t code) { world.map[cell] |= object_bits(code); }
    void obelisk(int r, int c) {
        world.obelisk_cell = at(r, c);
        put(at(r, c), object_obelisk);
    }
    void stone(int r, int c) {
        world.stone_table[world.stone_count++] = {at(r, c), stone_start_picture()};
        put(at(r, c), object_stone);
    }
    void start(int r, int c) {
        play.player_x = uint16_t(c << 8 | 0x80);
        play.player_y = uint16_t(r << 8 | 0x80);
    }
    // Island A: rows 100..120, columns 100..120; island B east of it across
    // `gap` columns of sea. The rims (column 120 of A, the first of B) are
    // quicksand.
    void two_islands(int gap) {
        land(100, 100, 120, 120);
        land(100, 121 + gap, 120, 140 + gap);
        classify();
        obelisk(110, 105);
        start(115, 105);
    }
};

TEST_F(ProofTest, AStoneOnTheObelisksIslandCostsNothing) {
    land(100, 100, 120, 120);
    classify();
    obelisk(110, 105);
    stone(110, 110);
    start(115, 105);
    play.energy = 5;
    const WorldProof p = prove_world();
    EXPECT_TRUE(p.solved) << p.problem;
    EXPECT_TRUE(p.start_safe());
    EXPECT_EQ(p.plan_cost, 0);
    EXPECT_EQ(p.least_energy, 0);
    EXPECT_EQ(p.tightest, 5);
    EXPECT_EQ(p.spare, 15);
}

// Across a channel: the near rim (1), the channel cell, which the rim made
// land has turned to quicksand (1), the far rim (1). Wider sea costs one a
// cell for the same reason, not two.
TEST_F(ProofTest, BridgesCostOneACellOnceTheFirstIsLand) {
    const struct {
        int gap;
        int cost;
    } cases[] = {{1, 3}, {2, 4}, {4, 6}, {10, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        SetUp();
        two_islands(c.gap);
        stone(110, 130 + c.gap);
        play.energy = uint16_t(c.cost);
        WorldProof p = prove_world();
        EXPECT_TRUE(p.solved) << p.problem;
        EXPECT_EQ(p.plan_cost, c.cost);
        ASSERT_EQ(p.steps.size(), 1u);
        EXPECT_EQ(p.steps[0].cells, c.gap + 2);
        EXPECT_EQ(p.tightest, 0);
        EXPECT_EQ(p.least_energy, c.cost);

        play.energy = uint16_t(c.cost - 1);
        p = prove_world();
        EXPECT_FALSE(p.solved);
        EXPECT_EQ(p.problem, "stone 1 (row 110 column " + std::to_string(130 + c.gap) + ") needs " +
                                 std::to_string(c.cost) + " energy and " + std::to_string(c.cost - 1) + " is left");
    }
}

TEST_F(ProofTest, BloodedQuicksandTakesTwo) {
    two_islands(1);
    for (int r = 100; r <= 120; ++r) world.map[at(r, 120)] = terrain_blooded_quicksand;
    stone(110, 131);
    play.energy = 20;
    const WorldProof p = prove_world();
    EXPECT_TRUE(p.solved);
    EXPECT_EQ(p.plan_cost, 4);
}

// Blooded land and cells holding objects are passable; the stone's own
// cell is not when it is quicksand.
TEST_F(ProofTest, BloodAndObjectsDoNotBlockButQuicksandUnderAStoneDoes) {
    land(100, 100, 120, 120);
    classify();
    obelisk(110, 102);
    start(118, 102);
    for (int r = 101; r <= 119; ++r) {
        world.map[at(r, 110)] &= uint8_t(~cell_clean_bit);   // a wall of blood
        world.map[at(r, 112)] |= object_bits(object_palm);   // and one of palm trees
    }
    stone(110, 116);
    stone(100, 110);  // on the rim: its cell needs one F1
    play.energy = 0;
    const WorldProof p = prove_world();
    EXPECT_TRUE(p.solved) << p.problem;
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[0].stone, 0);
    EXPECT_EQ(p.steps[0].cost, 0);
    EXPECT_EQ(p.steps[1].cost, 1);
}

// Tokens on the map count; the stone that costs least is joined first and
// its 10 pay for the next, whatever the order of the table.
TEST_F(ProofTest, TokensAndTheTenOfEachStonePay) {
    two_islands(4);
    stone(110, 134);  // across the sea: 6
    stone(105, 112);  // beside the obelisk: 0
    play.energy = 0;
    WorldProof p = prove_world();
    EXPECT_TRUE(p.solved) << p.problem;
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[0].stone, 1);
    EXPECT_EQ(p.steps[1].stone, 0);
    EXPECT_EQ(p.steps[1].energy_before, 10);
    EXPECT_EQ(p.spare, 14);
    EXPECT_EQ(p.last_stone_distance, 29);

    SetUp();
    two_islands(1);
    stone(110, 131);
    for (int c = 106; c <= 108; ++c) put(at(102, c), object_energy_token);
    p = prove_world();
    EXPECT_EQ(p.tokens, 3);
    EXPECT_TRUE(p.solved) << p.problem;
    EXPECT_EQ(p.tightest, 0);
}

// A strip of land one cell wide on row 100 from column 100, drawn without
// a rim: '@' the start, 'O' the obelisk, 'S' a stone, '#' land, 'q'
// quicksand. The stone search joins every stone here at once or after one
// F1, which is all the proof once asked; but the pointer reaches nothing
// nearer than about 3 cells, and a stone or the obelisk must be drawn
// (3 to 4 cells out at least) to be aimed at.
TEST_F(ProofTest, OnlyWhatThePointerReachesFromLandCounts) {
    const struct {
        const char* strip;
        const char* problem;  // null: solved
        int journeys, plan_cost;
    } cases[] = {
        {"@OS", "stone 1 (row 100 column 102) cannot be aimed at from anywhere the player can go", 0, 0},
        // From column 106, 4 cells from the stone and 5 from the obelisk.
        {"@OS####", nullptr, 1, 0},
        {"@OqS", "the pointer cannot be brought to row 100 column 102 on the way to stone 1 (row 100 column 103)", 0, 0},
        // F1 from the start, 6 cells out; the stone 7 and the obelisk 5 out.
        {"@####OqS", nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        SetUp();
        std::memset(world.map, terrain_sea, sizeof world.map);
        for (int i = 0; c.strip[i]; ++i) {
            const uint16_t cell = at(100, 100 + i);
            world.map[cell] = uint8_t(terrain_land_even + (i & 1));
            switch (c.strip[i]) {
            case '@': start(100, 100 + i); break;
            case 'O': obelisk(100, 100 + i); break;
            case 'S': stone(100, 100 + i); break;
            case 'q': world.map[cell] = terrain_quicksand; break;
            default: break;
            }
        }
        play.energy = 5;
        const WorldProof p = prove_world();
        EXPECT_EQ(p.solved, c.problem == nullptr) << p.problem;
        if (c.problem) EXPECT_EQ(p.problem, c.problem);
        EXPECT_EQ(p.journeys, c.journeys);
        EXPECT_EQ(p.plan_cost, c.plan_cost);
    }
}

// A token counts once the pointer reaches it from land the player can get
// to: one alone in the sea, 50 cells off, does not pay for a bridge.
TEST_F(ProofTest, OnlyTheTokensThePlayerCanReachPay) {
    for (const bool within_reach : {false, true}) {
        SCOPED_TRACE(within_reach);
        SetUp();
        two_islands(1);
        stone(110, 131);
        play.energy = 2;
        const uint16_t token = within_reach ? at(108, 108) : at(60, 60);
        world.map[token] = uint8_t(terrain_land_even | object_bits(object_energy_token));
        const WorldProof p = prove_world();
        EXPECT_EQ(p.tokens, 1);
        EXPECT_EQ(p.absorbed, within_reach ? 1 : 0);
        EXPECT_EQ(p.solved, within_reach) << p.problem;
        if (!within_reach) EXPECT_EQ(p.problem, "stone 1 (row 110 column 131) needs 3 energy and 2 is left");
        EXPECT_EQ(p.least_energy, within_reach ? 2 : 3);
    }
}

TEST_F(ProofTest, StartSafety) {
    const struct {
        const char* name;
        void (*make)(ProofTest&);
        const char* problem;  // null: safe
    } cases[] = {
        {"nothing near", [](ProofTest&) {}, nullptr},
        {"on quicksand", [](ProofTest& t) { t.start(100, 110); }, "the start is not clean land without an object"},
        {"on a token", [](ProofTest& t) { t.put(at(115, 105), object_energy_token); }, "the start is not clean land without an object"},
        {"tree 4 away", [](ProofTest&) { world.tree_table[world.tree_count++] = {at(111, 105), 9}; },
         "arboreal tree 1 stands 4 cells from the start"},
        {"tree 5 away", [](ProofTest&) { world.tree_table[world.tree_count++] = {at(110, 109), 9}; }, nullptr},
        {"necromancer 3 steps", [](ProofTest&) { world.necromancer_table[world.necromancer_count++] = {at(113, 106), 0, 0}; },
         "necromancer 1 is 3 steps from the start"},
        {"necromancer 4 steps", [](ProofTest&) { world.necromancer_table[world.necromancer_count++] = {at(113, 107), 0, 0}; }, nullptr},
        {"soul at 7", [](ProofTest&) { world.soul_table[world.soul_count++] = {uint16_t(111 << 8 | 0x80), uint16_t(116 << 8 | 0x80)}; },
         "lost soul 1 is at distance 7 from the start"},
        {"soul at 8", [](ProofTest&) { world.soul_table[world.soul_count++] = {uint16_t(111 << 8 | 0x80), uint16_t(117 << 8 | 0x80)}; }, nullptr},
        {"egg 2 away", [](ProofTest&) { play.egg_countdown = 600; world.egg_table[world.egg_count++] = at(113, 107); },
         "blood egg 1 lies 2 cells from the start"},
        {"egg 3 away", [](ProofTest&) { play.egg_countdown = 600; world.egg_table[world.egg_count++] = at(112, 105); }, nullptr},
        {"egg too soon", [](ProofTest&) { play.egg_countdown = 239; world.egg_table[world.egg_count++] = at(102, 102); },
         "the first blood egg hatches 59 seconds into the game"},
        {"egg in a minute", [](ProofTest&) { play.egg_countdown = 240; world.egg_table[world.egg_count++] = at(102, 102); }, nullptr},
    };
    for (const auto& c : cases) {
        SetUp();
        land(100, 100, 120, 120);
        classify();
        obelisk(105, 105);
        stone(105, 108);
        start(115, 105);
        c.make(*this);
        const WorldProof p = prove_world();
        if (c.problem) {
            ASSERT_EQ(p.start_problems.size(), 1u) << c.name;
            EXPECT_EQ(p.start_problems[0], c.problem) << c.name;
        } else {
            EXPECT_TRUE(p.start_safe()) << c.name << ": " << p.start_problems[0];
        }
    }
}

TEST_F(ProofTest, DangersAndDearerPathsScoreHigher) {
    two_islands(4);
    stone(110, 134);
    play.energy = 30;
    const double plain = prove_world().difficulty;
    world.egg_table[world.egg_count++] = at(102, 130);
    play.egg_countdown = 900;
    const double with_egg = prove_world().difficulty;
    EXPECT_GT(with_egg, plain);
    world.necromancer_table[world.necromancer_count++] = {at(104, 130), 0, 0};
    EXPECT_GT(prove_world().difficulty, with_egg);
    play.energy = 6;  // the same plan with less to spare
    EXPECT_GT(prove_world().difficulty, with_egg);
}

}  // namespace
}  // namespace worlds
