// The PC speaker: port 0x61 bits 0 (channel 2 gate) and 1 (data enable)
// with PIT channel 2's divisor. Every change of what it sounds is recorded
// with its time, for the hosts to turn into sound.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/clock.h"

namespace pc {

struct SpeakerChange {
    Nanos time = 0;
    bool on = false;         // a tone sounds (both bits set)
    uint32_t divisor = 0;    // its pitch: 1193182 / divisor Hz
};

class Speaker {
public:
    void reset();
    void update(Nanos now, uint8_t port61, uint32_t divisor);
    bool on() const { return on_; }
    double frequency() const;
    // Hands over the changes recorded since the last call.
    std::vector<SpeakerChange> take_changes();
    const std::vector<SpeakerChange>& pending() const { return changes_; }

private:
    bool on_ = false;
    uint32_t divisor_ = 0;
    std::vector<SpeakerChange> changes_;
};

}  // namespace pc
