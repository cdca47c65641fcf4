/*
 * Finds the mouse driver on INT 33h, sets it up and passes on the game's later requests. When none
 * answers, set-up clears mouse_in_use, and the other calls then do nothing, so it has to run
 * before them.
 */
#include "platform/mouse.h"

#include "flow/text.h"
#include "pc/vectors.h"
#include "platform/platform_state.h"
#include "platform/timer.h"
#include "render/screen_geometry.h"

namespace {

constexpr TextRecord no_driver_text{10, 14, "MOUSE DRIVER NOT FOUND"};
constexpr TextRecord substituted_text{10, 16, "KEYBOARD CONTROL SUBSTITUTED"};
// Where start-up puts the driver's pointer (each game then puts it at its
// own start).
constexpr uint16_t driver_start_x = 100, driver_start_y = 160;

void mouse_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    pc::interrupt(0x33, r);
}

bool driver_present() {
    pc::FarPtr driver = pc::get_vector(0x33);
    if (driver == pc::FarPtr{}) return false;
    // Such a stub would return with every register unchanged.
    if (pc::memory()[driver.linear()] == 0xCF) return false;  // a bare IRET
    pc::Regs reset;
    reset.ax = 0;
    pc::interrupt(0x33, reset);
    // A working driver answers the reset with a nonzero AX.
    return reset.ax != 0;
}

}  // namespace

void init_mouse() {
    if (driver_present()) {
        mouse_call(4, driver_start_x, driver_start_y);
        mouse_call(7, pointer_min_x, pointer_max_x);
        mouse_call(8, pointer_min_y, pointer_max_y);
        // Mickeys per 8 pixels, across and down; the usual values are 8 and 16.
        mouse_call(0x0F, 16, 32);  // half the usual speed
        return;
    }
    platform.mouse_in_use = 0;
    with_overlay([] {
        print_text(no_driver_text.bytes);
        print_text(substituted_text.bytes);
    });
    // About 8.3 seconds at 59.9 frames a second.
    wait_frames(500);
}

void set_mouse_position(int16_t x, int16_t y) {
    if (platform.mouse_in_use == 1) mouse_call(4, uint16_t(x), uint16_t(y));
}

int16_t read_mouse_motion() {
    if (platform.mouse_in_use != 1) return 0;
    pc::Regs r;
    r.ax = 0x0B;
    pc::interrupt(0x33, r);
    // CX is signed: 0xFFFF means one mickey to the left.
    return int16_t(r.cx);
}

void release_mouse() {
    if (platform.mouse_in_use == 1) mouse_call(0);
}
