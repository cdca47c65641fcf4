/*
 * Checks table loading, trigonometry, projection, edge rays and start-up tables through the one
 * global view state, which the routines under test read and partly write. Tests that depend on its
 * contents reset it first: the ViewTablesTest suites then load the real table files, while
 * MarkedTables puts in each entry's own index. Expected values are mostly worked out by hand;
 * where a table's rounding or step size matters, a tolerance is used. The later tests chain the
 * routines, casting a row's edge rays, picking points on it and projecting them back to the same
 * row and column.
 */
#include "render/view_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/view_geometry_test_support.h"

namespace {

// --- Table files -----------------------------------------------------------

std::vector<uint8_t> counting_words(size_t bytes) {
    // Word i holds the value i, most significant byte first, so a loaded entry's value tells which
    // word of the file it came from. Word 300, for example, is stored as 0x01, 0x2C.
    std::vector<uint8_t> b(bytes);
    for (size_t i = 0; i < bytes / 2; ++i) {
        b[2 * i] = uint8_t(i >> 8);
        b[2 * i + 1] = uint8_t(i);
    }
    return b;
}

// 922 bytes are 461 words, so bytes 920 and 921 make the last entry, 460. That entry is compared
// as unsigned because 0xABCD read from a signed table is negative.
TEST(TableFiles, WordsAreTurnedFromMostSignificantByteFirst) {
    std::vector<uint8_t> a(922);
    a[0] = 0x12;
    a[1] = 0x34;
    a[2] = 0xC0;  // -16384
    a[3] = 0x00;
    a[920] = 0xAB;
    a[921] = 0xCD;
    view = ViewState{};
    ASSERT_TRUE(store_table_file(TableFile::a_bin, a));
    EXPECT_EQ(view.sine_table[0], 0x1234);
    EXPECT_EQ(view.sine_table[1], -16384);
    EXPECT_EQ(uint16_t(view.sine_table[460]), 0xABCD);
}

TEST(TableFiles, EachFileFillsItsTables) {
    view = ViewState{};
    ASSERT_TRUE(store_table_file(TableFile::b_bin, counting_words(140)));
    EXPECT_EQ(view.row_distance[0], 0);
    EXPECT_EQ(view.row_distance[69], 69);

    // The file has only 70 words for a table of 128. The rest is expected to be 0xFFFF, which
    // keeps the table ascending for the search in row_of_depth.
    ASSERT_TRUE(store_table_file(TableFile::c_bin, counting_words(140)));
    EXPECT_EQ(view.row_depth[69], 69);
    for (int i = 70; i < 128; ++i) EXPECT_EQ(view.row_depth[i], 0xFFFF) << i;

    // D.BIN: 361 fine sines, then the tangents; the words after them are unused.
    ASSERT_TRUE(store_table_file(TableFile::d_bin, counting_words(1444)));
    // The sines take words 0 to 360 and the tangents words 361 to 616, hence 616 in the last
    // tangent. That is 1234 of the 1444 bytes.
    EXPECT_EQ(view.fine_sine[360], 360);
    EXPECT_EQ(view.tan_table[0], 361);
    EXPECT_EQ(view.tan_table[255], 616);
}

// Losing a single byte must refuse the whole file. Byte 0 is set to 0x55 so that even a partial
// store would show, turning the 77 in entry 0 into 0x5500. D.BIN is refused at 1442 bytes although
// the words its tables need end at byte 1234: the limit is the file size, not the last word used.
TEST(TableFiles, ShortReadStoresNothing) {
    view = ViewState{};
    view.row_distance[0] = 77;
    std::vector<uint8_t> b = counting_words(140);
    b[0] = 0x55;
    b.pop_back();
    EXPECT_FALSE(store_table_file(TableFile::b_bin, b));
    EXPECT_EQ(view.row_distance[0], 77);
    EXPECT_FALSE(store_table_file(TableFile::d_bin, counting_words(1442)));
    // A file longer than the game reads: only its first bytes count.
    EXPECT_TRUE(store_table_file(TableFile::d_bin, counting_words(2000)));
}

TEST(TableFiles, NamesAndSizes) {
    const std::pair<TableFile, std::pair<const char*, size_t>> files[] = {
        {TableFile::a_bin, {"A.BIN", 922}},
        {TableFile::b_bin, {"B.BIN", 140}},
        {TableFile::c_bin, {"C.BIN", 140}},
        {TableFile::d_bin, {"D.BIN", 1444}},
    };
    for (auto [file, expected] : files) {
        EXPECT_STREQ(table_file_name(file), expected.first);
        EXPECT_EQ(table_file_size(file), expected.second);
    }
}

using GameTables = ViewTablesTest;

// Landmarks of the real data: tan 45 degrees is 512 at entry 180, and the quarter-degree sine ends
// at 90 degrees with 16384. Distances and depths must rise strictly, or the row search would be
// ambiguous. The farthest cast row stays under 128 cells, so its distance also fits a signed
// 16-bit value.
TEST_F(GameTables, LoadedFromTheDataFolder) {
    EXPECT_EQ(view.sine_table[0], 0);
    EXPECT_EQ(view.sine_table[90], 16384);
    EXPECT_EQ(view.sine_table[270], -16384);
    EXPECT_EQ(view.fine_sine[360], 16384);
    EXPECT_EQ(view.tan_table[180], 512);
    for (int r = 1; r < 70; ++r) {
        EXPECT_GT(view.row_distance[r], view.row_distance[r - 1]) << r;
        EXPECT_GT(view.row_depth[r], view.row_depth[r - 1]) << r;
    }
    EXPECT_LT(view.row_distance[63], 128 * 256);
    EXPECT_EQ(view.row_depth[70], 0xFFFF);
}

// --- sin_cos, fine_sin, fine_cos --------------------------------------------

// Tables whose entries are their own indices show which entries are read.
class MarkedTables : public ::testing::Test {
protected:
    void SetUp() override {
        view = ViewState{};
        for (int i = 0; i < 461; ++i) view.sine_table[i] = int16_t(i);
        for (int i = 0; i < 361; ++i) view.fine_sine[i] = int16_t(i);
    }
};

// The cosine is the sine entry 90 degrees further on, and both indices are brought into 0..359.
// For -32 the sine reads 328 and the cosine 418 - 360 = 58; for 270 the cosine index is 360 and
// wraps to 0.
TEST_F(MarkedTables, SinCosReadsTheFoldedEntries) {
    struct Case {
        int16_t a, sine_entry, cosine_entry;
    };
    const Case cases[] = {
        {-32, 328, 58}, {391, 31, 121}, {0, 0, 90},     {360, 0, 90},   {-359, 1, 91},
        {719, 359, 89}, {269, 269, 359}, {270, 270, 0}, {359, 359, 89}, {-1, 359, 89},
    };
    for (const Case& c : cases) {
        SinCos sc = sin_cos(c.a);
        EXPECT_EQ(sc.sine, c.sine_entry) << c.a;
        EXPECT_EQ(sc.cosine, c.cosine_entry) << c.a;
    }
}

// Only a quarter turn is stored, so the second quadrant reads it backwards and the second half
// turn negates it. 32767 is 22 turns and 1087; 1087 is 367 into the negative half, which mirrors
// to entry 720 - 367 = 353 and gives -353.
TEST_F(MarkedTables, FineSinFoldsQuadrants) {
    struct Case {
        int16_t q, expected;
    };
    const Case cases[] = {
        {0, 0},       {359, 359},   {360, 360},  {361, 359},     {719, 1},
        {720, 0},     {721, -1},    {1079, -359}, {1080, -360},  {1081, -359},
        {1439, -1},   {1440, 0},    {-1, -1},    {-1440, 0},     {-1441, -1},
        {-721, 1},
        // Angles beyond two turns are brought into one turn, not read past the table.
        {2885, 5},    {32767, -353}, {-32768, 352},
    };
    for (const Case& c : cases) EXPECT_EQ(fine_sin(c.q), c.expected) << c.q;
}

// Adding 360 quarter-degrees turns the cosine into a sine: 1200 becomes 1560, which is 120 after
// taking off a turn.
TEST_F(MarkedTables, FineCosIsFineSinAQuarterTurnOn) {
    EXPECT_EQ(fine_cos(0), 360);
    EXPECT_EQ(fine_cos(360), 0);
    EXPECT_EQ(fine_cos(720), -360);
    EXPECT_EQ(fine_cos(1080), 0);
    EXPECT_EQ(fine_cos(1200), 120);
    EXPECT_EQ(fine_cos(-360), 0);
}

using Trigonometry = ViewTablesTest;

TEST_F(Trigonometry, SinCosAtTheCardinalHeadings) {
    struct Case {
        int16_t a, sine, cosine;
    };
    const Case cases[] = {
        {0, 0, 16384}, {90, 16384, 0}, {180, 0, -16384}, {270, -16384, 0}, {360, 0, 16384},
    };
    for (const Case& c : cases) {
        SinCos sc = sin_cos(c.a);
        EXPECT_EQ(sc.sine, c.sine) << c.a;
        EXPECT_EQ(sc.cosine, c.cosine) << c.a;
    }
    // One degree short of a full turn shows the rounding to nearest: -285.9 is stored as -286 and
    // 16381.5 as 16382.
    SinCos sc = sin_cos(359);
    EXPECT_EQ(sc.sine, -286);
    EXPECT_EQ(sc.cosine, 16382);
}

// Three turns, from one below zero to two above. A step of 7 does not divide a turn of 1440, so
// each turn samples different entries. The tolerance of 1 covers the tables' rounding to whole
// numbers.
TEST_F(Trigonometry, FineSinAndCosFollowTheCircle) {
    for (int q = -1440; q <= 2880; q += 7) {
        double rad = q / 4.0 * std::numbers::pi / 180.0;
        EXPECT_NEAR(fine_sin(int16_t(q)), 16384 * std::sin(rad), 1.0) << q;
        EXPECT_NEAR(fine_cos(int16_t(q)), 16384 * std::cos(rad), 1.0) << q;
    }
}

// --- bearing_eighths ---------------------------------------------------------

using Bearings = ViewTablesTest;

TEST_F(Bearings, AxesDiagonalsAndQuadrants) {
    struct Case {
        int16_t dx, dy, expected;
    };
    // Steep offsets count back from the y axis: (5120, 8192) is 720 - 256 = 464. The cases with
    // -32768 matter because its magnitude does not fit a signed 16-bit value. In the last case the
    // ratio is just under 1, and the result is one quarter-degree step, 2 eighths, short of the
    // diagonal at 2520.
    const Case cases[] = {
        {1, 0, 0},          {0, 1, 720},         {-1, 0, 1440},      {0, -1, 2160},
        {5, 5, 360},        {-5, 5, 1080},       {-5, -5, 1800},     {5, -5, 2520},
        // tan 32 degrees = 0.625 = 5120 / 8192: 256 eighths in every quadrant.
        {8192, 5120, 256},  {-8192, 5120, 1184}, {-8192, -5120, 1696}, {8192, -5120, 2624},
        {5120, 8192, 464},  {-5120, -8192, 1904},
        // Just below the +x axis the bearing is a full turn, not 0.
        {30000, -1, 2880},
        {-32768, 0, 1440},  {0, -32768, 2160},
        {32767, -32768, 2518},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearing_eighths(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
}

// Both lengths are zero here, so the ratio of the two has no usable divisor and the result must
// come from a case of its own.
TEST_F(Bearings, ZeroOffsetDividesByNothing) { EXPECT_EQ(bearing_eighths(0, 0), 0); }

TEST_F(Bearings, WithinAQuarterDegreeOfTheTrueBearing) {
    // A fixed seed makes every run use the same offsets, so a failure can be repeated. The upper
    // half of the state is taken, as the low bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245 + 12345;
        return int16_t(seed >> 16);
    };
    for (int i = 0; i < 5000; ++i) {
        int16_t dx = next(), dy = next();
        if (dx == 0 && dy == 0) continue;
        double exact = std::atan2(double(dy), double(dx)) * 180 / std::numbers::pi * 8;
        if (exact < 0) exact += 2880;
        double got = bearing_eighths(dx, dy);
        // The remainder folds the difference into half a turn either way, so a result of 2880
        // against an exact 0.1 counts as 0.1 apart. The bound of 2.5 eighths is one quarter-degree
        // table step plus half an eighth.
        double diff = std::remainder(got - exact, 2880.0);
        EXPECT_LE(std::abs(diff), 2.5) << dx << ", " << dy;
    }
}

// --- Row index, bearing and depth ------------------------------------------

using Depths = ViewTablesTest;

// A depth equal to an entry belongs to that row, and one less belongs to the row before. Entries
// 70 to 127 all hold 0xFFFF, so 0xFFFE stops at row 69 while 0xFFFF passes every entry and gives
// 127.
TEST_F(Depths, RowOfDepthIsTheLastRowNotBeyondIt) {
    for (int r = 1; r < 70; ++r) {
        EXPECT_EQ(row_of_depth(view.row_depth[r]), r);
        EXPECT_EQ(row_of_depth(uint16_t(view.row_depth[r] - 1)), r - 1);
    }
    EXPECT_EQ(row_of_depth(0), 0);
    EXPECT_EQ(row_of_depth(uint16_t(view.row_depth[0] + (view.row_depth[1] - view.row_depth[0]) / 2)), 0);
    EXPECT_EQ(row_of_depth(0xFFFE), 69);
    EXPECT_EQ(row_of_depth(0xFFFF), 127);
}

// The point is 10 cells (2560) ahead on each axis. Its bearing is then the heading in
// quarter-degrees, such as 270 * 4 = 1080, and the depth has no rounding to allow for.
TEST_F(Depths, StraightAheadDepthIsTheDistance) {
    struct Case {
        int16_t heading, dx, dy, bearing;
    };
    const Case cases[] = {
        {0, 2560, 0, 0}, {90, 0, 2560, 360}, {180, -2560, 0, 720}, {270, 0, -2560, 1080},
    };
    for (const Case& c : cases) {
        BearingDepth bd = bearing_and_depth(c.dx, c.dy, c.heading);
        ASSERT_TRUE(bd.drawable) << c.heading;
        EXPECT_EQ(bd.bearing, c.bearing) << c.heading;
        EXPECT_EQ(bd.depth, 2560) << c.heading;
        EXPECT_EQ(bd.row, row_of_depth(2560)) << c.heading;
    }
}

TEST_F(Depths, DepthIsAlongTheViewAxis) {
    // 32 degrees off the axis: the depth is the offset along it.
    BearingDepth bd = bearing_and_depth(8192, 5120, 0);
    ASSERT_TRUE(bd.drawable);
    EXPECT_EQ(bd.bearing, 128);
    EXPECT_NEAR(bd.depth, 8192, 2);
    bd = bearing_and_depth(5120, 8192, 90);  // 32 degrees off, measured across y
    ASSERT_TRUE(bd.drawable);
    EXPECT_NEAR(bd.depth, 8192, 4);
}

// A negative depth read as unsigned is large: -2560 becomes 62976. The row search therefore puts
// the point past row 64, so the row alone tells that it is not on the cast ground.
TEST_F(Depths, PointsBehindTheViewerLieBeyondTheCastRows) {
    struct Case {
        int16_t heading, dx, dy;
    };
    const Case cases[] = {{0, -2560, 0}, {90, 0, -2560}, {180, 300, 40}, {359, -100, 5}, {45, -700, -650}};
    for (const Case& c : cases) {
        BearingDepth bd = bearing_and_depth(c.dx, c.dy, c.heading);
        ASSERT_TRUE(bd.drawable) << c.heading;
        EXPECT_GE(bd.depth, 0x8000) << c.heading;  // negative
        EXPECT_GT(bd.row, 64) << c.heading;
    }
}

// The cases come in pairs on both sides of each change of divisor. A point on the +y axis has
// cosine 0, so it is refused at heading 44 and accepted at 45, where the sine, 1, divides instead.
TEST_F(Depths, ZeroDivisorsAreSkipped) {
    struct Case {
        int16_t heading, dx, dy;
        bool drawable;
    };
    // The distance divides by the cosine for headings 0..44, 135..224 and
    // 315..359, by the sine for 45..134 and 225..314.
    const Case cases[] = {
        {0, 0, 0, false},       {0, 0, 1000, false},    {0, 1000, 0, true},
        {44, 0, 1000, false},   {45, 0, 1000, true},    {45, 1000, 0, false},
        {134, 1000, 0, false},  {135, 1000, 0, true},   {135, 0, -1000, false},
        {180, 0, -1000, false}, {224, 0, 1000, false},  {225, 0, 1000, true},
        {270, -1000, 0, false}, {314, 1000, 0, false},  {315, 1000, 0, true},
        {359, 0, -1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearing_and_depth(c.dx, c.dy, c.heading).drawable, c.drawable)
            << c.heading << ": " << c.dx << ", " << c.dy;
}

TEST_F(Depths, DistanceTooLongForSixteenBitsIsSkipped) {
    // A quarter-degree off the axis the view looks across: the distance
    // 200 * 16384 / 71 does not fit 16 bits.
    EXPECT_FALSE(bearing_and_depth(30000, 200, 90).drawable);
    // The same point seen along +x divides by the cosine, which is almost 1, so the distance stays
    // near 30000. At heading 90 it came to about 46152, above the signed limit of 32767.
    EXPECT_TRUE(bearing_and_depth(30000, 200, 0).drawable);
}

// --- project_point and cell_centre --------------------------------------------

TEST(RelativeBearing, FoldsTheTurnThroughBearingZero) {
    // The second step sees the result of the first: -200 becomes 1240 and then -200 again. 200
    // becomes -1240 and stays there. Neither result matters to the picture, since the view's edges
    // lie at -128 and 128. The useful case is a view across bearing zero, where 1300 must become
    // -140.
    const std::pair<int16_t, int16_t> cases[] = {
        {1300, -140}, {-1300, 140}, {-179, -179}, {179, 179}, {-200, -200},
        {200, -1240}, {-180, -180}, {180, -1260}, {0, 0},
    };
    for (auto [rel, folded] : cases) EXPECT_EQ(fold_relative_bearing(rel), folded) << rel;
}

// The low byte of 0x1234 is column 0x34 and the high byte row 0x12; adding half a cell, 0x80,
// gives (0x3480, 0x1280).
TEST(CellCentre, ColumnIsTheLowByteRowTheHighByte) {
    struct Case {
        uint16_t address, x, y;
    };
    const Case cases[] = {{0x0000, 0x0080, 0x0080}, {0x1234, 0x3480, 0x1280}, {0xFFFF, 0xFF80, 0xFF80},
                          {0x00FF, 0xFF80, 0x0080}, {0xFF00, 0x0080, 0xFF80}};
    for (const Case& c : cases) {
        MapPoint p = cell_centre(c.address);
        EXPECT_EQ(p.x, c.x) << c.address;
        EXPECT_EQ(p.y, c.y) << c.address;
    }
}

using Projection = ViewTablesTest;

TEST_F(Projection, ZeroOffsetIsNotDrawn) {
    EXPECT_FALSE(project_point(0x8080, 0x8080, 0x8080, 0x8080, 0).drawable);
}

// 0xFF00 - 0x0100 is 0xFE00, which as a signed 16-bit value is -512, the short way round the map.
TEST_F(Projection, OffsetsWrapAcrossTheMapEdge) {
    // Two cells to the left of x = 1 cell lies x = 255 cells.
    ProjectedPoint p = project_point(0xFF00, 0x4000, 0x0100, 0x4000, 180);
    ASSERT_TRUE(p.drawable);
    EXPECT_EQ(p.column, view_centre_column());
    EXPECT_EQ(p.bearing, 720);
    BearingDepth bd = bearing_and_depth(-512, 0, 180);
    EXPECT_EQ(p.row, bd.row);
}

// --- Edge rays ------------------------------------------------------------------

using RowRays = ViewTablesTest;

// 756 * 13895 / 16384 is 641 for x on both edges, so the x span is 0. For y, 400.6 becomes -401 on
// the left and 400 on the right, a span of 801.
TEST_F(RowRays, NearestRowAtHeadingZero) {
    // cos 32 = 13895 / 16384, sin 32 = 8682 / 16384, row 0 at 756 (2.95 cells).
    RowRay ray = build_row_ray(0, 0x8000, 0x8000, edge_rays(0));
    EXPECT_EQ(ray.left_x, 0x8000 + 641);
    EXPECT_EQ(ray.left_y, 0x8000 - 401);  // the shift rounds towards minus infinity
    EXPECT_EQ(ray.span_x, 0);
    EXPECT_EQ(ray.span_y, 801);
    // The ray is returned and also kept in the view state, where the lookup of the cell under the
    // pointer reads it.
    EXPECT_EQ(view.row_rays[0].left_y, ray.left_y);
    EXPECT_EQ(view.row_rays[0].span_y, 801);
}

TEST_F(RowRays, SumsWrapInSixteenBits) {
    // Both coordinates leave the map: x wraps up to 625 and y down to 65151. The span must not
    // change, as it depends on the two edges and not on the player's position.
    RowRay ray = build_row_ray(0, 0xFFF0, 0x0010, edge_rays(0));
    EXPECT_EQ(ray.left_x, uint16_t(0xFFF0 + 641));
    EXPECT_EQ(ray.left_y, uint16_t(0x0010 - 401));
    EXPECT_EQ(ray.span_y, 801);
}

TEST_F(RowRays, AxisHeadingsGiveSpansAlongOneAxis) {
    for (int16_t heading : {0, 90, 180, 270}) {
        build_row_rays(0x8080, 0x8080, heading);
        for (int r = 0; r < ground_rows; ++r) {
            const RowRay& ray = view.row_rays[r];
            // At 0 and 180 the view looks along x, so both edges reach the same x and the whole
            // span lies in y. At 90 and 270 the two axes swap.
            int16_t across = heading % 180 == 0 ? ray.span_x : ray.span_y;
            int16_t along = heading % 180 == 0 ? ray.span_y : ray.span_x;
            EXPECT_EQ(across, 0) << heading << " row " << r;
            // The right edge lies clockwise of the left: +y when looking along +x.
            int sign = (heading == 0 || heading == 270) ? 1 : -1;
            EXPECT_GT(sign * along, 0) << heading << " row " << r;
        }
    }
}

TEST_F(RowRays, RowsRecedeWithTheDistance) {
    // Heading 37 puts the edges at 5 and 69 degrees, so both span components are nonzero and the
    // length has to be taken from the two together.
    build_row_rays(0x8080, 0x8080, 37);
    for (int r = 1; r < ground_rows; ++r) {
        auto length = [](const RowRay& ray) { return std::hypot(double(ray.span_x), double(ray.span_y)); };
        EXPECT_GT(length(view.row_rays[r]), length(view.row_rays[r - 1])) << r;
    }
}

TEST(GroundPoint, ColumnsAlongTheRow) {
    const RowRay ray{100, 200, -512, 256};
    struct Case {
        int16_t j;
        uint16_t x, y;
    };
    // Column 128 is halfway: -512 * 128 / 256 = -256, which wraps below zero. Column 255 is the
    // last one drawn and stops one step short of the right edge, at -510 and 255.
    const Case cases[] = {{0, 100, 200}, {128, uint16_t(100 - 256), 328}, {255, uint16_t(100 - 510), 455}};
    for (const Case& c : cases) {
        MapPoint p = ground_point(ray, c.j);
        EXPECT_EQ(p.x, c.x) << c.j;
        EXPECT_EQ(p.y, c.y) << c.j;
    }
    // Products round towards minus infinity.
    EXPECT_EQ(ground_point(RowRay{100, 100, -1, 1}, 1).x, 99);
    EXPECT_EQ(ground_point(RowRay{100, 100, -1, 1}, 1).y, 100);
}

// Objects stand on the ground they cover: the points of a row's edge rays
// and its middle project back onto that row, at the edge and centre columns.
TEST_F(RowRays, RowPointsProjectBackOntoTheirRow) {
    const int16_t centre = view_centre_column();
    // Several headings sit on both sides of a change of divisor (44 and 45, 134 and 135, 314 and
    // 315). Near 0 and 359 the view spans bearing zero, so the relative bearing has to be folded.
    for (int16_t heading : {0, 1, 37, 44, 45, 90, 134, 135, 180, 233, 270, 314, 315, 359}) {
        const uint16_t px = 0x8080, py = 0x7F40;
        build_row_rays(px, py, heading);
        // Starting at row 1 keeps the allowed r - 1 from going below 0.
        for (int r : {1, 5, 20, 40, 55, 62, 63}) {
            const RowRay& ray = view.row_rays[r];
            // 256 is one past the last drawn column, so it gives the right edge itself. The edges
            // are 32 degrees off the axis, 128 quarter-degrees, and are expected 128 columns from
            // the centre.
            const std::pair<int16_t, int16_t> points[] = {{0, -128}, {128, 0}, {256, 128}};
            for (auto [j, rel] : points) {
                MapPoint m = ground_point(ray, j);
                ProjectedPoint p = project_point(m.x, m.y, px, py, heading);
                ASSERT_TRUE(p.drawable) << heading << " row " << r << " column " << j;
                EXPECT_NEAR(p.column, centre + rel, 2) << heading << " row " << r << " column " << j;
                // Along the view axis the depth is exact; towards the edges
                // the bearing's quarter-degree steps can move a near point by
                // a row (the distance is divided by a sine or cosine as small
                // as sin 13 degrees).
                EXPECT_GE(p.row, r - 1) << heading << " row " << r << " column " << j;
                EXPECT_LE(p.row, j == 128 ? r : r + 1) << heading << " row " << r << " column " << j;
            }
        }
    }
}

// --- Start-up tables alike in both builds --------------------------------------

TEST(SharedStartupTables, RampsAndTrunkScale) {
    view = ViewState{};
    build_shared_view_tables(88);
    EXPECT_EQ(view.row_offset[0], 0);
    EXPECT_EQ(view.row_offset[111], 88 * 111);

    // Each row takes 416 off 28672, so row 63 has 28672 - 26208 = 2464. The last entry breaks the
    // sequence: it is 28672 - 65 * 416 = 1632, where the plain step would give 2048.
    EXPECT_EQ(view.trunk_scale[0], 0x7000);
    EXPECT_EQ(view.trunk_scale[1], 0x7000 - 416);
    EXPECT_EQ(view.trunk_scale[63], 2464);
    EXPECT_EQ(view.trunk_scale[64], 1632);  // the value of row 65

    for (int m = 0; m <= 160; ++m) {
        // The ramp climbs by 4 to 252 at m = 67, holds 255 up to 97, then falls from 252 to 4 at m
        // = 160. The next step up would be 256, which a byte cannot hold.
        int expected = m < 5 ? 0 : m <= 67 ? 4 * (m - 4) : m <= 97 ? 255 : 4 * (161 - m);
        EXPECT_EQ(view.rise_ramp[m], expected) << m;
    }
    for (int p = 0; p <= 24; ++p) {
        // The climb ends at 224 for p = 7, since 32 * 8 would overflow the byte. The fall starts
        // at 248 and ends at 24, not at 0.
        int expected = p < 8 ? 32 * p : p <= 16 ? 255 : 248 - 32 * (p - 17);
        EXPECT_EQ(view.emerge_ramp[p], expected) << p;
    }
}

}  // namespace
