// 8253 timer on ports 0x40..0x43. Channel 0 drives IRQ 0, channel 2 the
// speaker. Only what a PC program sees is kept: each channel's divisor and
// mode, and when channel 0's output next rises.
#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace pc {

class Pit {
public:
    void reset(Nanos now);  // BIOS state: channels 0 and 2 mode 3, divisor 65536
    void write(uint16_t port, uint8_t value, Nanos now);
    uint8_t read(uint16_t port, Nanos now);

    // Channel 0: time of its next rising edge (IRQ 0), and stepping past it.
    Nanos next_irq0() const { return next_edge_; }
    void take_irq0();
    uint32_t divisor(int channel) const;  // 1..65536
    int mode(int channel) const;          // 0..5 (6 and 7 read as 2 and 3)
    // Counts loads of channel 2's divisor, for the speaker.
    uint32_t generation() const { return generation_; }

private:
    struct Channel {
        uint32_t divisor = 65536;
        int mode = 3;
        int access = 3;
        bool bcd = false;
        bool low_next = true;
        uint8_t low = 0;
        bool latched = false;
        uint16_t latch = 0;
        bool read_low_next = true;
        Nanos loaded = 0;
    };
    void load(int ch, uint32_t count, Nanos now);
    void schedule_edge();
    uint16_t count_now(const Channel& c, Nanos now) const;
    Channel ch_[3];
    Nanos epoch_ = 0;      // channel 0 began counting its divisor here
    uint64_t edges_ = 0;   // edges of channel 0 taken since epoch_
    Nanos next_edge_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace pc
