// The CGA build's drawing operations on view_buffer: spans by whole
// 8-pixel words, the blitters at every pixel offset and past the buffer's
// edges, trunk strips, the copy to the screen and the killed screen's
// obelisk.
#include "render/drawing.h"

#include <cstring>
#include <vector>

#include "platform/timer.h"
#include "render/cga/cga_screen.h"
#include "render/cga/view_tables.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

constexpr int buffer_columns = 4 * view_buffer_row_bytes;  // 352
constexpr int view_left = 48;

void fill_buffer(uint8_t byte) { std::memset(cga_render.view_buffer, byte, sizeof cga_render.view_buffer); }

// A span paints from its start column to the end of the word holding its
// end column; the pixels before the start keep their colour.
TEST(CgaDrawing, SpanPaintsToTheEndOfItsLastWord) {
    struct Case {
        int p, e;
        int last;  // last column painted
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{0, 0, 7}, Case{0, 7, 7}, Case{3, 20, 23}, Case{7, 8, 15}, Case{8, 8, 15},
                             Case{9, 9, 15}, Case{100, 160, 167}, Case{250, 255, 255}, Case{0, 255, 255}}) {
            SCOPED_TRACE(testing::Message() << c.p << ".." << c.e);
            fill_buffer(0x55);  // colour 1
            begin_ground_row(3);
            paint_span(c.p, c.e, terrain_quicksand);
            for (int x = 0; x < buffer_columns; ++x) {
                const int j = x - view_left;
                ASSERT_EQ(buffer_pixel(x, 3), j >= c.p && j <= c.last ? 3 : 1) << j;
            }
            // The rows either side are untouched.
            for (int x = 0; x < buffer_columns; ++x) ASSERT_EQ(buffer_pixel(x, 2) + buffer_pixel(x, 4), 2);
        }
    });
}

// Expected pixel of a sprite drawn through its mask over colour 1: the
// image where the mask covers, else the background ORed with the image.
int over_colour_1(int set, int size_class, int x, int y) {
    return sprite_pixel(set, size_class, x, y, true) == 0 ? sprite_pixel(set, size_class, x, y)
                                                          : 1 | sprite_pixel(set, size_class, x, y);
}

// Every buffer pixel after a blit of `set` with its top-left pixel at
// (left, top), rows going down: the sprite's where it lies in the buffer,
// colour 1 everywhere else.
void expect_only_sprite(int set, int size_class, int left, int top, int rows) {
    const int h = size_class_height(size_class);
    for (int y = 0; y < view_buffer_rows; ++y)
        for (int x = 0; x < buffer_columns; ++x) {
            const int sx = x - left, sy = top - y;
            const bool in = sx >= 0 && sx < h && sy >= 0 && sy < rows;
            ASSERT_EQ(buffer_pixel(x, y), in ? over_colour_1(set, size_class, sx, sy) : 1) << x << "," << y;
        }
}

// Sprite pixel i lands on buffer column left + i at every pixel offset
// within a byte, for every width; the bytes either side keep their pixels.
TEST(CgaDrawing, BlitPlacesEveryPixelAtEachOffset) {
    with_view([](pc::Machine&) {
        for (int size_class = 0; size_class < 8; ++size_class)
            for (int left = 100; left < 104; ++left) {
                SCOPED_TRACE(testing::Message() << "class " << size_class << " left " << left);
                const int h = size_class_height(size_class);
                fill_buffer(0x55);
                blit_sprite(size_class, set_blood_egg, left, 10, h, h);
                expect_only_sprite(set_blood_egg, size_class, left, 10 + h, h);
            }
    });
}

// MEND: a sprite reaching past either end of the 352-pixel buffer row, or
// above the top row, is cut off there: nothing is written into the next
// row or outside the buffer.
TEST(CgaDrawing, BlitIsClippedToTheBuffer) {
    struct Case {
        int left, row, rise;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{-20, 10, 32}, Case{-3, 10, 32}, Case{-31, 0, 32}, Case{-32, 5, 32}, Case{330, 10, 32},
                             Case{349, 63, 80}, Case{352, 10, 32}, Case{-5000, 10, 32}, Case{5000, 10, 32},
                             Case{100, 63, 90}, Case{100, 63, 300}}) {
            SCOPED_TRACE(testing::Message() << c.left << " " << c.row << " " << c.rise);
            fill_buffer(0x55);
            const CgaRenderState before = cga_render;
            blit_sprite(0, set_obelisk_top, c.left, c.row, c.rise, 32);
            expect_only_sprite(set_obelisk_top, 0, c.left, c.row + c.rise, 32);
            EXPECT_EQ(cga_render.sky_pattern_even, before.sky_pattern_even);
            EXPECT_EQ(cga_render.sky_pattern_odd, before.sky_pattern_odd);
            EXPECT_EQ(std::memcmp(cga_render.pointer_background, before.pointer_background, 21), 0);
        }
    });
}

// A trunk strip blackens its columns in the ground row and the rows above,
// cut off at the buffer's edges and its top row.
TEST(CgaDrawing, TrunkStripBlackensItsColumns) {
    struct Case {
        int width, left, row, height;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{6, 100, 5, 3}, Case{6, 101, 5, 3}, Case{5, 102, 5, 3}, Case{4, 103, 0, 1},
                             Case{1, 0, 5, 3}, Case{3, -2, 5, 3}, Case{4, 350, 5, 3}, Case{2, -400, 5, 3},
                             Case{6, 200, 63, 100}, Case{6, 200, 10, 0}}) {
            SCOPED_TRACE(testing::Message() << c.width << " at " << c.left << ", row " << c.row << " up " << c.height);
            fill_buffer(0xFF);
            draw_trunk_strip(c.width, c.left, c.row, c.height);
            for (int y = 0; y < view_buffer_rows; ++y)
                for (int x = 0; x < buffer_columns; ++x) {
                    const bool strip = y >= c.row && y < c.row + c.height && x >= c.left && x < c.left + c.width;
                    ASSERT_EQ(buffer_pixel(x, y), strip ? 0 : 3) << x << "," << y;
                }
            EXPECT_EQ(cga_render.sky_pattern_even, 0xDDDD);
        }
    });
}

// The copy: buffer rows 142 down to 0, 256 pixels from byte 12, onto
// screen rows 39..181 from column 32, nothing else; once the retrace has
// begun, with the pointer's hand-over cleared.
TEST(CgaDrawing, ShowFrameCopiesTheViewInTheRetrace) {
    static pc::Nanos retrace_began;
    with_view([](pc::Machine& m) {
        for (int i = 0; i < int(sizeof cga_render.view_buffer); ++i) cga_render.view_buffer[i] = uint8_t(i * 7 + i / 88);
        std::memset(cga_screen(), 0xAA, cga_screen_bytes);
        render.pointer_drawn = 1;
        retrace_began = -1;
        show_frame();
        EXPECT_EQ(m.now(), retrace_began);
        EXPECT_EQ(render.pointer_drawn, 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool view = y >= 39 && y <= 181 && x >= 32 && x < 288;
                ASSERT_EQ(screen_pixel(x, y), view ? buffer_pixel(x + 16, 181 - y) : 2) << x << "," << y;
            }
    }, "wait 60\n", pc::Speed::fast, [](pc::Machine& m) { retrace_began = m.now(); });
}

// The killed screen's obelisk over columns 128..159: set 30 on rows
// 71..102, set 29 on 39..70 and set 28 on 8..38 (its top row left out);
// the rest of the screen as it was.
TEST(CgaDrawing, ObeliskPictureStacksItsThreeSets) {
    with_view([](pc::Machine&) {
        std::memset(cga_screen(), 0x55, cga_screen_bytes);
        draw_obelisk_picture();
        struct Part {
            int set, first_row, sprite_row;
        };
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                int want = 1;
                for (const Part p : {Part{30, 71, 0}, Part{29, 39, 0}, Part{28, 8, 1}}) {
                    const int sy = y - p.first_row + p.sprite_row;
                    if (x >= 128 && x < 160 && y >= p.first_row && sy < 32) want = over_colour_1(p.set, 0, x - 128, sy);
                }
                ASSERT_EQ(screen_pixel(x, y), want) << x << "," << y;
            }
    });
}

}  // namespace
