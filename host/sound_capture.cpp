#include "host/sound_capture.h"

namespace host {

void SoundCapture::feed(const std::vector<pc::SpeakerChange>& changes, pc::Nanos now) {
    if (!wav_.is_open()) return;
    for (const pc::SpeakerChange& c : changes) synth_.add(c);
    samples_.clear();
    synth_.render_until(now, samples_);
    wav_.write(samples_);
}

}  // namespace host
