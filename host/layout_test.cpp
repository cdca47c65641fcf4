/*
 * Checks the window rectangle against a table of sizes and the row scaling on made-up pictures.
 * Scaled runs scale_rows() into a buffer of its own and hands out single pixels. Whole multiples
 * are compared pixel by pixel, other heights by the total brightness that one coloured row leaves
 * in a column.
 */
#include "host/layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace host {
namespace {

TEST(WindowLayout, FourToThreeAtIntegerScalesWhenTheyFitBlackBarsAround) {
    struct Case {
        int w, h;
        Rect want;
    };
    // 639 x 479 is one short of double size both ways, so it stays at scale 1 with margins of 319
    // / 2 = 159 and 239 / 2 = 119.
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},      {1000, 720, {20, 0, 960, 720}},
        {960, 1000, {0, 140, 960, 720}},   {1920, 1080, {320, 60, 1280, 960}},
        {320, 240, {0, 0, 320, 240}},      {639, 479, {159, 119, 320, 240}},
        {300, 200, {17, 0, 266, 200}},     {200, 300, {0, 75, 200, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_rect(c.w, c.h), c.want) << c.w << " x " << c.h;
}

struct Scaled {
    int rows;
    std::vector<uint32_t> pixels;
    Scaled(const pc::Picture& p, int rows) : rows(rows), pixels(size_t(rows) * pc::kScreenWidth) {
        scale_rows(p, rows, pixels.data());
    }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * pc::kScreenWidth + x]; }
};

std::unique_ptr<pc::Picture> picture_with_row(int row, uint32_t colour) {
    auto p = std::make_unique<pc::Picture>();
    p->fill(0);
    std::fill_n(p->begin() + row * pc::kScreenWidth, pc::kScreenWidth, colour);
    return p;
}

TEST(WindowLayout, WholeMultiplesOfTheRowsAreCopies) {
    auto p = std::make_unique<pc::Picture>();
    for (size_t i = 0; i < p->size(); ++i) (*p)[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    for (int k : {1, 2, 5}) {
        // With 200 * k rows each shown row lies inside one picture row, so shown row y must equal
        // picture row y / k exactly.
        Scaled s(*p, 200 * k);
        for (int y = 0; y < s.rows; ++y)
            for (int x : {0, 17, 319}) ASSERT_EQ(s.at(x, y), (*p)[size_t(y / k) * 320 + x]) << k << " " << y;
    }
}

TEST(WindowLayout, EveryRowGetsItsShareOfTheShownRows) {
    // At three and at four times 320 x 240 (720 and 960 rows) and in a
    // window too small for one (150), each picture row shows 1.2 times the
    // scale, not 3 or 4 whole rows by turns; colours stay apart.
    for (int rows : {720, 960, 150}) {
        for (int row : {0, 1, 2, 3, 4, 101, 199}) {
            auto p = picture_with_row(row, 0xFF80FF);
            Scaled s(*p, rows);
            int red = 0, green = 0, blended = 0;
            for (int y = 0; y < rows; ++y) {
                red += int(s.at(5, y) >> 16);
                green += int(s.at(5, y) >> 8 & 0xFF);
                uint32_t c = s.at(5, y);
                blended += c != 0 && c != 0xFF80FF;
                ASSERT_EQ(s.at(5, y), s.at(300, y));
            }
            // At 720 rows the share is 3.6, so red should total 918. A picture row reaches at most
            // two blended rows, each rounded by at most a half, hence the tolerance of 1.
            const double share = rows / 200.0;
            EXPECT_NEAR(red, 255 * share, 1.0) << rows << " rows, row " << row;
            EXPECT_NEAR(green, 128 * share, 1.0) << rows << " rows, row " << row;
            if (rows >= 200) {
                // Blends can occur just where the coloured row's upper and lower edges fall inside
                // a shown row.
                EXPECT_LE(blended, 2) << rows << " rows, row " << row;
            }
        }
    }
}

}  // namespace
}  // namespace host
