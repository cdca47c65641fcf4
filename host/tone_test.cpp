#include "host/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/host_test_support.h"

namespace host {
namespace {

using host::testing::crossing_frequency;

constexpr uint32_t kDivisor440 = 2712;  // 1193182 / 2712 = 439.96 Hz

float largest_step(const std::vector<float>& s, size_t from, size_t to) {
    float step = 0;
    for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

TEST(ToneSynth, PlaysTheChannelTwoFrequency) {
    for (uint32_t divisor : {kDivisor440, 1193u, 4000u, 65535u}) {
        ToneSynth synth;
        synth.add({0, true, divisor});
        std::vector<float> s;
        synth.render_until(2 * pc::kSecond, s);
        ASSERT_EQ(s.size(), 2u * ToneSynth::kDefaultRate);
        double want = double(pc::kPitHz) / divisor;
        EXPECT_NEAR(crossing_frequency(s, 4800, s.size(), synth.rate()), want, want * 0.01 + 0.5)
            << divisor;
    }
}

TEST(ToneSynth, ChangesTakeEffectAtTheirSample) {
    ToneSynth synth;
    synth.add({100'000'000, true, kDivisor440});
    synth.add({300'000'000, false, kDivisor440});
    std::vector<float> s;
    synth.render_until(pc::kSecond, s);
    auto first = std::find_if(s.begin(), s.end(), [](float v) { return v != 0; }) - s.begin();
    auto last = std::find_if(s.rbegin(), s.rend(), [](float v) { return v != 0; }).base() - s.begin();
    // 0.1 s at 48 kHz; the band-limited edge makes the very first sample 0.
    EXPECT_NEAR(double(first), 4800, 1);
    EXPECT_NEAR(double(last), 14400 + 144, 2);  // 0.3 s, then a 3 ms ramp
}

TEST(ToneSynth, NoClicksWhenATonesStartsStopsOrChangesPitch) {
    ToneSynth synth;
    synth.add({0, true, kDivisor440});
    synth.add({250'000'000, true, 1800});  // 663 Hz
    synth.add({500'000'000, false, 1800});
    std::vector<float> s;
    synth.render_until(pc::kSecond, s);
    // In the steady tone the biggest step is the band-limited edge itself.
    float edge = largest_step(s, 2000, 10000);
    EXPECT_GT(edge, ToneSynth::kLevel * 0.5f);
    // Starting: the gain ramps up over 3 ms, so the first edges are small.
    EXPECT_LT(largest_step(s, 0, 20), edge * 0.2f);
    // A new pitch continues the waveform: no step larger than an edge.
    EXPECT_LE(largest_step(s, 11950, 12050), edge * 1.01f);
    // Stopping: the tone fades rather than being cut.
    EXPECT_LT(largest_step(s, 24000, 24200), edge);
    EXPECT_LT(std::fabs(s[24000 + 130]), ToneSynth::kLevel * 0.15f);
    EXPECT_EQ(s[24000 + 200], 0.f);
}

TEST(ToneSynth, InaudiblyHighTonesStaySilent) {
    ToneSynth synth;
    synth.add({0, true, 2});  // 597 kHz
    std::vector<float> s;
    synth.render_until(pc::kSecond / 10, s);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.f);
}

}  // namespace
}  // namespace host
