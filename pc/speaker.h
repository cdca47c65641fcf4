// The PC speaker: port 0x61 bits 0 (channel 2 gate) and 1 (data enable)
// with PIT channel 2's divisor. Every change of what it sounds is recorded
// with its time, for the hosts to turn into sound.
#pragma once

#include <cstddef>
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
    // Changes kept for a host that does not take them: past this many the
    // older half is dropped. Each change holds the whole state, so what
    // sounds from the first kept change on stays right; only older history
    // goes. The game makes about a hundred changes a second at most, and
    // the hosts take them every frame.
    static constexpr size_t kMaxChanges = 4096;

    void reset();
    void update(Nanos now, uint8_t port61, uint32_t divisor);
    bool on() const { return on_; }
    double frequency() const;
    // Hands over the changes recorded since the last call (at most
    // kMaxChanges, the latest ones).
    std::vector<SpeakerChange> take_changes();
    const std::vector<SpeakerChange>& pending() const { return changes_; }

private:
    bool on_ = false;
    uint32_t divisor_ = 0;
    std::vector<SpeakerChange> changes_;
};

}  // namespace pc
