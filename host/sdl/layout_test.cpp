/*
 * Checks picture_rect against a table of window sizes and the exact rectangles expected.
 */
#include "host/sdl/layout.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(WindowLayout, FourToThreeAtIntegerScalesWhenTheyFitBlackBarsAround) {
    struct Case {
        int w, h;
        Rect want;
    };
    // 639 x 479 just misses scale 2, and its spare 319 and 239 halve down to 159 and 119; 300 x
    // 200 is below scale 1, so its width is 200 * 4 / 3, cut to 266.
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},      {1000, 720, {20, 0, 960, 720}},
        {960, 1000, {0, 140, 960, 720}},   {1920, 1080, {320, 60, 1280, 960}},
        {320, 240, {0, 0, 320, 240}},      {639, 479, {159, 119, 320, 240}},
        {300, 200, {17, 0, 266, 200}},     {200, 300, {0, 75, 200, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_rect(c.w, c.h), c.want) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace host
