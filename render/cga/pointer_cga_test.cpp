// The CGA pointer: where the cross goes and which of its four shifted
// shapes, the background it saves and puts back, and a pointer moved by
// the timer tick over a view that changes under it.
#include "render/pointer.h"

#include <cstring>

#include "platform/platform_state.h"
#include "platform/timer.h"
#include "render/cga/cga_screen.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

// Whether screen pixel (x, y) belongs to the cross centred on (cx, cy):
// arms three pixels long, the centre left out.
bool on_cross(int x, int y, int cx, int cy) {
    const int dx = x - cx, dy = y - cy;
    return (dx == 0) != (dy == 0) && std::abs(dx) <= 3 && std::abs(dy) <= 3;
}

// A screen of known pixels: every pixel's value follows from its place.
int test_pixel(int x, int y) { return 1 + (x * 3 + y) % 3; }

void paint_test_screen() {
    std::memset(cga_screen(), 0, cga_screen_bytes);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            cga_screen()[cga_offset(y, x / 4)] |= uint8_t(test_pixel(x, y) << (6 - 2 * (x % 4)));
}

// The screen shows the test pixels but for the cross at (cx, cy), in colour 0.
void expect_cross_at(int cx, int cy) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(screen_pixel(x, y), on_cross(x, y, cx, cy) ? 0 : test_pixel(x, y)) << x << "," << y;
}

// The cross at the ends of the pointer's range, with the screen offset of
// its top-left pixel and the version of the shape (its pixel in the byte).
TEST(CgaPointer, CrossLandsOnItsPixels) {
    struct Case {
        int16_t x, y;
        uint16_t offset;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{35, 132, 0x2000 + 64 * 80 + 8}, Case{284, 178, 0x2000 + 87 * 80 + 70},
                             Case{160, 160, 0x2000 + 78 * 80 + 39}, Case{102, 141, 69 * 80 + 24}, Case{101, 150, 0x2000 + 73 * 80 + 24}}) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
            paint_test_screen();
            platform.pointer_x = c.x;
            platform.pointer_y = c.y;
            draw_pointer();
            EXPECT_EQ(cga_render.pointer_offset, c.offset);
            expect_cross_at(c.x, c.y);
        }
    });
}

// The tick moves the pointer only while pointer_drawn is 1: then the old
// place gets its background back and the cross is drawn at the new one.
TEST(CgaPointer, MoveRestoresTheBackgroundOnlyWhenDrawn) {
    with_view([](pc::Machine&) {
        paint_test_screen();
        platform.pointer_x = 100;
        platform.pointer_y = 140;
        draw_pointer();
        platform.pointer_x = 103;
        platform.pointer_y = 141;
        render.pointer_drawn = 0;
        move_pointer();
        expect_cross_at(100, 140);
        render.pointer_drawn = 1;
        move_pointer();
        expect_cross_at(103, 141);
        platform.pointer_x = 284;
        platform.pointer_y = 178;
        move_pointer();
        expect_cross_at(284, 178);
    });
}

// The pointer runs back and forth against its limits, moved by the tick
// from the keyboard's steps, while the view turns under it frame after
// frame: it never leaves x 35..284, y 132..178, and the screen always
// shows the last frame with the cross at the pointer's place, nothing of
// where it has been.
TEST(CgaPointer, LeavesNoTraceOverAChangingView) {
    with_view([](pc::Machine&) {
        enter_world(101);
        platform.pointer_mode = 1;
        platform.pointer_x = 160;
        platform.pointer_y = 150;
        const int16_t steps[][2] = {{9, 5}, {-7, 3}, {-11, -6}, {4, -9}, {13, 1}};
        int checks = 0;
        for (int frame = 0; frame < 150; ++frame) {
            platform.key_delta_x = steps[frame / 30][0];
            platform.key_delta_y = steps[frame / 30][1];
            play.view_heading = int16_t((play.view_heading + 7) % 360);
            render_view();
            // Ticks come in the frames' retrace waits and in these.
            if (frame % 3 == 0) wait_frames(2);
            const int px = platform.pointer_x, py = platform.pointer_y;
            ASSERT_TRUE(px >= 35 && px <= 284 && py >= 132 && py <= 178) << px << "," << py;
            for (int y = 39; y <= 181; ++y)
                for (int x = 32; x < 288; ++x) {
                    const int want = on_cross(x, y, px, py) ? 0 : buffer_pixel(x + 16, 181 - y);
                    ASSERT_EQ(screen_pixel(x, y), want) << "frame " << frame << " at " << x << "," << y;
                }
            ++checks;
        }
        EXPECT_EQ(checks, 150);
    });
}

}  // namespace
