// The speaker as sound: a band-limited square wave (polyBLEP) at the PIT
// channel 2 frequency, with short gain ramps so that a tone starting or
// stopping does not click, and a continuous phase across pitch changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/clock.h"
#include "pc/speaker.h"

namespace host {

class ToneSynth {
public:
    static constexpr int kDefaultRate = 48000;
    static constexpr float kLevel = 0.25f;  // a square wave is loud

    explicit ToneSynth(int sample_rate = kDefaultRate);
    int rate() const { return rate_; }

    // Changes in time order, times on this synth's clock (sample k is at
    // k * 1e9 / rate nanoseconds). A change before the next sample applies
    // from the next sample.
    void add(const pc::SpeakerChange& change) { pending_.push_back(change); }
    // The time of the next sample to be rendered.
    pc::Nanos time() const { return sample_time(done_); }
    // Renders `n` samples (in -1..1).
    void render(float* out, size_t n);
    // Renders every sample before `t` (nothing if `t` is not ahead).
    void render_until(pc::Nanos t, std::vector<float>& out);
    // Forgets the changes not yet rendered (a resynchronised clock).
    void drop_pending() { pending_.clear(); }
    // Moves the clock to `t` without rendering (the audio clock was
    // re-anchored); what sounds now keeps sounding.
    void skip_to(pc::Nanos t);
    bool silent() const { return gain_ == 0 && !on_; }

private:
    pc::Nanos sample_time(uint64_t k) const;
    uint64_t samples_before(pc::Nanos t) const;
    void apply(const pc::SpeakerChange& c);
    float next_sample();

    int rate_;
    uint64_t done_ = 0;  // samples rendered
    std::deque<pc::SpeakerChange> pending_;
    bool on_ = false;
    double phase_ = 0, step_ = 0;  // in cycles
    float gain_ = 0, ramp_;        // gain change per sample
};

}  // namespace host
