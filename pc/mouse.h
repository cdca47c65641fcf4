// Mouse driver INT 33h: functions 0, 3, 4, 5, 7, 8, 0Bh and 0Fh, fed by the
// host's motion (mickeys) and buttons.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc {

class Mouse {
public:
    // No motion, no buttons, driver state as after 0000h, not yet active.
    void reset_hardware();
    void int33(Regs& r);

    // Host side.
    void move(int dx_mickeys, int dy_mickeys);
    void button(int which, bool down);  // 0 left, 1 right

    int x() const { return x_; }
    int y() const { return y_; }
    // The program has reset the driver (function 0): it uses the mouse, and
    // a host may capture the pointer for it.
    bool active() const { return active_; }

private:
    void reset_driver();
    bool active_ = false;
    int x_ = 0, y_ = 0;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
    int ratio_x_ = 8, ratio_y_ = 16;
    // Motion not yet turned into pixels, in eighths of a mickey (below
    // one ratio's worth, signed).
    int rem_x_ = 0, rem_y_ = 0;
    int16_t motion_x_ = 0, motion_y_ = 0;
    uint8_t buttons_ = 0;
    uint16_t presses_[3] = {};
    int press_x_[3] = {}, press_y_[3] = {};
};

}  // namespace pc
