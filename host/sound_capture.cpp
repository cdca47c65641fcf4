#include "host/sound_capture.h"

#include <algorithm>

namespace host {

void SoundCapture::feed(const std::vector<pc::SpeakerChange>& changes, pc::Nanos now) {
    if (!wav_.is_open()) return;
    for (const pc::SpeakerChange& c : changes) synth_.add(c);
    // A second at a time: the window host feeds only when the speaker
    // changed, which may be after an hour of silence.
    while (synth_.time() < now) {
        samples_.clear();
        synth_.render_until(std::min(now, synth_.time() + kChunk), samples_);
        wav_.write(samples_);
    }
}

bool SoundCapture::close(std::string& error) {
    std::string why;
    if (wav_.close(why)) return true;
    error = file_.string() + ": " + why;
    return false;
}

}  // namespace host
