// The EGA build's drawing operations on the display pages: the sky and the
// spans through set/reset, the sprite blit at every pixel offset and size
// class and past the page's edges, trunk strips, the sky flash, the side
// borders, the page flip and the killed screen's obelisk.
#include "render/drawing.h"

#include <cstring>
#include <vector>

#include "platform/timer.h"
#include "render/ega/ega_test_support.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

using namespace ega_test;




void draw_on(uint16_t page) {
    ega_display.draw_page_offset = page;
    ega_display.page_zero_shown = page == 0 ? 0 : 1;
}

// Every pixel of the page is the test colour but where `changed` says
// otherwise (returning the colour wanted there, or -1).
template <class F>
void expect_page(pc::Machine& m, uint16_t page, F changed) {
    for (int y = 0; y < ega_rows; ++y)
        for (int x = 0; x < page_width; ++x) {
            const int want = changed(x, y);
            ASSERT_EQ(page_pixel(m, page, x, y), want >= 0 ? want : test_colour(x, y)) << "page " << page << " at " << x << "," << y;
        }
}

void expect_test_page(pc::Machine& m, uint16_t page) {
    expect_page(m, page, [](int, int) { return -1; });
}

// Both pages and what lies after them: the test pixels on the pages, and
// a copy of the images that start-up put beyond them.
struct Pages {
    std::vector<uint8_t> images[4];
    explicit Pages(pc::Machine& m) {
        for (uint16_t page : pages) paint_test_page(m, page);
        for (int p = 0; p < 4; ++p)
            for (int i = 2 * ega_page_bytes; i < 65536; ++i) images[p].push_back(m.ega().plane(p, uint16_t(i)));
    }
    bool images_kept(pc::Machine& m) const {
        for (int p = 0; p < 4; ++p)
            for (int i = 2 * ega_page_bytes; i < 65536; ++i)
                if (m.ega().plane(p, uint16_t(i)) != images[p][i - 2 * ega_page_bytes]) return false;
        return true;
    }
};

// The sky: one colour over rows 39..117 of the 256 view columns, the normal
// sky or the death flash's; nothing else changes. The sky flash's count
// runs down by one a frame.
TEST(EgaDrawing, SkyIsOneColourOverTheView) {
    with_view([](pc::Machine& m) {
        struct Case {
            uint16_t sky, flash;
            bool death;
            int colour;
        };
        for (const Case c : {Case{9, 6, false, 9}, Case{12, 6, false, 12}, Case{0, 14, true, 14}, Case{15, 2, true, 2}}) {
            SCOPED_TRACE(testing::Message() << "sky " << c.sky << " death " << c.death);
            Pages before(m);
            draw_on(ega_page_one);
            ega_display.sky_colour = c.sky;
            render.flash_colour = c.flash;
            ega_display.flash_frames_left = 3;
            fill_sky(c.death);
            EXPECT_EQ(ega_display.flash_frames_left, 2);
            expect_page(m, ega_page_one, [&](int x, int y) { return x >= 32 && x < 288 && y >= 39 && y <= 117 ? c.colour : -1; });
            expect_test_page(m, 0);
            EXPECT_TRUE(before.images_kept(m));
        }
        ega_display.flash_frames_left = 0;
        fill_sky(false);
        EXPECT_EQ(ega_display.flash_frames_left, 0);
    });
}

// A span paints its ground row in the cell's colour (its low three bits)
// from its start column to the end of the byte holding its end column; the
// pixels before its start keep theirs, and the rows either side theirs.
TEST(EgaDrawing, SpanPaintsToTheEndOfItsLastByte) {
    struct Case {
        int p, e;
        int last;  // last column painted
        uint8_t cell;
        int colour;
    };
    with_view([](pc::Machine& m) {
        for (const Case c : {Case{0, 0, 7, 0x05, 5}, Case{0, 7, 7, 0x06, 6}, Case{3, 20, 23, 0x07, 7}, Case{7, 8, 15, 0x04, 4},
                             Case{8, 8, 15, 0xE6, 6}, Case{9, 9, 15, 0x0B, 3}, Case{100, 160, 167, 0x01, 1},
                             Case{250, 255, 255, 0xA2, 2}, Case{0, 255, 255, 0x00, 0}}) {
            SCOPED_TRACE(testing::Message() << c.p << ".." << c.e);
            Pages before(m);
            draw_on(0);
            fill_sky(false);
            paint_test_page(m, 0);
            begin_ground_row(3);  // screen row 178
            paint_span(c.p, c.e, c.cell);
            expect_page(m, 0, [&](int x, int y) { return y == 178 && x - 32 >= c.p && x - 32 <= c.last ? c.colour : -1; });
            expect_test_page(m, ega_page_one);
            // The next span of the row paints over the rest of the last byte.
            if (c.last < 255) {
                paint_span(c.e, c.e, 0x05);
                for (int j = c.e; j <= c.last; ++j) EXPECT_EQ(page_pixel(m, 0, 32 + j, 178), 5) << j;
            }
        }
    });
}

// The rows and columns each size class keeps of the 32 x 32 picture, as
// the sizes are sampled while drawing.
std::vector<int> kept(int size_class) {
    switch (size_class) {
    case 0: return {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    case 1: return {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 30, 31};
    case 2: return {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 27, 28, 29, 31};
    case 3: return {0, 1, 3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20, 21, 23, 25, 26, 28, 30, 31};
    case 4: return {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    case 5: return {0, 3, 5, 8, 11, 14, 16, 19, 22, 25, 27, 30};
    case 6: return {0, 4, 8, 12, 16, 20, 24, 28};
    default: return {0, 8, 16, 24};
    }
}

// The colour the page shows at sprite pixel (i, j) of a size class: the
// sampled picture's, or the page's own where that is transparent.
int sampled(int set, int size_class, int i, int j, int below) {
    const std::vector<int> k = kept(size_class);
    const int c = sprite_colour(set, k[i], k[j]);
    return c == ega_transparent ? below : c;
}

// Every pixel of the blit is where it belongs at each of the eight pixel
// positions in a byte and for every size class, transparent pixels show
// the page, and nothing else changes.
TEST(EgaDrawing, BlitSamplesEverySizeAtEveryPixelOffset) {
    with_view([](pc::Machine& m) {
        // A set with transparent pixels and several colours: the egg's
        // hatching pictures, the necromancer.
        for (int set : {set_blood_egg + 3, 12})
            for (int size_class = 0; size_class < 8; ++size_class)
                for (int left = 100; left < 108; ++left) {
                    SCOPED_TRACE(testing::Message() << "set " << set << " class " << size_class << " left " << left);
                    const int h = size_class_height(size_class);
                    Pages before(m);
                    draw_on(ega_page_one);
                    begin_object_pass();
                    blit_sprite(size_class, set, left, 10, h, h);  // ground row 10 is screen row 171
                    const int top = 171 - h;
                    expect_page(m, ega_page_one, [&](int x, int y) {
                        const int i = x - left, j = y - top;
                        return i >= 0 && i < h && j >= 0 && j < h ? sampled(set, size_class, i, j, test_colour(x, y)) : -1;
                    });
                    expect_test_page(m, 0);
                }
    });
}

// The necromancer's count of rows: the top rows of the class only.
TEST(EgaDrawing, BlitDrawsTheTopRowsAskedFor) {
    with_view([](pc::Machine& m) {
        Pages before(m);
        draw_on(0);
        begin_object_pass();
        blit_sprite(2, 14, 50, 20, 7, 7);  // class 2 (24 rows), 7 rows up from ground row 20 (screen row 161)
        expect_page(m, 0, [&](int x, int y) {
            const int i = x - 50, j = y - 154;
            return i >= 0 && i < 24 && j >= 0 && j < 7 ? sampled(14, 2, i, j, test_colour(x, y)) : -1;
        });
    });
}

// MEND: a sprite reaching past either side of the page, or above or below
// it, is cut off at the page's edges: nothing wraps into the rows beside
// it, the other page or the images after the pages.
TEST(EgaDrawing, BlitIsClippedToThePage) {
    struct Case {
        int left, top;
    };
    with_view([](pc::Machine& m) {
        for (const Case c : {Case{-20, 50}, Case{-3, 50}, Case{-31, 0}, Case{-32, 60}, Case{300, 60}, Case{315, 180},
                             Case{320, 60}, Case{-5000, 60}, Case{5000, 60}, Case{100, -20}, Case{100, 185},
                             Case{290, 190}, Case{-200, -300}}) {
            SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
            for (uint16_t page : pages) {
                Pages before(m);
                draw_on(page);
                begin_object_pass();
                blit_ega_sprite(page, 0, set_obelisk_top, c.left, c.top, 32);
                expect_page(m, page, [&](int x, int y) {
                    const int i = x - c.left, j = y - c.top;
                    return i >= 0 && i < 32 && j >= 0 && j < 32 ? sampled(set_obelisk_top, 0, i, j, test_colour(x, y)) : -1;
                });
                expect_test_page(m, page == 0 ? ega_page_one : 0);
                EXPECT_TRUE(before.images_kept(m));
            }
        }
    });
}

// A trunk strip blackens its columns from the ground row up, cut off at
// the page's edges.
TEST(EgaDrawing, TrunkStripBlackensItsColumns) {
    struct Case {
        int width, left, row, height;
    };
    with_view([](pc::Machine& m) {
        for (const Case c : {Case{6, 100, 5, 3}, Case{6, 101, 5, 3}, Case{5, 102, 5, 3}, Case{4, 103, 0, 1},
                             Case{3, 107, 9, 12}, Case{2, 111, 1, 40}, Case{1, 0, 5, 3}, Case{3, -2, 5, 3},
                             Case{4, 318, 5, 3}, Case{2, -400, 5, 3}, Case{6, 200, 63, 200}, Case{6, 200, 10, 0}}) {
            SCOPED_TRACE(testing::Message() << c.width << " at " << c.left << ", row " << c.row << " up " << c.height);
            Pages before(m);
            draw_on(ega_page_one);
            begin_object_pass();
            draw_trunk_strip(c.width, c.left, c.row, c.height);
            const int ground = 181 - c.row;
            expect_page(m, ega_page_one, [&](int x, int y) {
                return y <= ground && y > ground - c.height && x >= c.left && x < c.left + c.width ? 0 : -1;
            });
            expect_test_page(m, 0);
        }
    });
}

// The side borders: columns 288..319 of rows 38..180 and columns 0..31 of
// rows 39..181 become black, whatever sprites left there; nothing else.
TEST(EgaDrawing, FinishedFrameHasBlackSideBorders) {
    with_view([](pc::Machine& m) {
        for (uint16_t page : pages) {
            Pages before(m);
            draw_on(page);
            finish_frame();
            expect_page(m, page, [](int x, int y) {
                const bool right = x >= 288 && y >= 38 && y <= 180, left = x < 32 && y >= 39 && y <= 181;
                return right || left ? 0 : -1;
            });
            expect_test_page(m, page == 0 ? ega_page_one : 0);
        }
    });
}

// A sprite standing across the view's left edge leaves nothing beside the
// view once the frame is finished, and is whole inside it.
TEST(EgaDrawing, SpriteAcrossTheEdgeIsCutAtTheView) {
    with_view([](pc::Machine& m) {
        Pages before(m);
        draw_on(0);
        begin_object_pass();
        blit_sprite(0, set_obelisk_bottom, 20, 5, 32, 32);  // columns 20..51, rows 144..175
        finish_frame();
        expect_page(m, 0, [](int x, int y) {
            if (x < 32 && y >= 39 && y <= 181) return 0;
            if (x >= 288 && y >= 38 && y <= 180) return 0;
            const int i = x - 20, j = y - 144;
            return i >= 0 && i < 32 && j >= 0 && j < 32 ? sampled(set_obelisk_bottom, 0, i, j, test_colour(x, y)) : -1;
        });
    });
}

// The sky flash: while its count runs and the sky is black, the frames
// show its two pictures by turns (the first while the count is odd) at
// columns 208..223, rows 39..102, black pixels and all; five frames from a
// count of 6. A sky of another colour, or a death flash, shows none.
TEST(EgaDrawing, SkyFlashTakesTurnsInABlackSky) {
    with_view([](pc::Machine& m) {
        flat_world(terrain_land_even, 0);
        clear_whole_screen();
        // The flash pictures as start-up put them in display memory.
        auto flash_colour = [&](int picture, int x, int y) {
            const uint16_t at = uint16_t(ega_sky_flash_offset[picture] + 2 * y + x / 8);
            int colour = 0;
            for (int p = 0; p < 4; ++p) colour |= ((m.ega().plane(p, at) >> (7 - x % 8)) & 1) << p;
            return colour;
        };
        auto shows = [&](int picture) {
            for (int y = 39; y <= 117; ++y)
                for (int x = 32; x < 288; ++x) {
                    const bool in = x >= 208 && x < 224 && y <= 102;
                    const int want = in && picture >= 0 ? flash_colour(picture, x - 208, y - 39) : ega_display.sky_colour;
                    if (page_pixel(m, shown_page(), x, y) != want) return false;
                }
            return true;
        };
        ega_display.sky_colour = 0;
        ega_display.flash_frames_left = 6;
        for (int picture : {0, 1, 0, 1, 0, -1, -1}) {
            render_view();
            EXPECT_TRUE(shows(picture)) << "count " << ega_display.flash_frames_left;
        }
        ega_display.sky_colour = 12;
        ega_display.flash_frames_left = 6;
        render_view();
        EXPECT_TRUE(shows(-1));
        ega_display.sky_colour = 0;
        ega_display.flash_frames_left = 6;
        render.flash_countdown = 2;
        render.flash_colour = 14;
        render_view();
        EXPECT_EQ(page_pixel(m, shown_page(), 210, 50), 14);
        EXPECT_EQ(page_pixel(m, shown_page(), 32, 39), 14);
        EXPECT_EQ(page_pixel(m, shown_page(), 287, 117), 14);
        // The pictures hold something to see.
        int lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 16; ++x) lit += flash_colour(0, x, y) != 0;
        EXPECT_GT(lit, 0);
    });
}

// The flip: the start address of the page just drawn is written after a
// retrace has begun and is taken by the next one, at whose start the flip
// returns, with the pages swapped: after a page-1 frame page 1 is shown
// and the next frame goes to offset 0. The pointer's hand-over is cleared.
TEST(EgaDrawing, ShowFrameFlipsAtTheNextRetrace) {
    static std::vector<pc::Nanos> retraces;
    static std::vector<uint16_t> shown_starts;
    with_view(
        [](pc::Machine& m) {
            draw_on(ega_page_one);
            wait_retrace();
            render.pointer_drawn = 1;
            retraces.clear();
            shown_starts.clear();
            show_frame();
            EXPECT_EQ(render.pointer_drawn, 0);
            ASSERT_EQ(retraces.size(), 2u);
            EXPECT_EQ(m.now(), retraces[1]);
            EXPECT_EQ(shown_starts[0], 0);
            EXPECT_EQ(shown_starts[1], ega_page_one);
            EXPECT_EQ(ega_display.page_zero_shown, 0);
            EXPECT_EQ(ega_display.draw_page_offset, 0);
            show_frame();
            EXPECT_EQ(m.ega().shown_start(), 0);
            EXPECT_EQ(ega_display.page_zero_shown, 1);
            EXPECT_EQ(ega_display.draw_page_offset, ega_page_one);
        },
        "wait 60\n", pc::Speed::fast,
        [](pc::Machine& m) {
            retraces.push_back(m.now());
            shown_starts.push_back(m.ega().shown_start());
        });
}

// The killed screen's obelisk: set 28 on rows 38..69, set 29 on 70..101,
// set 30 on 102..133 from column 128 of the page drawn, over what it
// holds; then that page is shown.
TEST(EgaDrawing, ObeliskPictureStacksItsThreeSetsAndIsShown) {
    with_view([](pc::Machine& m) {
        Pages before(m);
        show_page_zero();
        draw_obelisk_picture();
        EXPECT_EQ(m.ega().shown_start(), ega_page_one);
        expect_page(m, ega_page_one, [](int x, int y) {
            if (x < 128 || x >= 160 || y < 38 || y > 133) return -1;
            const int set = y < 70 ? set_obelisk_top : y < 102 ? set_obelisk_middle : set_obelisk_bottom;
            const int c = sprite_colour(set, x - 128, (y - 38) % 32);
            return c == ega_transparent ? -1 : c;
        });
        expect_test_page(m, 0);
    });
}

}  // namespace
