#include "world/land_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "world/cell_queue.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

// The seed whose next draw is `value` (5 * 52429 = 1 modulo 65536).
uint16_t seed_before(uint16_t value) { return uint16_t((value - 1) * 52429u); }

uint16_t advanced(uint16_t seed, int draws) {
    while (draws--) seed = uint16_t(seed * 5 + 1);
    return seed;
}

std::set<uint16_t> nonzero_cells() {
    std::set<uint16_t> cells;
    for (int i = 0; i < map_cells; ++i)
        if (world.map[i]) cells.insert(uint16_t(i));
    return cells;
}

// An empty map of raw sea, as the builder has it between shapes.
struct LandBuilderTest : ::testing::Test {
    void SetUp() override {
        clear();
        land_builder_full_sweeps = false;
    }
    void TearDown() override { land_builder_full_sweeps = false; }

    void clear() {
        world = WorldState{};
        copy_land_marks();
    }
    // Lays out earlier land: raw land with its mark, as finished shapes leave it.
    void earlier_land(std::initializer_list<uint16_t> cells) {
        for (uint16_t cell : cells) world.map[cell] = raw_land | mark_earlier;
        copy_land_marks();
    }
};

TEST_F(LandBuilderTest, World101Parameters) {
    derive_world_parameters(101);
    const WorldRecord& p = world.world_record;
    EXPECT_EQ(p.shape_count, 42);
    EXPECT_EQ(p.size_limit_b, 176);
    EXPECT_EQ(p.size_limit_a, 88);
    EXPECT_EQ(p.walk_limit, 40);
    EXPECT_EQ(p.wander_limit, 86);
    EXPECT_EQ(p.disc_limit, 100);
    EXPECT_EQ(p.box_limit, 100);
    EXPECT_EQ(p.merge_percent, 29);
    EXPECT_EQ(p.land_seed, 12749);
    EXPECT_EQ(p.placement_bands[0].x_range, 106);
    EXPECT_EQ(p.placement_bands[0].y_range, 106);
    EXPECT_EQ(p.placement_bands[0].base_cell, cell_at(74, 74));
    EXPECT_EQ(p.placement_bands[0].first_shape, 1);
    for (int b = 1; b < placement_band_count; ++b) EXPECT_EQ(p.placement_bands[b].first_shape, 0);
}

TEST_F(LandBuilderTest, ParametersOfEveryGeneratedWorldStayInTheirRanges) {
    for (int n = 101; n <= 9999; ++n) {
        derive_world_parameters(uint16_t(n));
        const WorldRecord& p = world.world_record;
        ASSERT_GE(p.shape_count, 20);
        ASSERT_LE(p.shape_count, 60);
        ASSERT_GE(p.size_limit_b, 100);
        ASSERT_LE(p.size_limit_b, 200);
        ASSERT_EQ(p.size_limit_a, p.size_limit_b / 2);
        ASSERT_GE(p.walk_limit, 15);
        ASSERT_LE(p.walk_limit, 47);
        ASSERT_GE(p.wander_limit, p.walk_limit + 15);
        ASSERT_LE(p.disc_limit, 100);
        ASSERT_GE(p.merge_percent, 10);
        ASSERT_LE(p.merge_percent, 90);
        ASSERT_EQ(p.land_seed, 4 * n + 12345);
        const PlacementBand& b = p.placement_bands[0];
        ASSERT_EQ(b.x_range, 3 * p.shape_count - 20);
        // Centred: as much sea on either side, give or take a cell.
        const int m = cell_row(b.base_cell);
        ASSERT_EQ(cell_column(b.base_cell), m);
        ASSERT_LE(255 - (m + b.x_range) - m, 1);
        ASSERT_GE(255 - (m + b.x_range) - m, 0);
    }
}

TEST_F(LandBuilderTest, World101Land) {
    derive_world_parameters(101);
    build_land();
    EXPECT_EQ(world.centre_count, 16);
    EXPECT_EQ(world.shape_centres[0], cell_at(78, 74));
    EXPECT_EQ(world.land_cell_count, 6324);
    EXPECT_EQ(world.cell_queue.count, 0);
}

// The builder settles only the cells a shape changed; the plain form sweeps
// the whole map after every shape. Both must give the same world.
TEST_F(LandBuilderTest, SettlingChangedCellsLeavesTheSameWorldAsFullSweeps) {
    static uint8_t swept[map_cells];
    for (int n : {101, 137, 683, 1234, 2500, 3001, 4096, 5000, 6502, 7919, 8888, 9607, 9999}) {
        land_builder_full_sweeps = true;
        derive_world_parameters(uint16_t(n));
        build_land();
        std::memcpy(swept, world.map, map_cells);
        const WorldState plain_centres = world;

        land_builder_full_sweeps = false;
        derive_world_parameters(uint16_t(n));
        build_land();
        ASSERT_EQ(std::memcmp(swept, world.map, map_cells), 0) << "world " << n;
        EXPECT_EQ(world.centre_count, plain_centres.centre_count) << n;
        EXPECT_EQ(std::memcmp(world.shape_centres, plain_centres.shape_centres, sizeof world.shape_centres), 0);
        EXPECT_EQ(world.land_cell_count, plain_centres.land_cell_count) << n;
        EXPECT_EQ(world.random_seed, plain_centres.random_seed) << n;
        EXPECT_EQ(world.last_step, plain_centres.last_step) << n;
    }
}

TEST_F(LandBuilderTest, WalkColumnsWrapWithinTheRowAndRowsWrapAround) {
    world.merge_flag = 1;
    world.random_seed = seed_before(0x0001);  // next column
    walk_shape(cell_at(10, 255), 1, 1);
    EXPECT_EQ(world.map[cell_at(10, 0)], raw_land | mark_earlier);
    EXPECT_EQ(world.map[cell_at(11, 0)], 0);

    world.random_seed = seed_before(0xC000);  // previous row
    walk_shape(cell_at(0, 100), 1, 1);
    EXPECT_EQ(world.map[cell_at(255, 100)], raw_land | mark_earlier);

    EXPECT_EQ(world.centre_count, 2);
    EXPECT_EQ(world.shape_centres[1], cell_at(0, 100));
    EXPECT_EQ(world.map[cell_at(0, 100)], 0) << "the centre is land only if a walk returns to it";
}

TEST_F(LandBuilderTest, WalkSizeZeroMeans256WalksAndNoSteps) {
    world.merge_flag = 1;
    world.random_seed = 777;
    walk_shape(cell_at(128, 128), 3, 0);
    EXPECT_EQ(world.random_seed, advanced(777, 3 * 256));

    clear();
    world.random_seed = 777;
    walk_shape(cell_at(128, 128), 0, 50);
    EXPECT_EQ(world.random_seed, 777);
    EXPECT_EQ(world.centre_count, 1);
    EXPECT_TRUE(nonzero_cells().empty());
}

TEST_F(LandBuilderTest, WalkOrWanderOnOrNextToLandIsDroppedWithoutDraws) {
    // In the middle and at the corners, where neighbours wrap round the map.
    for (uint16_t centre : {cell_at(100, 100), uint16_t(0), uint16_t(65535), uint16_t(255), uint16_t(65280)}) {
        std::vector<uint16_t> blockers = {centre};
        for (uint16_t offset : neighbour_offsets) blockers.push_back(uint16_t(centre + offset));
        for (uint16_t blocker : blockers) {
            for (int wander = 0; wander < 2; ++wander) {
                clear();
                earlier_land({blocker});
                world.random_seed = 4242;
                if (wander) {
                    wander_shape(centre, 10, 10);
                } else {
                    walk_shape(centre, 10, 10);
                }
                EXPECT_EQ(world.random_seed, 4242) << centre << " " << blocker;
                EXPECT_EQ(world.centre_count, 0) << centre << " " << blocker;
                EXPECT_EQ(nonzero_cells(), std::set<uint16_t>{blocker});
            }
        }
    }
    const uint16_t centre = cell_at(100, 100);
    // Two cells away is open sea.
    clear();
    earlier_land({cell_at(102, 100)});
    walk_shape(centre, 1, 1);
    EXPECT_EQ(world.centre_count, 1);
}

// A wall of earlier land in column 20; shapes start at column 17.
struct WallTest : LandBuilderTest {
    void SetUp() override {
        LandBuilderTest::SetUp();
        for (int r = 0; r < 256; ++r) world.map[cell_at(uint8_t(r), 20)] = raw_land | mark_earlier;
        copy_land_marks();
    }
    std::set<int> new_land_columns() {
        std::set<int> columns;
        for (int i = 0; i < map_cells; ++i)
            if (world.map[i] && cell_column(uint16_t(i)) != 20) columns.insert(cell_column(uint16_t(i)));
        return columns;
    }
};

TEST_F(WallTest, WalkWithoutMergeEndsBeforeTouchingEarlierLand) {
    world.merge_flag = 0;
    world.random_seed = 99;
    walk_shape(cell_at(128, 17), 20, 200);
    const auto columns = new_land_columns();
    EXPECT_TRUE(columns.count(18));
    EXPECT_FALSE(columns.count(19));
    EXPECT_FALSE(columns.count(21));
}

TEST_F(WallTest, WalkWithMergeRunsIntoEarlierLand) {
    world.merge_flag = 1;
    world.random_seed = 99;
    walk_shape(cell_at(128, 17), 20, 200);
    const auto columns = new_land_columns();
    EXPECT_TRUE(columns.count(19));
    EXPECT_TRUE(columns.count(21)) << "walks pass through the wall";
    for (int r = 0; r < 256; ++r) EXPECT_EQ(world.map[cell_at(uint8_t(r), 20)], raw_land | mark_earlier);
}

TEST_F(WallTest, WanderWithoutMergeGoesOnButMakesNoLandNearEarlierLand) {
    world.merge_flag = 0;
    world.random_seed = 321;
    wander_shape(cell_at(128, 17), 100, 100);
    const uint16_t seed_by_wall = world.random_seed;
    const auto columns = new_land_columns();
    EXPECT_FALSE(columns.count(19));
    EXPECT_FALSE(columns.count(21));
    EXPECT_TRUE(columns.count(22) || columns.count(23)) << "the wander crosses the wall and goes on";

    // The same wander on open sea makes the same draws.
    clear();
    world.merge_flag = 0;
    world.random_seed = 321;
    wander_shape(cell_at(128, 17), 100, 100);
    EXPECT_EQ(world.random_seed, seed_by_wall);
}

TEST_F(LandBuilderTest, WanderLengthUsesTheSizeSumModulo256) {
    world.random_seed = 1000;
    world.merge_flag = 1;
    wander_shape(cell_at(128, 128), 200, 100);  // (300 mod 256) * 8 + 300 steps
    const auto land = nonzero_cells();
    const uint16_t seed = world.random_seed, last = world.last_step;

    clear();
    world.random_seed = 1000;
    world.merge_flag = 1;
    wander_shape(cell_at(128, 128), 44, 0);
    EXPECT_EQ(nonzero_cells(), land);
    EXPECT_EQ(world.random_seed, seed);
    EXPECT_EQ(world.last_step, last);
}

TEST_F(LandBuilderTest, WanderNeverTakesTheSameStepTwiceInARow) {
    // With every step different from the last, a wander of 300 steps from
    // last_step +1 can never start with +1: a first draw of +1 is drawn again.
    world.random_seed = seed_before(0x0001);
    world.last_step = 1;
    world.merge_flag = 1;
    wander_shape(cell_at(128, 128), 0, 0);
    EXPECT_NE(world.random_seed, advanced(seed_before(0x0001), 300)) << "rejected draws cost draws";
    EXPECT_NE(world.last_step, 0) << "the last step is kept for the next wander";
}

// Wander steps are linear offsets: across column 255 a wander runs on into
// the next row, so its land is the same set of cells shifted, wherever it starts.
TEST_F(LandBuilderTest, WanderStepsWrapLinearlyIntoTheNextRow) {
    auto wander_from = [&](uint16_t centre) {
        clear();
        world.merge_flag = 1;
        world.last_step = 256;                    // so that +1 may come first
        world.random_seed = seed_before(0x0001);  // the first step: next column
        wander_shape(centre, 0, 0);
        std::set<uint16_t> shifted;
        for (uint16_t cell : nonzero_cells()) shifted.insert(uint16_t(cell - centre));
        return shifted;
    };
    const std::set<uint16_t> open_sea = wander_from(cell_at(100, 100));
    EXPECT_TRUE(open_sea.count(1));
    EXPECT_EQ(wander_from(cell_at(10, 255)), open_sea);
    EXPECT_EQ(wander_from(cell_at(255, 255)), open_sea);
    clear();
    world.merge_flag = 1;
    world.last_step = 256;
    world.random_seed = seed_before(0x0001);
    wander_shape(cell_at(10, 255), 0, 0);
    EXPECT_EQ(world.map[cell_at(11, 0)], raw_land | mark_earlier) << "column 255 + 1 is column 0 of the next row";
}

// The merge draw and the kind draw compare strictly below their limits,
// as signed words.
TEST_F(LandBuilderTest, MergeAndKindDrawsCountOnlyBelowTheirLimits) {
    const uint16_t seed = 4000;
    const int16_t m = scale_byte(uint8_t(advanced(seed, 1)), 100);
    const int16_t k = scale_byte(uint8_t(advanced(seed, 2)), 100);
    enum Kind { walk, wander, disc, box };
    struct Case {
        int16_t merge, walk, wander, disc;
        uint16_t merge_flag;
        Kind kind;
    } cases[] = {
        {int16_t(m + 1), int16_t(k + 1), 101, 101, 1, walk},
        {m, k, int16_t(k + 1), 101, 0, wander},
        {int16_t(m - 1), k, k, int16_t(k + 1), 0, disc},
        {-1, k, k, k, 0, box},
        {101, -300, -300, -1, 1, box},
    };
    const uint16_t centre = cell_at(128, 128);
    for (const Case& c : cases) {
        clear();
        world.world_record.merge_percent = c.merge;
        world.world_record.walk_limit = c.walk;
        world.world_record.wander_limit = c.wander;
        world.world_record.disc_limit = c.disc;
        world.random_seed = seed;
        add_shape(centre, 0, 0);
        EXPECT_EQ(world.merge_flag, c.merge_flag) << c.merge;
        // A walk of size 0 records its centre and draws nothing more; a wander
        // of size 0 takes 300 steps; a disc of size 0 has radius 4; a box of
        // size 0 is 6 x 6 outline cells round 16 of land.
        Kind made = world.centre_count ? (world.random_seed == advanced(seed, 2) ? walk : wander)
                                       : (nonzero_cells().size() == 16 ? box : disc);
        EXPECT_EQ(made, c.kind) << c.walk << " " << c.wander << " " << c.disc;
    }
}

// The column offset comes from the band's x range, first; the row offset from
// its y range.
TEST_F(LandBuilderTest, ShapeCentresDrawColumnThenRowFromTheBand) {
    WorldRecord& p = world.world_record;
    p.shape_count = 1;
    p.size_limit_a = p.size_limit_b = 10;
    p.walk_limit = p.wander_limit = p.disc_limit = 101;  // walks only
    p.land_seed = 321;
    const uint8_t first = scale_byte(uint8_t(advanced(321, 1)), 200);
    const uint8_t second = scale_byte(uint8_t(advanced(321, 2)), 200);
    p.placement_bands[0] = {200, 0, cell_at(10, 20), 1};
    build_land();
    EXPECT_EQ(world.shape_centres[0], cell_at(10, uint8_t(20 + first)));
    p.placement_bands[0] = {0, 200, cell_at(10, 20), 1};
    build_land();
    EXPECT_EQ(world.shape_centres[0], cell_at(uint8_t(10 + second), 20));
}

// The first octant of each radius's circle, worked by hand: for x = 1, 2,
// ... the height y nearest to the circle, sqrt(r * r - x * x), up to the
// first step past the diagonal. Radius 4's last step overshoots the circle
// to (4, 2).
const std::map<int, std::vector<int>> octant_heights = {
    {4, {4, 3, 3, 2}},
    {9, {9, 9, 8, 8, 7, 7, 6}},
    {16, {16, 16, 16, 15, 15, 15, 14, 14, 13, 12, 12, 11}},
    {24, {24, 24, 24, 24, 23, 23, 23, 23, 22, 22, 21, 21, 20, 19, 19, 18, 17, 16}},
    {25, {25, 25, 25, 25, 24, 24, 24, 24, 23, 23, 22, 22, 21, 21, 20, 19, 18, 17}},
};

// The disc's ring: each octant point in the eight places of the offset
// pattern, as row and column displacements.
std::set<uint16_t> expected_disc_land(uint16_t centre, int r) {
    std::set<uint16_t> ring;
    auto at = [&](int dr, int dc) { return uint16_t(centre + 256 * dr + dc); };
    const std::vector<int>& heights = octant_heights.at(r);
    for (size_t i = 0; i < heights.size(); ++i) {
        const int x = int(i) + 1, y = heights[i];
        for (uint16_t c : {at(y - 1, x - 1), at(1 - y, -x), at(1 - x, -y), at(x - 1, y - 1), at(-x, y - 1),
                           at(y, -x), at(-y, x - 1), at(x, -y)})
            ring.insert(c);
    }
    // Orthogonal flood from the centre inside the ring.
    std::set<uint16_t> land = {centre};
    std::vector<uint16_t> todo = {centre};
    while (!todo.empty()) {
        uint16_t p = todo.back();
        todo.pop_back();
        for (int k = 0; k < 4; ++k) {
            uint16_t n = uint16_t(p + neighbour_offsets[k]);
            if (!ring.count(n) && land.insert(n).second) todo.push_back(n);
        }
    }
    return land;
}

TEST_F(LandBuilderTest, DiscIsTheFilledOffsetRingOfItsRadius) {
    struct Case {
        uint8_t a;
        int radius;
    } cases[] = {{0, 4}, {10, 4}, {11, 4}, {24, 9}, {45, 16}, {67, 24}, {68, 25}, {255, 25}};
    for (auto c : cases) {
        clear();
        world.random_seed = 5;
        const uint16_t centre = cell_at(120, 130);
        disc_shape(centre, c.a);
        EXPECT_EQ(nonzero_cells(), expected_disc_land(centre, c.radius)) << int(c.a);
        EXPECT_EQ(world.random_seed, 5) << "discs make no draws";
        EXPECT_EQ(world.map[centre], raw_land | mark_earlier);
    }
}

TEST_F(LandBuilderTest, BoxSizesAndPlace) {
    struct Case {
        uint8_t a, b;
        int w, h;
    } cases[] = {
        {128, 128, 5, 5}, {170, 140, 5, 5},  // draws of 128 or more read as negative
        {0, 0, 5, 5},     {12, 30, 9, 10},   {100, 100, 75, 37}, {127, 127, 94, 46},
        {40, 200, 30, 5}, {200, 40, 5, 15},   {255, 255, 5, 5},  {6, 36, 5, 13},
    };
    // (6 -> 3 + 1 = 4, raised to 5; 36 -> 9 + 4 = 13.)
    for (auto c : cases) {
        clear();
        const uint16_t centre = cell_at(128, 128);
        box_shape(centre, c.a, c.b);
        const int row0 = 128 - (c.h >> 1), column0 = 128 - (c.w >> 1);
        std::set<uint16_t> expected;
        for (int r = row0 + 1; r < row0 + c.h; ++r)
            for (int col = column0 + 1; col < column0 + c.w; ++col) expected.insert(cell_at(uint8_t(r), uint8_t(col)));
        EXPECT_EQ(nonzero_cells(), expected) << int(c.a) << " " << int(c.b);
    }
}

TEST_F(LandBuilderTest, BoxAcrossTheLastColumnStaysClosed) {
    box_shape(cell_at(100, 2), 40, 40);  // 30 wide, 15 high
    EXPECT_EQ(nonzero_cells().size(), size_t(29 * 14));
    EXPECT_TRUE(world.map[cell_at(100, 250)]);
    EXPECT_TRUE(world.map[cell_at(100, 10)]);
    // Its outline rows are 92 and 107 on both sides of the wrap: the part
    // past column 255 is not shifted a row down.
    EXPECT_TRUE(world.map[cell_at(93, 5)]);
    EXPECT_FALSE(world.map[cell_at(107, 5)]);
    EXPECT_TRUE(world.map[cell_at(106, 5)]);
    EXPECT_EQ(world.cell_queue.count, 0);
}

TEST_F(LandBuilderTest, DiscsAndBoxesLeaveAChannelAgainstEarlierLand) {
    for (int kind = 0; kind < 2; ++kind) {
        for (uint16_t merge : {0, 1}) {
            clear();
            std::set<uint16_t> earlier;
            for (int r = 110; r < 150; ++r)
                for (int c = 100; c < 110; ++c) earlier.insert(cell_at(uint8_t(r), uint8_t(c)));
            for (uint16_t cell : earlier) world.map[cell] = raw_land | mark_earlier;
            copy_land_marks();
            world.merge_flag = merge;
            if (kind == 0) {
                disc_shape(cell_at(128, 115), 80);
            } else {
                box_shape(cell_at(128, 115), 40, 100);
            }
            int made = 0;
            for (uint16_t cell : nonzero_cells()) {
                if (earlier.count(cell)) continue;
                made++;
                for (uint16_t offset : neighbour_offsets)
                    ASSERT_FALSE(earlier.count(uint16_t(cell + offset))) << kind << " " << merge << " " << cell;
            }
            EXPECT_GT(made, 100);
            for (uint16_t cell : earlier) EXPECT_EQ(world.map[cell], raw_land | mark_earlier);
        }
    }
}

TEST_F(LandBuilderTest, ClassifyTurnsCoastIntoQuicksandAcrossTheMapsWrap) {
    std::memset(world.map, raw_land, map_cells);
    world.map[65535] = raw_sea;
    classify_terrain();
    EXPECT_EQ(world.land_cell_count, 65535);
    EXPECT_EQ(world.map[65535], terrain_sea);
    // Its orthogonal neighbours, linearly: 0, 65534, 65279 and 255.
    for (uint16_t cell : {0, 65534, 65279, 255}) EXPECT_EQ(world.map[cell], terrain_quicksand) << cell;
    EXPECT_EQ(world.map[65278], terrain_land_even) << "diagonal sea leaves land";
    EXPECT_EQ(world.map[1], terrain_land_odd);
    EXPECT_EQ(world.map[cell_at(9, 9)], terrain_land_even);
    EXPECT_EQ(world.map[cell_at(9, 10)], terrain_land_odd);
}

TEST_F(LandBuilderTest, LandCellCountIsKeptInSixteenBits) {
    std::memset(world.map, raw_land, map_cells);
    classify_terrain();
    EXPECT_EQ(world.land_cell_count, 0);
    for (int i = 0; i < map_cells; ++i) ASSERT_EQ(world.map[i], 6 + (((i >> 8) + i) & 1));
}

TEST_F(LandBuilderTest, ClassifyLeavesAllSeaAsSea) {
    classify_terrain();
    EXPECT_EQ(world.land_cell_count, 0);
    for (int i = 0; i < map_cells; ++i) ASSERT_EQ(world.map[i], terrain_sea);
}

TEST_F(LandBuilderTest, CentreListKeepsItsHundred) {
    for (int i = 0; i < 150; ++i) record_centre(uint16_t(1000 + i));
    EXPECT_EQ(world.centre_count, shape_centre_capacity);
    EXPECT_EQ(world.shape_centres[99], 1099);
}

TEST_F(LandBuilderTest, CurrentBandCarriesOverBetweenCreations) {
    WorldRecord& p = world.world_record;
    p.shape_count = 1;
    p.size_limit_a = p.size_limit_b = 10;
    p.walk_limit = p.wander_limit = p.disc_limit = 101;  // walks only
    p.land_seed = 55;
    p.placement_bands[0] = {0, 0, cell_at(60, 70), 1};
    build_land();
    EXPECT_EQ(world.shape_centres[0], cell_at(60, 70));

    // No band for shape 1: it keeps the band of the previous creation.
    p.shape_count = 2;
    p.placement_bands[0] = {0, 0, cell_at(200, 10), 2};
    build_land();
    EXPECT_EQ(world.shape_centres[0], cell_at(60, 70));
    EXPECT_EQ(world.shape_centres[1], cell_at(200, 10));
    EXPECT_EQ(world.current_band.base_cell, cell_at(200, 10));
}

// Whatever a land-parameter block holds, the builder stays within its
// tables and leaves a classified map.
TEST_F(LandBuilderTest, AnyLandParameterBlockIsBuiltSafely) {
    struct Case {
        uint16_t shapes, b, a;
        int16_t walk, wander, disc, merge;
        PlacementBand band;
    } cases[] = {
        {0, 255, 255, 101, 101, 101, 100, {255, 255, 0, 1}},        // 256 walks
        {0xFFFF, 255, 255, 50, 101, 101, 50, {255, 255, 0xFFFF, 1}},  // 255 shapes
        {200, 255, 255, -5, -5, 101, 0, {40, 40, cell_at(100, 100), 1}},
        {100, 0, 0, 0, 0, 0, -1, {255, 0, 0, 1}},                     // boxes only
        {100, 255, 255, 0, 0, 100, 101, {16, 16, cell_at(120, 120), 1}},  // discs, piled
        {100, 255, 255, 0, 0, 0, 101, {0, 0, cell_at(128, 250), 1}},     // boxes on one spot
    };
    for (const auto& c : cases) {
        clear();
        world.world_record = {c.shapes, c.b, c.a, c.walk, c.wander, c.disc, 100, c.merge, 9, {c.band}};
        build_land();
        EXPECT_LE(world.centre_count, shape_centre_capacity);
        EXPECT_EQ(world.cell_queue.count, 0);
        for (int i = 0; i < map_cells; ++i) ASSERT_TRUE(world.map[i] >= 4 && world.map[i] <= 7) << i;
    }
}

TEST(CellQueueTest, RingOf500KeepsItsPendingCells) {
    world = WorldState{};
    reset_cell_queue();
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(push_cell(uint16_t(i)));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(pop_cell(), i);
    // Across the end of the ring, up to its capacity.
    for (int i = 0; i < cell_queue_capacity; ++i) ASSERT_TRUE(push_cell(uint16_t(5000 + i)));
    EXPECT_FALSE(push_cell(1)) << "a full ring refuses";
    EXPECT_EQ(world.cell_queue.count, cell_queue_capacity);
    for (int i = 0; i < cell_queue_capacity; ++i) ASSERT_EQ(pop_cell(), 5000 + i);
    EXPECT_EQ(world.cell_queue.count, 0);
    pop_cell();
    EXPECT_EQ(world.cell_queue.count, 0) << "an empty ring stays empty";
}

}  // namespace
