#include "host/sdl/audio_clock.h"

#include <cmath>

namespace host {

namespace {

// A critically damped tracker of level and rate: each callback moves the
// level 1/32 of the way to what it measured (about a third of a second of
// callbacks to settle) and the rate by the matching fraction, so that a
// steady drift is followed with no lag.
constexpr double kLevelGain = 1.0 / 32;
constexpr double kRateGain = 1.0 / 4096;

}  // namespace

void AudioClock::callback(int64_t now, int64_t synth_time) {
    const double measured = double(now - synth_time);
    const double elapsed = double(synth_time - last_synth_);
    last_synth_ = synth_time;
    const double expected = offset_ + drift_ * elapsed;
    const double error = measured - expected;
    if (!synced_ || std::fabs(error) > kJump) {
        offset_ = measured;
        drift_ = 0;
        synced_ = true;
        return;
    }
    offset_ = expected + kLevelGain * error;
    if (elapsed > 0) drift_ += kRateGain * error / elapsed;
}

}  // namespace host
