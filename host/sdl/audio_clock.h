// Ties the sound card's sample clock to the machine's monotonic clock.
//
// The speaker's changes reach the audio thread stamped with the monotonic
// time at which they happened. Each callback says when it ran and the
// synth time of the first sample it renders; the clock keeps the average
// difference of the two, so that a change stamped `t` is rendered by the
// callback that runs at about t + delay. That average follows the card's
// drift slowly (callbacks come in bursts, and a change of pitch must not
// move with them), and is set afresh only when the two clocks jump apart
// (the sound device stalled, the machine was suspended).
#pragma once

#include <cstdint>

namespace host {

class AudioClock {
public:
    // How far behind the monotonic clock sound is rendered: room for a
    // change to reach the audio thread before the callback that plays it.
    explicit AudioClock(int64_t delay) : delay_(delay) {}

    // A callback at monotonic time `now` is about to render from synth time
    // `synth_time`.
    void callback(int64_t now, int64_t synth_time);
    // The synth time at which a change at monotonic time `t` sounds (before
    // the first callback: at once).
    int64_t synth_time_of(int64_t t) const { return t + delay_ - offset_; }

    // Callbacks further than this off the average mean the clocks jumped.
    static constexpr int64_t kJump = 50'000'000;
    // Each callback moves the average this fraction of the way.
    static constexpr int64_t kSlew = 32;

private:
    int64_t delay_;
    int64_t offset_ = 0;  // monotonic time - synth time, on average
    bool synced_ = false;
};

}  // namespace host
