#include "pc/pit.h"

namespace pc {

namespace {

// Input clocks elapsed by `t`, rounded down.
uint64_t nanos_to_ticks(Nanos t) {
    return t / kSecond * kPitHz + t % kSecond * kPitHz / kSecond;
}

uint32_t from_bcd(uint32_t v) {
    return (v >> 12 & 15) * 1000 + (v >> 8 & 15) * 100 + (v >> 4 & 15) * 10 + (v & 15);
}

}  // namespace

void Pit::reset(Nanos now) {
    *this = Pit{};
    load(0, 0, now);
    load(2, 0, now);
    generation_ = 0;
}

uint32_t Pit::divisor(int channel) const {
    return ch_[channel].divisor;
}

int Pit::mode(int channel) const {
    return ch_[channel].mode;
}

void Pit::load(int ch, uint32_t count, Nanos now) {
    Channel& c = ch_[ch];
    if (c.bcd) count = from_bcd(count);
    c.divisor = count ? count : c.bcd ? 10000 : 65536;
    c.loaded = now;
    if (ch == 0) {
        epoch_ = now;
        edges_ = 0;
        schedule_edge();
    } else if (ch == 2) {
        ++generation_;
    }
}

// Modes 2 and 3 rise once every divisor clocks; modes 0 and 4 once, at the
// terminal count; modes 1 and 5 wait for a gate edge that channel 0's
// gate (tied high on the PC) never gives.
void Pit::schedule_edge() {
    const Channel& c = ch_[0];
    const bool periodic = c.mode == 2 || c.mode == 3;
    const bool once = (c.mode == 0 || c.mode == 4) && edges_ == 0;
    if (periodic || once) {
        next_edge_ = epoch_ + pit_ticks_to_nanos((edges_ + 1) * c.divisor);
    } else {
        next_edge_ = kNever;
    }
}

void Pit::take_irq0() {
    ++edges_;
    schedule_edge();
}

void Pit::write(uint16_t port, uint8_t value, Nanos now) {
    const int n = port & 3;
    if (n == 3) {
        const int ch = value >> 6;
        if (ch == 3) return;  // the 8254's read-back command
        Channel& c = ch_[ch];
        const int access = (value >> 4) & 3;
        if (access == 0) {
            if (!c.latched) {
                c.latch = count_now(c, now);
                c.latched = true;
            }
            return;
        }
        c.access = access;
        c.mode = (value >> 1) & 7;
        if (c.mode >= 6) c.mode -= 4;  // M2 does not count when M1 is set
        c.bcd = value & 1;
        c.low_next = true;
        c.read_low_next = true;
        c.latched = false;
        // The counter waits for its new count.
        if (ch == 0) next_edge_ = kNever;
        return;
    }
    if (n == 1) return;  // memory refresh: left alone
    Channel& c = ch_[n];
    switch (c.access) {
        case 1: load(n, value, now); break;
        case 2: load(n, uint32_t(value) << 8, now); break;
        default:
            if (c.low_next) {
                c.low = value;
                c.low_next = false;
            } else {
                c.low_next = true;
                load(n, c.low | uint32_t(value) << 8, now);
            }
    }
}

// The counter's value at `now`: modes 2 and 3 count down from the divisor,
// mode 3 by two in each half of its square wave.
uint16_t Pit::count_now(const Channel& c, Nanos now) const {
    const uint64_t n = c.divisor;
    const uint64_t elapsed = nanos_to_ticks(now) - nanos_to_ticks(c.loaded);
    uint64_t count;
    if (c.mode == 3) {
        const uint64_t half = (n + 1) / 2;
        count = n - 2 * ((elapsed % n) % half);
    } else if (c.mode == 2) {
        count = n - elapsed % n;
    } else {
        count = n - elapsed % 65536;
    }
    return uint16_t(count);
}

uint8_t Pit::read(uint16_t port, Nanos now) {
    const int n = port & 3;
    if (n == 3) return 0xFF;  // the control register cannot be read
    Channel& c = ch_[n];
    const uint16_t v = c.latched ? c.latch : count_now(c, now);
    uint8_t byte;
    switch (c.access) {
        case 1: byte = v & 0xFF; c.latched = false; break;
        case 2: byte = v >> 8; c.latched = false; break;
        default:
            byte = c.read_low_next ? v & 0xFF : v >> 8;
            if (!c.read_low_next) c.latched = false;
            c.read_low_next = !c.read_low_next;
    }
    return byte;
}

}  // namespace pc
