/*
 * Checks chosen entries of the rendering tables against fixed values, with both global table sets
 * emptied and rebuilt before each fixture case. The centre column is a constant and needs no
 * tables.
 */
#include "render/ega/view_tables.h"

#include <gtest/gtest.h>

#include "render/view_geometry.h"
#include "render/view_geometry_test_support.h"

namespace {

class EgaTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are globals shared between tests, so without this reset an entry the build skipped
        // could pass on an earlier test's value.
        view = ViewState{};
        ega_view = EgaViewTables{};
        build_rendering_tables();
    }
};

TEST_F(EgaTables, RowsAreScreenOffsets) {
    EXPECT_EQ(view.buffer_row_address[0], 40 * 181);
    EXPECT_EQ(view.buffer_row_address[63], 40 * 118);
    EXPECT_EQ(view.buffer_row_address[64], 40 * 116);  // two rows above row 63
    EXPECT_EQ(view.row_offset[1], 40);
    EXPECT_EQ(view.row_offset[111], 4440);
}

TEST_F(EgaTables, SharedTablesAsInTheOtherBuild) {
    // The high byte is a full trunk's height in rows: 0x70 is 112 at row 0, and 1632 >> 8 is 6 at
    // row 64.
    EXPECT_EQ(view.trunk_scale[0], 0x7000);
    EXPECT_EQ(view.trunk_scale[64], 1632);
    EXPECT_EQ(view.rise_ramp[4], 0);
    EXPECT_EQ(view.rise_ramp[80], 255);
    EXPECT_EQ(view.rise_ramp[160], 4);
    EXPECT_EQ(view.emerge_ramp[0], 0);
    EXPECT_EQ(view.emerge_ramp[12], 255);
    EXPECT_EQ(view.emerge_ramp[24], 24);
}

TEST_F(EgaTables, TrunkMasksAreRotatedLeftAlignedRuns) {
    struct Case {
        int width, s;
        uint16_t mask;
    };
    // Width 3 at s = 7: 0xE000 >> 7 is 0x01C0, one pixel in the first byte and two in the next.
    const Case cases[] = {
        {1, 0, 0x8000}, {2, 0, 0xC000}, {6, 0, 0xFC00}, {8, 0, 0xFF00}, {1, 7, 0x0100},
        {3, 7, 0x01C0}, {6, 7, 0x01F8}, {8, 1, 0x7F80}, {8, 7, 0x01FE}, {5, 4, 0x0F80},
    };
    for (const Case& c : cases) EXPECT_EQ(ega_view.trunk_masks[c.width - 1][c.s], c.mask) << c.width << "/" << c.s;
}

// The view centre is a screen column.
TEST(EgaProjection, CentreIsScreenColumn160) { EXPECT_EQ(view_centre_column(), 160); }

#define PROJECTION_SUITE EgaProjectionCases
#include "render/projection_test_cases.h"

}  // namespace
