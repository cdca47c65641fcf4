// Ties the sound card's sample clock to the machine's monotonic clock.
//
// The speaker's changes reach the audio thread stamped with the monotonic
// time at which they happened. Each callback says when it ran and the
// synth time of the first sample it renders; the clock follows the
// difference of the two, smoothed, and the rate at which it moves (the
// card's clock runs a little fast or slow, or a driver paces its buffers
// by whole milliseconds), so that a change stamped `t` is rendered by the
// callback that runs at about t + delay. The smoothing keeps pitch changes
// in place though callbacks come in bursts; a jump of the two clocks apart
// (the device stalled, the machine was suspended) is taken at once.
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
    // The synth time at which a change at monotonic time `t` sounds.
    int64_t synth_time_of(int64_t t) const { return t + delay_ - int64_t(offset_); }

    // Callbacks further than this off the expected time mean the clocks jumped.
    static constexpr double kJump = 50e6;

private:
    int64_t delay_;
    double offset_ = 0;  // monotonic time - synth time, smoothed
    double drift_ = 0;   // its change per nanosecond of synth time
    int64_t last_synth_ = 0;
    bool synced_ = false;
};

}  // namespace host
