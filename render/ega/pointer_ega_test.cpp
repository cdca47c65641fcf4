// The EGA pointer: where the cross goes on the page on screen and which
// of its eight shifted shapes, the background it saves and puts back plane
// by plane, the main line's registers written back after it, and a pointer
// moved by the timer tick while frames are drawn on the other page.
#include "render/pointer.h"

#include <cstdlib>

#include "platform/platform_state.h"
#include "platform/timer.h"
#include "render/ega/ega_test_support.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

using namespace ega_test;

// Whether the host raises the timer's interrupt at its polls.
bool ticking = false;

// Whether pixel (x, y) belongs to the cross centred on (cx, cy): arms
// three pixels long, the centre left out.
bool on_cross(int x, int y, int cx, int cy) {
    const int dx = x - cx, dy = y - cy;
    return (dx == 0) != (dy == 0) && std::abs(dx) <= 3 && std::abs(dy) <= 3;
}

// The page shows the test pixels but for the cross at (cx, cy) in colour 15.
void expect_cross_at(pc::Machine& m, uint16_t page, int cx, int cy) {
    for (int y = 0; y < ega_rows; ++y)
        for (int x = 0; x < page_width; ++x)
            ASSERT_EQ(page_pixel(m, page, x, y), on_cross(x, y, cx, cy) ? 15 : test_colour(x, y))
                << "page " << page << " at " << x << "," << y;
}

void expect_untouched(pc::Machine& m, uint16_t page) { expect_cross_at(m, page, -100, -100); }

void show_page(uint16_t page) {
    ega_display.page_zero_shown = page == 0 ? 1 : 0;
    ega_display.draw_page_offset = page == 0 ? ega_page_one : 0;
}

// The registers the shadows name, read back from the adapter.
RegisterShadows registers_now(pc::Machine& m) {
    auto gc = [&](uint8_t index) {
        m.ega().port_write(0x3CE, index);
        return m.ega().port_read(0x3CF);
    };
    RegisterShadows r;
    r.mode = gc(gc_mode);
    r.bit_mask = gc(gc_bit_mask);
    r.function = gc(gc_function);
    r.set_reset_enable = gc(gc_set_reset_enable);
    r.set_reset = gc(gc_set_reset);
    m.ega().port_write(0x3C4, seq_map_mask);
    r.map_mask = m.ega().port_read(0x3C5);
    return r;
}

void expect_registers(pc::Machine& m, const RegisterShadows& want) {
    const RegisterShadows r = registers_now(m);
    EXPECT_EQ(r.mode, want.mode);
    EXPECT_EQ(r.bit_mask, want.bit_mask);
    EXPECT_EQ(r.function, want.function);
    EXPECT_EQ(r.set_reset_enable, want.set_reset_enable);
    EXPECT_EQ(r.set_reset, want.set_reset);
    EXPECT_EQ(r.map_mask, want.map_mask);
}

// The cross at the ends of the pointer's range and between, on whichever
// page is shown, with the display offset of the byte holding its top-left
// pixel (worked by hand: 40 a row, 8 pixels a byte, page 1 from 8000);
// the other page is left alone.
TEST(EgaPointer, CrossLandsOnThePageOnScreen) {
    struct Case {
        int16_t x, y;
        uint16_t page;
        uint16_t offset;
    };
    with_view([](pc::Machine& m) {
        for (const Case c : {Case{35, 132, 0, 5164}, Case{284, 178, 0, 7035}, Case{160, 160, 8000, 14299},
                             Case{42, 140, 8000, 13484}, Case{43, 150, 0, 5885}, Case{281, 133, 8000, 13234}}) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " on page " << c.page);
            for (uint16_t page : pages) paint_test_page(m, page);
            show_page(c.page);
            platform.pointer_x = c.x;
            platform.pointer_y = c.y;
            draw_pointer();
            EXPECT_EQ(ega_display.pointer_offset, c.offset);
            expect_cross_at(m, c.page, c.x, c.y);
            expect_untouched(m, c.page == 0 ? ega_page_one : 0);
        }
    });
}

// The tick moves the pointer only while pointer_drawn is 1: then the old
// place gets its background back, in every plane, and the cross is drawn
// at the new one. Each time the registers hold the main line's values
// again afterwards.
TEST(EgaPointer, MoveRestoresTheBackgroundAndTheMainLinesRegisters) {
    with_view([](pc::Machine& m) {
        for (uint16_t page : pages) paint_test_page(m, page);
        show_page(ega_page_one);
        // What a drawing of the main line might have left programmed.
        set_map_mask(0x06);
        set_mode_register(2);
        set_bit_mask(0x3C);
        set_function(0x10);
        set_set_reset_enable(0x05);
        set_set_reset(0x09);
        const RegisterShadows main_line = ega_display.register_shadows;

        platform.pointer_x = 100;
        platform.pointer_y = 140;
        draw_pointer();
        expect_registers(m, main_line);
        platform.pointer_x = 103;
        platform.pointer_y = 141;
        render.pointer_drawn = 0;
        move_pointer();
        expect_cross_at(m, ega_page_one, 100, 140);
        render.pointer_drawn = 1;
        move_pointer();
        expect_cross_at(m, ega_page_one, 103, 141);
        expect_registers(m, main_line);
        platform.pointer_x = 284;
        platform.pointer_y = 178;
        move_pointer();
        expect_cross_at(m, ega_page_one, 284, 178);
        expect_untouched(m, 0);
        expect_registers(m, main_line);
    });
}

// Ticks come in the middle of drawing (here at every poll of a real-time
// host, a few thousand safe points apart) and move the pointer, which
// runs back and forth against its limits, while the view turns. Every
// frame shown is the frame drawn without a pointer and without ticks, with
// the cross at the pointer's place and nothing of where it has been: the
// tick drew only on the page on screen and left the main line's registers
// as they were.
TEST(EgaPointer, FramesDrawnUnderTheTickAreWhole) {
    with_view(
        [](pc::Machine& m) {
            enter_world(101);
            clear_whole_screen();
            // The frames without pointer and without ticks, one per heading.
            platform.pointer_mode = 0;
            const int16_t start = play.view_heading;
            std::vector<pc::Picture> reference;
            for (int frame = 0; frame < 12; ++frame) {
                play.view_heading = int16_t((start + 29 * frame) % 360);
                render_view();
                reference.push_back(page_picture(m, shown_page()));
            }
            play.view_heading = start;
            render_view();
            // Now with ticks between any two safe points of a frame.
            ticking = true;
            platform.pointer_mode = 1;
            platform.pointer_x = 160;
            platform.pointer_y = 150;
            const int16_t steps[][2] = {{9, 5}, {-7, 3}, {-11, -6}, {4, -9}, {13, 1}, {-5, 7}};
            int frames_checked = 0;
            for (int round = 0; round < 6; ++round)
                for (int frame = 0; frame < 12; ++frame) {
                    platform.key_delta_x = steps[round][0];
                    platform.key_delta_y = steps[round][1];
                    play.view_heading = int16_t((start + 29 * frame) % 360);
                    render_view();
                    const int px = platform.pointer_x, py = platform.pointer_y;
                    ASSERT_TRUE(px >= 35 && px <= 284 && py >= 132 && py <= 178) << px << "," << py;
                    const pc::Picture shown = page_picture(m, shown_page());

                    const uint32_t white = pc::Ega::rgb_of(m.ega().palette(15));
                    for (int y = 0; y < ega_rows; ++y)
                        for (int x = 0; x < page_width; ++x) {
                            const uint32_t want = on_cross(x, y, px, py) ? white : reference[frame][y * page_width + x];
                            ASSERT_EQ(shown[y * page_width + x], want) << "frame " << frame << " at " << x << "," << y;
                        }
                    ++frames_checked;
                }
            ticking = false;
            EXPECT_EQ(frames_checked, 72);
            // The ticks did move the pointer.
            EXPECT_GT(platform.clock_ticks + 50 * platform.clock_seconds, 72);
        },
        "wait 3600\n", pc::Speed::fast, {},
        [](pc::Machine& m) {
            if (ticking) m.pic().raise(0);
        });
}

}  // namespace
