/*
 * Turns key presses, releases and passing time into scan code bytes in one queue, and hands them
 * over one at a time. press() and release() queue bytes and set or clear the single repeat
 * deadline, and advance() queues the repeats that are due. A byte moved out by present() blocks
 * the next until acknowledge().
 */
#include "pc/keyboard.h"

#include <algorithm>

namespace pc {

void Keyboard::reset() {
    queue_.clear();
    held_.reset();
    data_ = 0;
    full_ = false;
    read_ = false;
    repeating_ = false;
    repeat_key_ = {};
    next_repeat_ = kNever;
    delay_ = kRepeatDelay;
    period_ = kRepeatPeriod;
}

void Keyboard::set_typematic(Nanos delay, Nanos period) {
    delay_ = delay;
    period_ = std::max(period, kFastestPeriod);
}

void Keyboard::send(ScanCode key, bool make) {
    if (key.extended) queue_.push_back(0xE0);
    queue_.push_back(uint8_t((key.code & 0x7F) | (make ? 0 : 0x80)));
}

void Keyboard::press(ScanCode key, Nanos now) {
    if (held_[index(key)]) return;
    held_[index(key)] = true;
    send(key, true);
    repeating_ = true;
    repeat_key_ = key;
    next_repeat_ = now + delay_;
}

void Keyboard::release(ScanCode key, Nanos /*now*/) {
    if (!held_[index(key)]) return;
    held_[index(key)] = false;
    send(key, false);
    if (repeating_ && repeat_key_ == key) {
        repeating_ = false;
        next_repeat_ = kNever;
    }
}

void Keyboard::advance(Nanos now) {
    while (next_repeat_ <= now) {
        send(repeat_key_, true);
        // Counts from the old deadline, not from now, so a late call catches up without drift. The
        // loop ends because period_ is never zero.
        next_repeat_ += period_;
    }
}

bool Keyboard::present() {
    if (full_ || queue_.empty()) return false;
    data_ = queue_.front();
    queue_.pop_front();
    full_ = true;
    read_ = false;
    return true;
}

uint8_t Keyboard::port60() {
    if (full_) read_ = true;
    return data_;
}

void Keyboard::acknowledge() {
    full_ = false;
    read_ = false;
}

}  // namespace pc
