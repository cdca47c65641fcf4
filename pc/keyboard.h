// The keyboard and its controller on port 0x60: scan code set 1, one byte
// per IRQ 1, and the keyboard's own typematic repeat.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>

#include "pc/clock.h"

namespace pc {

// A key by its set-1 make code; `extended` keys are sent behind 0xE0.
struct ScanCode {
    uint8_t code = 0;
    bool extended = false;
    friend bool operator==(ScanCode, ScanCode) = default;
};

class Keyboard {
public:
    static constexpr Nanos kRepeatDelay = 500'000'000;
    static constexpr Nanos kRepeatPeriod = 91'743'119;  // 10.9 a second
    // The fastest rate a keyboard can be set to, 30 a second.
    static constexpr Nanos kFastestPeriod = 33'333'333;

    void reset();
    // Typematic timing (the keyboard's power-on default is 500 ms, 10.9/s);
    // a period below kFastestPeriod is taken as that, so that a held key
    // cannot flood the controller. The next press uses it.
    void set_typematic(Nanos delay, Nanos period);
    // Make code(s); starts repeat. A key already held is not pressed again
    // (a host's own auto-repeat never reaches the PC).
    void press(ScanCode key, Nanos now);
    // Break code(s) of a held key; ends repeat if it was the repeating key.
    void release(ScanCode key, Nanos now);
    bool held(ScanCode key) const { return held_[index(key)]; }
    // Generates the repeats due by `now`.
    void advance(Nanos now);
    Nanos next_event() const { return next_repeat_; }  // next repeat, or kNever

    // Controller side. present() puts the next queued byte into port 0x60
    // and returns true when an IRQ 1 should be raised.
    bool present();
    uint8_t port60();      // reading does not consume
    void acknowledge();    // byte consumed (port 0x61 bit 7 pulse or EOI after a read)
    bool byte_waiting() const { return full_; }
    bool read_since_present() const { return read_; }
    size_t queued() const { return queue_.size(); }

private:
    static size_t index(ScanCode key) { return key.code | (key.extended ? 0x100 : 0); }
    void send(ScanCode key, bool make);
    std::deque<uint8_t> queue_;
    std::bitset<512> held_;
    uint8_t data_ = 0;
    bool full_ = false;  // data_ holds a byte not yet acknowledged
    bool read_ = false;
    bool repeating_ = false;
    ScanCode repeat_key_{};
    Nanos next_repeat_ = kNever;
    Nanos delay_ = kRepeatDelay;
    Nanos period_ = kRepeatPeriod;
};

}  // namespace pc
