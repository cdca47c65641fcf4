// Projection cases that both builds' tests run, each with its own view
// centre column: define PROJECTION_SUITE first.
#pragma once

#include <gtest/gtest.h>

#include "render/view_geometry.h"
#include "render/view_geometry_test_support.h"

using PROJECTION_SUITE = ViewTablesTest;

// Straight ahead, and exactly 32 degrees either side (tan 32 = 5120 / 8192),
// at the four headings along the axes: the edges of the view lie 128
// columns either side of its centre, on one ground row.
TEST_F(PROJECTION_SUITE, EdgesOfTheViewLie128ColumnsFromItsCentre) {
    struct Offset {
        int16_t dx, dy;
    };
    struct Case {
        int16_t heading;
        Offset ahead, right, left;
    } cases[] = {
        {0, {2560, 0}, {8192, 5120}, {8192, -5120}},
        {90, {0, 2560}, {-5120, 8192}, {5120, 8192}},
        {180, {-2560, 0}, {-8192, -5120}, {-8192, 5120}},
        {270, {0, -2560}, {5120, -8192}, {-5120, -8192}},
    };
    const int16_t centre = view_centre_column();
    auto seen = [](Offset o, int16_t heading) {
        return project_point(uint16_t(0x8000 + o.dx), uint16_t(0x8000 + o.dy), 0x8000, 0x8000, heading);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ProjectedPoint ahead = seen(c.ahead, c.heading);
        ProjectedPoint right = seen(c.right, c.heading);
        ProjectedPoint left = seen(c.left, c.heading);
        ASSERT_TRUE(ahead.drawable && right.drawable && left.drawable);
        EXPECT_EQ(ahead.column, centre);
        EXPECT_EQ(right.column, centre + 128);
        EXPECT_EQ(left.column, centre - 128);
        EXPECT_EQ(right.row, left.row);
    }
}

TEST_F(PROJECTION_SUITE, StraightAheadAtEveryCardinalHeading) {
    struct Case {
        int16_t heading, dx, dy;
    };
    const Case cases[] = {{0, 3000, 0},      {45, 3000, 3000},   {90, 0, 3000},
                          {180, -3000, 0},   {270, 0, -3000},    {315, 3000, -3000},
                          {359, 3000, -52}};  // 3000 tan 1 degree
    for (const Case& c : cases) {
        ProjectedPoint p = project_point(uint16_t(0x4000 + c.dx), uint16_t(0x4000 + c.dy), 0x4000, 0x4000, c.heading);
        ASSERT_TRUE(p.drawable) << c.heading;
        EXPECT_NEAR(p.column, view_centre_column(), c.heading == 359 ? 1 : 0) << c.heading;
    }
}
