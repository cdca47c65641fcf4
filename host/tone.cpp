#include "host/tone.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The polyBLEP residual around a step at phase 0 (t in cycles, dt the
// phase step per sample): it turns the naive edge into a band-limited one.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

constexpr double kRampSeconds = 0.003;

}  // namespace

ToneSynth::ToneSynth(int sample_rate)
    : rate_(sample_rate),
      sample_ns_(pc::kSecond / pc::Nanos(sample_rate)),
      sample_rem_(pc::kSecond % pc::Nanos(sample_rate)),
      ramp_(float(1.0 / (kRampSeconds * sample_rate))) {}

// Exact in integers: no drift however long the run.
void ToneSynth::move_to(uint64_t k) {
    const unsigned __int128 t = (unsigned __int128)k * pc::kSecond;
    done_ = k;
    time_ = pc::Nanos(t / unsigned(rate_));
    time_rem_ = uint64_t(t % unsigned(rate_));
}

void ToneSynth::step_time() {
    ++done_;
    time_ += sample_ns_;
    time_rem_ += sample_rem_;
    if (time_rem_ >= uint64_t(rate_)) {
        time_rem_ -= uint64_t(rate_);
        ++time_;
    }
}

uint64_t ToneSynth::samples_before(pc::Nanos t) const {
    // The number of samples k whose time (k * kSecond / rate_) is before t.
    unsigned __int128 n = ((unsigned __int128)t * rate_ + pc::kSecond - 1) / pc::kSecond;
    return uint64_t(n);
}

void ToneSynth::apply(const pc::SpeakerChange& c) {
    uint32_t divisor = c.divisor ? c.divisor : 65536;
    double freq = double(pc::kPitHz) / divisor;
    // Tones near or above half the sample rate cannot be shown (and are
    // not heard); they stay silent rather than alias.
    bool audible = freq < rate_ * 0.45;
    on_ = c.on && audible;
    if (audible) step_ = freq / rate_;
}

float ToneSynth::next_sample() {
    float target = on_ ? 1.f : 0.f;
    if (gain_ < target) gain_ = std::min(target, gain_ + ramp_);
    else if (gain_ > target) gain_ = std::max(target, gain_ - ramp_);
    if (gain_ == 0) {
        phase_ = 0;  // a tone starts at the beginning of its cycle
        return 0;
    }
    double dt = step_;
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += blep(phase_, dt);
    double half = phase_ + 0.5;
    if (half >= 1) half -= 1;
    v -= blep(half, dt);
    phase_ += dt;
    if (phase_ >= 1) phase_ -= 1;
    return float(v) * gain_ * kLevel;
}

void ToneSynth::render(float* out, size_t n) {
    size_t i = 0;
    while (i < n) {
        while (!pending_.empty() && pending_.front().time <= time_) {
            apply(pending_.front());
            pending_.pop_front();
        }
        if (silent()) {
            // Zeros up to the next change (which is after this sample).
            uint64_t end = done_ + (n - i);
            if (!pending_.empty()) end = std::min(end, samples_before(pending_.front().time));
            std::fill(out + i, out + i + (end - done_), 0.f);
            i += size_t(end - done_);
            phase_ = 0;
            move_to(end);
            continue;
        }
        out[i++] = next_sample();
        step_time();
    }
}

void ToneSynth::render_until(pc::Nanos t, std::vector<float>& out) {
    uint64_t end = samples_before(t);
    if (end <= done_) return;
    size_t at = out.size();
    out.resize(at + size_t(end - done_));
    render(out.data() + at, size_t(end - done_));
}

void ToneSynth::skip_to(pc::Nanos t) {
    uint64_t k = samples_before(t);
    if (k > done_) move_to(k);
}

}  // namespace host
