#include "play/creatures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "flow/flow_state.h"
#include "play/play_test_support.h"
#include "play/simulation.h"
#include "render/render_state.h"
#include "world/random.h"

namespace {

using namespace play_test;

// A land block of `rows` x `columns` with its top-left cell at (row, column).
std::vector<std::string> land_block(int rows, int columns) {
    return std::vector<std::string>(size_t(rows), std::string(size_t(columns), '.'));
}

uint16_t offset_cell(uint16_t cell, int dc, int dr) {
    return cell_at(uint8_t(cell_row(cell) + dr), uint8_t(cell_column(cell) + dc));
}

void put_tree(uint16_t cell, uint8_t countdown) {
    world.map[cell] = uint8_t((world.map[cell] & 0x0F) | object_bits(object_tree));
    world.tree_table[world.tree_count++] = {cell, countdown};
}

// --- Arboreal trees --------------------------------------------------------

using TreeTest = PlayTest;

struct HopCase {
    int dc, dr;                // the tree's place relative to the player
    int landing_dc, landing_dr;  // where it lands, relative to the tree
};

TEST_F(TreeTest, HopsAnEighthOfTheWayRoundingTowardsMinusInfinity) {
    const HopCase cases[] = {
        {-40, 0, 5, 0},    // 40 columns west: 5 columns east
        {40, 0, -5, 0},    // and back from the east
        {-3, 0, 1, 0},     // -3 >> 3 is -1: one column closer
        {3, 0, 1, 0},      // 3 >> 3 is 0: the target is its own cell, so the first free neighbour, east
        {0, -16, 0, 2},    // 16 rows north: 2 rows south
        {-20, 12, 3, -1},  // -20 >> 3 = -3 and 12 >> 3 = 1
        {-9, 9, 2, -1},    // -9 >> 3 = -2 and 9 >> 3 = 1
    };
    for (const HopCase& c : cases) {
        fresh();
        draw(100, 60, land_block(60, 120));
        const uint16_t player = cell_at(130, 120);
        put_player(player);
        const uint16_t tree = offset_cell(player, c.dc, c.dr);
        put_tree(tree, 1);
        move_trees();
        const uint16_t expected = offset_cell(tree, c.landing_dc, c.landing_dr);
        EXPECT_EQ(world.tree_table[0].cell, expected) << c.dc << "," << c.dr;
        EXPECT_EQ(object_bits_of(world.map[expected]), object_bits(object_tree)) << c.dc << "," << c.dr;
        EXPECT_EQ(world.tree_table[0].countdown, 160);
    }
}

TEST_F(TreeTest, HopsOnlyWhenItsCountdownRunsOut) {
    draw(100, 100, land_block(3, 30));
    put_player(at(1, 29));
    put_tree(at(1, 0), 3);
    move_trees();
    move_trees();
    EXPECT_EQ(world.tree_table[0].cell, at(1, 0));
    EXPECT_EQ(world.tree_table[0].countdown, 1);
    move_trees();
    EXPECT_EQ(world.tree_table[0].cell, at(1, 4));  // 29 columns west: -29 >> 3 = -4
    EXPECT_EQ(world.tree_table[0].countdown, 160);
}

TEST_F(TreeTest, TakesTheFirstFreeLandOfTheTargetAndItsRingInOrder) {
    // The player 40 columns east: the target is 5 columns east of the tree.
    // It holds a palm tree; round it, in the order tried: +1 0 (sea), then
    // +1 -1, then 0 -1.
    struct Case {
        const char* row_above;
        int landing_column;
    };
    for (const Case& c : {Case{"~~~~~..~", 6}, Case{"~~~~~.q~", 5}}) {
        fresh();
        draw(100, 100, {"~~~~~~~~", c.row_above, "T~~~~P~~", "~~~~~~~~"});
        world.tree_table[0].countdown = 1;
        put_player(cell_at(102, 140));
        move_trees();
        EXPECT_EQ(world.tree_table[0].cell, at(1, c.landing_column)) << c.row_above;
    }
}

TEST_F(TreeTest, TheColumnWrapsWithinItsRow) {
    // A tree in column 253, the player in column 30 of the same row: the
    // difference is -33 as a byte, -33 >> 3 = -5, so the target is column 2
    // of the same row, not of the next one.
    const uint16_t tree = cell_at(120, 253);
    put_tree(tree, 1);
    world.map[tree] = uint8_t(0x80 | land_at(tree));
    world.map[cell_at(120, 2)] = land_at(cell_at(120, 2));
    world.map[cell_at(121, 2)] = land_at(cell_at(121, 2));
    put_player(cell_at(120, 30));
    move_trees();
    EXPECT_EQ(world.tree_table[0].cell, cell_at(120, 2));
}

TEST_F(TreeTest, LandingBloodsTheCellAndItsFourNeighboursAndTheCellLeftKeepsItsTerrain) {
    // The player 40 columns east of the tree: it lands on grid column 5.
    const std::vector<std::string> grid = {
        "~~~~~~~~~~",
        "~~~~~S.~~~",  // north of the landing cell: a stone
        "b~~~q..~~~",  // the tree's cell (blooded land); west of the landing cell, quicksand
        "~~~~~b.~~~",  // south: already blooded
        "~~~~~~~~~~",
    };
    draw(100, 100, grid);
    world.map[at(2, 0)] = uint8_t(0x88 | world.map[at(2, 0)]);  // a tree with the queued mark
    world.tree_table[world.tree_count++] = {at(2, 0), 1};
    put_player(cell_at(102, 140));
    move_trees();
    const uint16_t landing = at(2, 5);
    ASSERT_EQ(world.tree_table[0].cell, landing);
    EXPECT_EQ(world.map[at(2, 0)], land_at(at(2, 0)) - 4);         // only the terrain is left
    EXPECT_EQ(world.map[landing], 0x80 | (land_at(landing) - 4));  // the tree on blooded land
    EXPECT_EQ(world.map[at(2, 4)], 1);                              // quicksand: blooded quicksand
    EXPECT_EQ(world.map[at(2, 6)], land_at(at(2, 6)) - 4);
    EXPECT_EQ(world.map[at(1, 5)], object_bits(object_stone) | (land_at(at(1, 5)) - 4));  // the stone stays
    EXPECT_EQ(world.map[at(3, 5)], land_at(at(3, 5)) - 4);
    EXPECT_EQ(world.map[at(1, 6)], land_at(at(1, 6)));  // diagonals: untouched
    EXPECT_EQ(world.map[at(3, 6)], land_at(at(3, 6)));
}

TEST_F(TreeTest, WithNowhereToGoItLandsOnItsOwnCellAndLosesItsMark) {
    // One land cell in the sea: no target or ring cell is free land.
    const uint16_t tree = cell_at(100, 100);
    world.map[tree] = uint8_t(0x88 | land_at(tree));  // clean land, queued mark
    world.tree_table[world.tree_count++] = {tree, 1};
    put_player(cell_at(100, 140));
    move_trees();
    EXPECT_EQ(world.tree_table[0].cell, tree);
    EXPECT_EQ(world.map[tree], 0x80 | (land_at(tree) - 4));  // blooded, bit 3 gone
    for (uint16_t n : {uint16_t(tree + 1), uint16_t(tree - 1), uint16_t(tree + 256), uint16_t(tree - 256)})
        EXPECT_EQ(world.map[n], sea);  // sea is never blooded by a tree
}

TEST_F(TreeTest, ATreeLandingBesideThePlayerKillsByBlood) {
    // Two columns west of the player: -2 >> 3 = -1, it lands beside it.
    draw(100, 100, {"....", ".T.@", "...."});
    world.tree_table[0].countdown = 1;
    move_trees();
    ASSERT_EQ(world.tree_table[0].cell, at(1, 2));
    check_player_cell();
    EXPECT_EQ(flow.killer, 5);
    EXPECT_EQ(render.flash_countdown, 2);
}

// --- Necromancers -------------------------------------------------------------

using NecromancerTest = PlayTest;

struct WalkCase {
    const char* name;
    uint16_t direction;
    std::vector<std::string> grid;  // the necromancer is the 'n' in the middle
    int dc, dr;                     // its step
    uint16_t new_direction;
};

TEST_F(NecromancerTest, FollowsTheWallOnItsRight) {
    const WalkCase cases[] = {
        {"north in open sea: ahead-right, turning east", 1, {"~~~", "~n~", "~~~"}, 1, -1, 2},
        {"west in open sea: north-west, turning north", 0, {"~~~", "~n~", "~~~"}, -1, -1, 1},
        {"east over land: south-east, turning south", 2, {"...", ".N.", "..."}, 1, 1, 3},
        {"north with quicksand ahead-right: straight on", 1, {"~~q", "~n~", "~~~"}, 0, -1, 1},
        {"north with blooded quicksand ahead-right: straight on", 1, {"~~Q", "~n~", "~~~"}, 0, -1, 1},
        {"north with an object ahead: left, then north-west", 1, {"~P~", "~n~", "~~~"}, -1, -1, 1},
        {"north and west blocked: south, then south-west", 1, {"~q~", "qn~", "~~~"}, -1, 1, 0},
        {"all but east blocked: east, then south-east", 1, {"~q~", "qn~", "~q~"}, 1, 1, 3},
        {"all but east blocked, south-east too: east", 1, {"~q~", "qn~", "~qP"}, 1, 0, 2},
    };
    for (const WalkCase& c : cases) {
        fresh();
        draw(100, 100, c.grid);
        const uint16_t from = at(1, 1);
        world.necromancer_table[0].direction = c.direction;
        const uint8_t before = world.map[from];
        move_necromancers();
        const uint16_t to = at(1 + c.dr, 1 + c.dc);
        EXPECT_EQ(world.necromancer_table[0].cell, to) << c.name;
        EXPECT_EQ(world.necromancer_table[0].direction & 3, c.new_direction) << c.name;
        EXPECT_EQ(object_bits_of(world.map[to]), object_bits(object_necromancer)) << c.name;
        // The cell left: quicksand, clean from sea or clean land.
        EXPECT_EQ(world.map[from], (before & 0x0C) | 1) << c.name;
        EXPECT_EQ(world.map[from] & 7, quicksand) << c.name;
        EXPECT_EQ(play.pending_tokens, 1) << c.name;
    }
}

TEST_F(NecromancerTest, LeavingBloodedLandMakesBloodedQuicksandAndKeepsTheMark) {
    draw(100, 100, {"~~~", "~b~", "~~~"});
    const uint16_t m = at(1, 1);
    world.map[m] = uint8_t(world.map[m] | 0x08 | object_bits(object_necromancer));
    world.necromancer_table[world.necromancer_count++] = {m, 1, 0};
    move_necromancers();
    EXPECT_EQ(world.map[m], 0x09);
}

TEST_F(NecromancerTest, QuicksandCutOffFromLandSinksWhenANecromancerLeavesBesideIt) {
    // Facing east in open sea it steps south-east; then each of the four
    // cells round the cell it left is eroded if it is quicksand without an
    // object and without land beside it.
    const std::vector<std::string> grid = {
        "~~~~~",
        "~~q.~",  // north: quicksand with land beside it stays
        "~qn~~",  // west: quicksand alone sinks
        "~~~~~",
    };
    draw(100, 100, grid);
    world.map[at(2, 1)] |= 0x08;  // a queued mark does not save it
    world.necromancer_table[0].direction = 2;
    move_necromancers();
    ASSERT_EQ(world.necromancer_table[0].cell, at(3, 3));
    EXPECT_EQ(world.map[at(2, 1)], sea);
    EXPECT_EQ(world.map[at(1, 2)], quicksand);
    EXPECT_EQ(world.map[at(2, 2)], quicksand);  // the cell left is not eroded itself

    // Quicksand holding an object, or blooded quicksand alone: the first
    // stays, the second sinks too.
    fresh();
    draw(100, 100, grid);
    world.map[at(2, 1)] = 0x95;
    world.map[at(1, 2)] = 1;
    world.map[at(1, 3)] = sea;
    world.necromancer_table[0].direction = 2;
    move_necromancers();
    EXPECT_EQ(world.map[at(2, 1)], 0x95);
    EXPECT_EQ(world.map[at(1, 2)], sea);
}

TEST_F(NecromancerTest, EntriesMoveFromTheLastToTheFirst) {
    // A (first) faces east, B (second) faces west, one cell of sea between
    // them; the cell north of that one is quicksand. B moves first, into the
    // middle, so A finds it taken and goes north.
    draw(100, 100, {"~~q~~", "~n~n~", "~~~~~"});
    world.necromancer_table[0].direction = 2;
    world.necromancer_table[1].direction = 0;
    move_necromancers();
    EXPECT_EQ(world.necromancer_table[1].cell, at(1, 2));
    EXPECT_EQ(world.necromancer_table[1].direction & 3, 0);
    EXPECT_EQ(world.necromancer_table[0].cell, at(0, 1));
    EXPECT_EQ(world.necromancer_table[0].direction & 3, 1);
    EXPECT_EQ(play.pending_tokens, 2);
}

TEST_F(NecromancerTest, WalledInItJumpsToLandWithAnOddCellOnItsRight) {
    // Ring 1 quicksand, ring 2 land, ring 3 sea. The necromancer's own cell
    // gets bit 0. The first jump cell is ring 2's top-left corner (column
    // -2, row -2), whose east neighbour (odd parity, land 7) has bit 0: it
    // lands there facing north.
    const std::vector<std::string> grid = {
        "~~~~~~~",
        "~.....~",
        "~.qqq.~",
        "~.qNq.~",
        "~.qqq.~",
        "~.....~",
        "~~~~~~~",
    };
    draw(100, 100, grid);  // (103 + 103) is even: the necromancer's land is 6
    const uint16_t m = at(3, 3);
    ASSERT_EQ(land_at(m), 6);
    move_necromancers();
    EXPECT_EQ(world.necromancer_table[0].cell, at(1, 1));
    EXPECT_EQ(world.necromancer_table[0].direction & 3, 1);
    EXPECT_EQ(world.map[m], quicksand);  // 6 with bit 0 is 7; leaving makes it 5
    EXPECT_EQ(world.map[at(1, 1)], 0x90 | land_at(at(1, 1)));
    EXPECT_EQ(world.map[at(2, 3)], quicksand);  // beside ring 2's land: not eroded
}

TEST_F(NecromancerTest, TheJumpTakesTheFirstSideWithBitZeroInOrder) {
    // Palm trees on blooded even land (0xF2, bit 0 clear) wall the
    // necromancer in; the only free land within three rings is its
    // south-east neighbour j. The sides of j are looked at west, east,
    // south, north; the one found is put on the necromancer's right.
    struct SideCase {
        std::vector<std::pair<int, int>> odd_sides;  // sides of j given bit 0
        uint16_t direction;
    };
    const SideCase cases[] = {
        {{{-1, 0}}, 3}, {{{1, 0}}, 1}, {{{0, 1}}, 2}, {{{0, -1}}, 0},
        {{{1, 0}, {-1, 0}}, 3},  // west before east
        {{{0, -1}, {0, 1}}, 2},  // south before north
    };
    for (const SideCase& c : cases) {
        fresh();
        draw(100, 100, {"~~~~~~~", "~~~~~~~", "~~~~~~~", "~~~n~~~", "~~~~~~~", "~~~~~~~", "~~~~~~~"});
        const uint16_t m = at(3, 3), j = at(4, 4);
        for (uint16_t wall : {uint16_t(m - 256), uint16_t(m - 1), uint16_t(m + 1), uint16_t(m + 256)})
            world.map[wall] = 0xF2;
        world.map[j] = 2;
        for (auto [dc, dr] : c.odd_sides) world.map[offset_cell(j, dc, dr)] |= 1;
        move_necromancers();
        EXPECT_EQ(world.necromancer_table[0].cell, j) << c.direction;
        EXPECT_EQ(world.necromancer_table[0].direction & 3, c.direction);
    }
}

TEST_F(NecromancerTest, StuckSixTimesItMovesToARandomCleanLandCell) {
    // Blooded land in a field of quicksand: no way and no jump. The only
    // clean land cell lies where the fifth draw falls.
    std::vector<std::string> field(7, "qqqqqqq");
    draw(100, 100, field);
    const uint16_t m = at(3, 3);
    world.map[m] = uint8_t(0x90 | (land_at(m) - 4));
    world.necromancer_table[world.necromancer_count++] = {m, 0, 0};
    const uint16_t seed = 777;
    uint16_t s = seed;
    for (int i = 0; i < 5; ++i) s = uint16_t(5 * s + 1);
    const uint16_t target = s;
    world.map[target] = land_at(target);
    world.random_seed = seed;
    for (int i = 1; i <= 5; ++i) {
        move_necromancers();
        EXPECT_EQ(world.necromancer_table[0].stuck_count, i);
        EXPECT_EQ(world.necromancer_table[0].cell, m);
    }
    EXPECT_EQ(world.map[m], 0x90 | (land_at(m) - 4) | 1);  // bit 0 set by the first try
    EXPECT_EQ(world.random_seed, seed);
    move_necromancers();
    EXPECT_EQ(world.necromancer_table[0].cell, target);
    EXPECT_EQ(world.necromancer_table[0].stuck_count, 0);
    EXPECT_EQ(world.map[target], 0x90 | land_at(target));
    EXPECT_EQ(world.map[m], (land_at(m) - 4) | 1);
    EXPECT_EQ(world.random_seed, target);
    EXPECT_EQ(play.pending_tokens, 0);  // no step was made
}

TEST_F(NecromancerTest, WithNoCleanLandAnywhereItStaysWithoutItsMark) {
    std::vector<std::string> field(7, "qqqqqqq");
    draw(100, 100, field);
    const uint16_t m = at(3, 3);
    world.map[m] = uint8_t(0x90 | (land_at(m) - 4));
    world.necromancer_table[world.necromancer_count++] = {m, 0, 5};
    world.random_seed = 4321;
    move_necromancers();
    uint16_t s = 4321;
    for (int i = 0; i < 9999; ++i) s = uint16_t(5 * s + 1);
    EXPECT_EQ(world.random_seed, s);
    EXPECT_EQ(world.necromancer_table[0].cell, m);
    EXPECT_EQ(world.necromancer_table[0].stuck_count, 0);
    EXPECT_EQ(world.map[m], (land_at(m) - 4) | 1);
}

TEST_F(NecromancerTest, SteppingOntoThePlayerKills) {
    draw(100, 100, {"~~@", "~n~", "~~~"});
    world.necromancer_table[0].direction = 1;
    move_necromancers();
    check_player_cell();
    EXPECT_EQ(flow.killer, 0);
}

// --- Lost souls -------------------------------------------------------------

using SoulTest = PlayTest;

void put_soul(uint16_t x, uint16_t y, int16_t vx, int16_t vy) {
    world.map[uint16_t((y & 0xFF00) | (x >> 8))] |= object_bits(object_soul);
    world.soul_table[world.soul_count++] = {x, y, x, y, vx, vy};
}

TEST_F(SoulTest, AMoveIntoFreeLandIsTakenAndTheMarkMoves) {
    draw(100, 100, {"....", "...."});
    const uint16_t x = uint16_t(cell_centre_x(at(0, 1)) + 100), y = cell_centre_y(at(0, 1));
    put_soul(x, y, 40, 40);  // into column 2, same row
    move_souls();
    const SoulRecord& s = world.soul_table[0];
    EXPECT_EQ(s.x, x + 40);
    EXPECT_EQ(s.y, y + 40);
    EXPECT_EQ(s.prev_x, x);
    EXPECT_EQ(s.prev_y, y);
    EXPECT_EQ(world.map[at(0, 1)], land_at(at(0, 1)));
    EXPECT_EQ(world.map[at(0, 2)], 0xE0 | land_at(at(0, 2)));
}

struct BounceCase {
    const char* name;
    std::vector<std::string> grid;  // the soul is in grid cell (1, 1)
    int x_in, y_in;                 // its place in that cell, 0..255
    int16_t vx, vy;
    int16_t new_vx, new_vy;         // after the bounce
};

TEST_F(SoulTest, BouncesOffSeaAndObjectsAndMovesTheSameTick) {
    const BounceCase cases[] = {
        // East into sea, in the middle of its row: vx flips; it moves west.
        {"east into sea", {"~~~", "~.~", "~~~"}, 230, 128, 40, 40, -40, 40},
        // South into sea within its column: vy flips.
        {"south into sea", {"~~~", "~.~", "~~~"}, 128, 230, 40, 40, 40, -40},
        // South-east into sea whose south side is sea: vy flips, and it
        // moves on east into the land there.
        {"corner, south sea", {"~~~", "~..", "~~~"}, 230, 230, 40, 40, 40, -40},
        // South-east into sea whose south side is land: vx flips.
        {"corner, south land", {"~~~", "~.~", "~.~"}, 230, 230, 40, 40, -40, 40},
        // East into a palm tree: objects block too.
        {"east into a palm", {"~~~", "~.P", "~~~"}, 230, 128, 40, -40, -40, -40},
        // After a bounce both parts have the soul's speed; 0 counts as positive.
        {"speed restored", {"~~~", "~.~", "~~~"}, 250, 128, 10, 0, -40, 40},
    };
    for (const BounceCase& c : cases) {
        fresh();
        draw(100, 100, c.grid);
        const uint16_t x = uint16_t((cell_column(at(1, 1)) << 8) + c.x_in);
        const uint16_t y = uint16_t((cell_row(at(1, 1)) << 8) + c.y_in);
        put_soul(x, y, c.vx, c.vy);
        move_souls();
        const SoulRecord& s = world.soul_table[0];
        EXPECT_EQ(s.vx, c.new_vx) << c.name;
        EXPECT_EQ(s.vy, c.new_vy) << c.name;
        EXPECT_EQ(s.x, uint16_t(x + c.new_vx)) << c.name;
        EXPECT_EQ(s.y, uint16_t(y + c.new_vy)) << c.name;
        const uint16_t now = uint16_t((s.y & 0xFF00) | (s.x >> 8));
        EXPECT_EQ(object_bits_of(world.map[now]), object_bits(object_soul)) << c.name;
        if (now != at(1, 1)) {
            EXPECT_EQ(world.map[at(1, 1)], land_at(at(1, 1))) << c.name;
        }
    }
}

TEST_F(SoulTest, SharingACellTheFirstToLeaveClearsTheMark) {
    draw(100, 100, {"~~~~", "~..~", "~~~~"});
    const uint16_t a = at(1, 1);
    put_soul(uint16_t(cell_centre_x(a) + 100), cell_centre_y(a), 40, 0);  // leaves east
    put_soul(uint16_t(cell_centre_x(a) - 100), cell_centre_y(a), 0, 0);   // stays in the cell
    world.soul_count = 1;  // only the first moves
    move_souls();
    EXPECT_EQ(world.map[a], land_at(a));
    EXPECT_EQ(world.map[at(1, 2)], 0xE0 | land_at(at(1, 2)));
}

TEST_F(SoulTest, BlockedWithinOneCellOfThePlayerItBloodsThePlayersCell) {
    // The soul is in the cell north of the player, 0.4 cells east and 0.56
    // cells north of the player's centre (|ex| + |ey| = 246), moving east
    // into a tree.
    draw(100, 100, {"~~~~", "~.T~", "~@.~", "~~~~"});
    const uint16_t soul_cell = at(1, 1);
    const uint16_t x = uint16_t((cell_column(soul_cell) << 8) + 230);
    const uint16_t y = uint16_t((cell_row(soul_cell) << 8) + 240);
    put_soul(x, y, 40, 0);
    move_souls();
    EXPECT_EQ(world.map[player_cell()], land_at(player_cell()) - 4);
    // It turned towards the player: (-102 / 60, 144 / 60) = (-1, 2), still in its cell.
    const SoulRecord& s = world.soul_table[0];
    EXPECT_EQ(s.vx, -1);
    EXPECT_EQ(s.vy, 2);
    EXPECT_EQ(s.x, x - 1);
    EXPECT_EQ(s.y, y + 2);
    EXPECT_TRUE(sounding(sound_soul));
    check_player_cell();
    EXPECT_EQ(flow.killer, 5);  // by the blood, not by the soul
}

TEST_F(SoulTest, HomingStraightAboveThePlayerHasNoSidewaysPart) {
    // Sea south of the soul's cell, the player three rows down the same column.
    draw(100, 100, {"~.~", "~~~", "~~~", "~@~"});
    const uint16_t x = play.player_x;
    const uint16_t y = uint16_t((cell_row(at(0, 1)) << 8) + 230);
    put_soul(x, y, 40, 40);
    move_souls();
    const SoulRecord& s = world.soul_table[0];
    EXPECT_EQ(s.vx, 0);
    EXPECT_EQ(s.vy, 11);  // 666 / 60 (the soul is 666/256 cells north)
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y + 11);
    EXPECT_EQ(world.map[player_cell()], land_at(player_cell()));  // 2.6 cells away: no blood
}

TEST_F(SoulTest, HomingOutOfItsCellIsNotTakenAndBeyondRangeNothingHomes) {
    // Homing that would leave the soul's cell (it sits at its cell's south
    // edge) is refused: it bounces instead.
    draw(100, 100, {"~.~", "~~~", "~@~"});
    const uint16_t x = play.player_x;
    const uint16_t y = uint16_t((cell_row(at(0, 1)) << 8) + 250);
    put_soul(x, y, 40, 40);
    move_souls();
    EXPECT_EQ(world.soul_table[0].vy, -40);
    EXPECT_FALSE(sounding(sound_soul));
    // Out of range: a plain bounce.
    fresh();
    draw(100, 100, {"~.~", "~~~", "~~~"});
    put_player(cell_at(130, 101));
    put_soul(cell_centre_x(at(0, 1)), uint16_t((cell_row(at(0, 1)) << 8) + 230), 40, 40);
    play.soul_range = 3840;  // 15 cells; the player is 30 rows away
    move_souls();
    EXPECT_EQ(world.soul_table[0].vx, 40);
    EXPECT_EQ(world.soul_table[0].vy, -40);
    EXPECT_FALSE(sounding(sound_soul));
}

TEST_F(SoulTest, ASoulBlockedOnEveryTryStaysPutAndTheNextOneMoves) {
    // The first soul's cell lost its mark and holds a tree, so every move
    // within it is blocked, and so is every move out (sea all round).
    draw(100, 100, {"~~~~~", "~.~..", "~~~~~"});
    const uint16_t trapped = at(1, 1);
    const uint16_t x = cell_centre_x(trapped), y = cell_centre_y(trapped);
    world.soul_table[world.soul_count++] = {x, y, x, y, 10, -25};
    world.map[trapped] = uint8_t(0x80 | land_at(trapped));
    put_soul(cell_centre_x(at(1, 3)), cell_centre_y(at(1, 3)), 40, 0);
    // The tick must end (in a child process, so that a soul bouncing for
    // ever fails the test instead of hanging it).
    ASSERT_EXIT((alarm(10), move_souls(), std::exit(0)), ::testing::ExitedWithCode(0), "");
    move_souls();
    const SoulRecord& s = world.soul_table[0];
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
    EXPECT_EQ(s.prev_x, x);
    EXPECT_EQ(s.prev_y, y);
    // Each bounce flips vy (the blocked place is in its own column): the
    // first gives (40, 40), the eighth (40, -40).
    EXPECT_EQ(s.vx, 40);
    EXPECT_EQ(s.vy, -40);
    EXPECT_EQ(world.map[trapped], 0x80 | land_at(trapped));
    EXPECT_EQ(world.soul_table[1].x, cell_centre_x(at(1, 3)) + 40);
}

// --- blood_cell and erode_cell ------------------------------------------------

TEST(CellChanges, BloodCellStainsOnlyCleanQuicksandAndLand) {
    struct Case {
        uint8_t before, after;
    };
    const Case cases[] = {{4, 4},       {5, 1},       {6, 2},       {7, 3},       {0, 0},
                          {1, 1},       {2, 2},       {3, 3},       {0x0D, 0x09}, {0xC6, 0xC2},
                          {0x8F, 0x8B}, {0x0C, 0x0C}};
    for (const Case& c : cases) {
        world.map[300] = c.before;
        blood_cell(300);
        EXPECT_EQ(world.map[300], c.after) << int(c.before);
    }
}

TEST(CellChanges, ErodeCellSinksLonelyQuicksandOnly) {
    struct Case {
        uint8_t cell;
        uint8_t neighbour;  // on one side; the other three are sea
        uint8_t after;
    };
    const Case cases[] = {
        // Quicksand beside sea or quicksand sinks:
        {5, 4, 4},      {1, 4, 4},       {0x0D, 4, 4},    {0x09, 5, 4},
        // land, blooded or under an object, holds it:
        {5, 6, 5},      {5, 3, 5},       {5, 0x86, 5},
        {0x95, 4, 0x95}, {6, 4, 6},      {4, 4, 4},       {0, 4, 0},    // not quicksand without an object
    };
    for (uint16_t side : {uint16_t(1), uint16_t(-1), uint16_t(256), uint16_t(-256)})
        for (const Case& c : cases) {
            for (uint16_t o : {uint16_t(1), uint16_t(-1), uint16_t(256), uint16_t(-256)})
                world.map[uint16_t(5000 + o)] = 4;
            world.map[5000] = c.cell;
            world.map[uint16_t(5000 + side)] = c.neighbour;
            erode_cell(5000);
            EXPECT_EQ(world.map[5000], c.after) << int(c.cell) << " beside " << int(c.neighbour);
        }
}

}  // namespace
