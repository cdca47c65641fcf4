/*
 * Turns host motion and button changes into the position, counters and press records that a
 * program reads back through INT 33h. Each move goes two ways: raw into the 16-bit counters of
 * function 0Bh, and scaled by the ratio into a position held inside the current range. Driver
 * calls set the range, ratio and position that later moves start from. Functions 5 and 0Bh clear
 * the counts they report, so a second read sees only what came since.
 */
#include "pc/mouse.h"

#include <algorithm>
#include <utility>

namespace pc {

namespace {

// Moves `pos` by `mickeys` at `ratio` mickeys per 8 pixels. `rem` carries
// what was too little for a pixel, so slow motion adds up exactly.
int step(int pos, int mickeys, int ratio, int& rem, int lo, int hi) {
    // The 64-bit sum keeps a large host delta times 8 from overflowing. Division truncates toward
    // zero, so the remainder keeps the sign of the motion: at ratio 16, one mickey gives 8 eighths
    // and no pixel, and a second makes 16, one pixel with nothing left.
    int64_t eighths = int64_t(rem) + int64_t(mickeys) * 8;
    int64_t pixels = eighths / ratio;
    rem = int(eighths - pixels * ratio);
    return int(std::clamp<int64_t>(pos + pixels, lo, hi));
}

// A ratio of 0 would divide by zero in step(), and values from 0x8000 up are negative as 16-bit
// numbers; both leave the old ratio in force.
int valid_ratio(uint16_t v, int old) { return (v >= 1 && v <= 0x7FFF) ? v : old; }

}  // namespace

void Mouse::reset_hardware() {
    buttons_ = 0;
    active_ = false;
    reset_driver();
}

// What function 0 leaves behind; the buttons stay as the hand holds them.
void Mouse::reset_driver() {
    min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
    x_ = (max_x_ + 1) / 2;
    y_ = (max_y_ + 1) / 2;
    ratio_x_ = 8, ratio_y_ = 16;
    rem_x_ = rem_y_ = 0;
    motion_x_ = motion_y_ = 0;
    for (int b = 0; b < 3; ++b) presses_[b] = 0, press_x_[b] = press_y_[b] = 0;
}

void Mouse::move(int dx, int dy) {
    // The counters see raw motion, wrapping as 16-bit numbers.
    motion_x_ = int16_t(uint16_t(motion_x_) + uint16_t(dx));
    motion_y_ = int16_t(uint16_t(motion_y_) + uint16_t(dy));
    x_ = step(x_, dx, ratio_x_, rem_x_, min_x_, max_x_);
    y_ = step(y_, dy, ratio_y_, rem_y_, min_y_, max_y_);
}

void Mouse::button(int which, bool down) {
    if (which < 0 || which > 2) return;
    uint8_t bit = uint8_t(1 << which);
    // Only a change from up to down counts, so a repeated down while held keeps the count and
    // position of the first.
    if (down && !(buttons_ & bit)) {
        ++presses_[which];
        press_x_[which] = x_;
        press_y_[which] = y_;
    }
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

void Mouse::int33(Regs& r) {
    switch (r.ax) {
    case 0x00:
        reset_driver();
        active_ = true;
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    case 0x03:
        r.bx = buttons_;
        r.cx = uint16_t(x_);
        r.dx = uint16_t(y_);
        break;
    case 0x04:
        x_ = std::clamp<int>(int16_t(r.cx), min_x_, max_x_);
        y_ = std::clamp<int>(int16_t(r.dx), min_y_, max_y_);
        rem_x_ = rem_y_ = 0;
        break;
    case 0x05: {
        uint16_t b = r.bx;
        r.ax = buttons_;
        if (b > 2) {
            r.bx = r.cx = r.dx = 0;
            break;
        }
        r.bx = presses_[b];
        r.cx = uint16_t(press_x_[b]);
        r.dx = uint16_t(press_y_[b]);
        presses_[b] = 0;
        break;
    }
    case 0x07:
    case 0x08: {
        // Limits are signed, so 0xFFFF means -1, and they may come in either order; std::clamp
        // needs lo <= hi.
        int lo = int16_t(r.cx), hi = int16_t(r.dx);
        if (lo > hi) std::swap(lo, hi);
        if (r.ax == 0x07) {
            min_x_ = lo, max_x_ = hi;
            x_ = std::clamp(x_, lo, hi);
        } else {
            min_y_ = lo, max_y_ = hi;
            y_ = std::clamp(y_, lo, hi);
        }
        break;
    }
    case 0x0B:
        r.cx = uint16_t(motion_x_);
        r.dx = uint16_t(motion_y_);
        motion_x_ = motion_y_ = 0;
        break;
    case 0x0F:
        ratio_x_ = valid_ratio(r.cx, ratio_x_);
        ratio_y_ = valid_ratio(r.dx, ratio_y_);
        rem_x_ = rem_y_ = 0;
        break;
    default: break;  // functions the driver lacks change nothing
    }
}

}  // namespace pc
