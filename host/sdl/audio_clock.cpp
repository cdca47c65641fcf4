#include "host/sdl/audio_clock.h"

namespace host {

void AudioClock::callback(int64_t now, int64_t synth_time) {
    const int64_t measured = now - synth_time;
    const int64_t error = measured - offset_;
    if (!synced_ || error > kJump || error < -kJump) {
        offset_ = measured;
        synced_ = true;
    } else {
        offset_ += error / kSlew;
    }
}

}  // namespace host
