// The speaker as sound: a band-limited square wave (polyBLEP) at the PIT
// channel 2 frequency, with short gain ramps so that a tone starting or
// stopping does not click, and a continuous phase across pitch changes.
// While nothing sounds, the samples up to the next change are zeros made
// in one go: a silent speaker costs no work per sample.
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
    pc::Nanos time() const { return time_; }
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
    uint64_t samples_before(pc::Nanos t) const;
    void move_to(uint64_t k);  // the next sample is sample k
    void step_time();          // the next sample is the one after it
    void apply(const pc::SpeakerChange& c);
    float next_sample();

    int rate_;
    // Sample k is at k * kSecond / rate_ ns, rounded down; kept as the
    // quotient and remainder of that division, so that the next sample's
    // time is one addition away.
    pc::Nanos sample_ns_, sample_rem_;  // kSecond / rate_, kSecond % rate_
    uint64_t done_ = 0;  // samples rendered
    pc::Nanos time_ = 0;     // the time of sample done_
    uint64_t time_rem_ = 0;  // done_ * kSecond % rate_
    std::deque<pc::SpeakerChange> pending_;
    bool on_ = false;
    double phase_ = 0, step_ = 0;  // in cycles
    float gain_ = 0, ramp_;        // gain change per sample
};

}  // namespace host
