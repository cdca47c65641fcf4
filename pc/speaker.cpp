/*
 * Turns port 0x61 and channel 2's divisor into a list of timed changes, adding an entry only when
 * the tone state or divisor differs.
 */
#include "pc/speaker.h"

#include "pc/clock.h"

namespace pc {

void Speaker::reset() {
    on_ = false;
    divisor_ = 0;
    changes_.clear();
}

void Speaker::update(Nanos now, uint8_t port61, uint32_t divisor) {
    const bool on = (port61 & 3) == 3;
    if (on == on_ && divisor == divisor_) return;
    on_ = on;
    divisor_ = divisor;
    // At 4096 entries the oldest 2048 go, so 2049 remain after the push.
    if (changes_.size() == kMaxChanges) changes_.erase(changes_.begin(), changes_.begin() + kMaxChanges / 2);
    changes_.push_back({now, on, divisor});
}

double Speaker::frequency() const {
    if (!on_ || divisor_ == 0) return 0.0;
    return double(kPitHz) / divisor_;
}

std::vector<SpeakerChange> Speaker::take_changes() {
    std::vector<SpeakerChange> out;
    out.swap(changes_);
    return out;
}

}  // namespace pc
