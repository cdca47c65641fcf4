/*
 * Checks what build_rendering_tables leaves in cga_view and view, partly against literal values
 * and partly by unpacking 2-bit pixels and testing them one by one. The fixture resets both
 * globals and rebuilds them before its tests, so none depends on another's results.
 */
#include "render/cga/view_tables.h"

#include <gtest/gtest.h>

#include "render/view_geometry.h"
#include "render/view_geometry_test_support.h"

namespace {

class CgaTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeroed first, so that an entry the builder does not fill reads 0 instead of keeping an
        // earlier test's value.
        view = ViewState{};
        cga_view = CgaViewTables{};
        build_rendering_tables();
    }
};

// The 2-bit pixel p (0..11) of a 3-byte record, leftmost in the top bits.
int pixel(const uint8_t* bytes, int p) { return (bytes[p / 4] >> (6 - 2 * (p % 4))) & 3; }

// Row 181 gives 0x2000 + 80 * 90 + 8 = 0x3C28; row 180 has the same 90 but lies in the even bank,
// exactly 0x2000 lower.
TEST_F(CgaTables, ScreenRowAddresses) {
    EXPECT_EQ(cga_view.screen_row_address[0], 0x3C28);    // row 181, odd bank
    EXPECT_EQ(cga_view.screen_row_address[1], 0x1C28);    // row 180
    EXPECT_EQ(cga_view.screen_row_address[64], 0x2000 + 58 * 80 + 8);  // row 117, the sky's bottom
    EXPECT_EQ(cga_view.screen_row_address[142], 0x2000 + 19 * 80 + 8);  // row 39, the view's top
    EXPECT_EQ(cga_view.screen_row_address[159], 11 * 80 + 8);           // row 22
}

TEST_F(CgaTables, BufferRowsAndOffsets) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(view.buffer_row_address[i], 88 * i);
    EXPECT_EQ(view.buffer_row_address[64], view.buffer_row_address[63]);  // row 64 stands on row 63
    EXPECT_EQ(view.row_offset[1], 88);
    // 88 * 111: the 88-byte stride runs past entry 64 here, unlike the repeat in
    // buffer_row_address.
    EXPECT_EQ(view.row_offset[111], 9768);
    EXPECT_EQ(view.trunk_scale[64], 1632);
    EXPECT_EQ(view.rise_ramp[80], 255);
}

TEST_F(CgaTables, TrunkMasks) {
    struct Case {
        int width, shift;
        uint8_t b0, b1, b2;
    };
    // Width 6 at shift 3 clears pixels 3..8, reaching all three bytes: FC keeps pixels 0..2, 00
    // keeps none, 3F loses only pixel 8.
    const Case cases[] = {
        {1, 0, 0x3F, 0xFF, 0xFF}, {1, 3, 0xFC, 0xFF, 0xFF}, {4, 0, 0x00, 0xFF, 0xFF},
        {6, 0, 0x00, 0x0F, 0xFF}, {6, 3, 0xFC, 0x00, 0x3F}, {5, 2, 0xF0, 0x03, 0xFF},
    };
    for (const Case& c : cases) {
        const uint8_t* m = cga_view.trunk_masks[c.width - 1][c.shift];
        EXPECT_EQ(m[0], c.b0) << c.width << "/" << c.shift;
        EXPECT_EQ(m[1], c.b1) << c.width << "/" << c.shift;
        EXPECT_EQ(m[2], c.b2) << c.width << "/" << c.shift;
    }
    // Every mask clears exactly the strip's pixels.
    for (int w = 1; w <= 6; ++w)
        for (int s = 0; s < 4; ++s)
            for (int p = 0; p < 12; ++p)
                EXPECT_EQ(pixel(cga_view.trunk_masks[w - 1][s], p), (p >= s && p < s + w) ? 0 : 3)
                    << w << "/" << s << " pixel " << p;
}

TEST_F(CgaTables, PointerShapeIsAnAndMaskOfTheCross) {
    for (int s = 0; s < 4; ++s) {
        for (int row = 0; row < 7; ++row) {
            for (int p = 0; p < 12; ++p) {
                int col = p - s;  // column of the 7 by 7 cross
                // The centre pixel stays 11, so the cross has a hole there. For s = 2, row 0
                // clears only pixel 5, making its middle byte 0xCF.
                bool cross = row == 3 ? (col >= 0 && col <= 6 && col != 3) : col == 3;
                EXPECT_EQ(pixel(&cga_view.pointer_shape[s][3 * row], p), cross ? 0 : 3)
                    << "version " << s << " row " << row << " pixel " << p;
            }
        }
        // Seven rows of 3 bytes end at byte 20; the padding is all ones, which an AND leaves
        // without effect.
        for (int i = 21; i < 24; ++i) EXPECT_EQ(cga_view.pointer_shape[s][i], 0xFF);
    }
}

// The view centre is a view_buffer column.
TEST(CgaProjection, CentreIsViewBufferColumn176) { EXPECT_EQ(view_centre_column(), 176); }

// Defined ahead of the include so that the included text, which lands inside this unnamed
// namespace, can see it.
#define PROJECTION_SUITE CgaProjectionCases
#include "render/projection_test_cases.h"

}  // namespace
