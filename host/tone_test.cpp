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

// The first sample that is not zero: a tone's first sample is zero (its
// band-limited edge at phase 0), so it is the one after the change's.
size_t first_sound(const std::vector<float>& s, size_t from) {
    return size_t(std::find_if(s.begin() + long(from), s.end(), [](float v) { return v != 0; }) - s.begin());
}

TEST(ToneSynth, ATonesFirstSampleIsTheFirstAtOrAfterItsChange) {
    const struct {
        pc::Nanos time;
        size_t first;  // 48 kHz: sample k is at k * 20833.33 ns
    } cases[] = {
        {100'000'000, 4801},      // exactly sample 4800
        {100'000'001, 4802},      // just after it: sample 4801
        {99'999'999, 4801},       // just before: sample 4800
        {20'834, 3},              // sample 1 is at 20833 ns, sample 2 at 41666
        {0, 1},
    };
    for (const auto& c : cases) {
        ToneSynth synth;
        synth.add({c.time, true, kDivisor440});
        std::vector<float> s;
        synth.render_until(c.time + pc::kSecond / 100, s);
        EXPECT_EQ(first_sound(s, 0), c.first) << c.time;
    }
}

// Silences between tones are made in one go: whichever pieces the samples
// are asked for in, they are the same, and each tone starts at its sample.
TEST(ToneSynth, TheSameSamplesInOnePieceOrInManyAcrossSilencesAndTones) {
    const std::vector<pc::SpeakerChange> changes = {
        {50'000'000, true, kDivisor440}, {60'000'000, false, kDivisor440},
        {60'000'000, true, 1800},        {61'000'000, false, 1800},
        {300'000'000, true, 1193},       {300'050'000, false, 1193},  // 2.4 samples
        {700'000'000, true, 4000},       {710'000'000, true, 2}, // on, then too high to hear
        {800'000'000, false, 4000},
    };
    const size_t total = 48000;  // a second
    ToneSynth whole;
    for (const auto& c : changes) whole.add(c);
    std::vector<float> one(total);
    whole.render(one.data(), total);

    ToneSynth pieces;
    for (const auto& c : changes) pieces.add(c);
    std::vector<float> many(total);
    size_t done = 0;
    for (size_t n = 1; done < total; n = n * 3 % 1031 + 1) {
        size_t take = std::min(n, total - done);
        pieces.render(many.data() + done, take);
        done += take;
    }
    EXPECT_EQ(one, many);
    EXPECT_EQ(first_sound(one, 0), 2401u);      // 50 ms: sample 2400
    EXPECT_EQ(first_sound(one, 4000), 14401u);   // 300 ms: sample 14400
    EXPECT_EQ(first_sound(one, 14410), 33601u);  // 700 ms: sample 33600
    // Too high to hear from 710 ms (sample 34080), after a 3 ms ramp silent.
    EXPECT_NE(one[34080 + 100], 0.f);
    EXPECT_TRUE(std::all_of(one.begin() + 34080 + 150, one.end(), [](float v) { return v == 0; }));
}

// Sample k is at k * 10^9 / rate ns, rounded down: however long the run,
// at rates that do not divide a second.
TEST(ToneSynth, SampleTimesStayExactOverLongRuns) {
    for (int rate : {44100, 48000, 22050, 96000, 7}) {
        ToneSynth synth(rate);
        synth.add({0, true, 65535});  // sounding: every sample is worked out
        std::vector<float> buffer(4099);
        uint64_t done = 0;
        for (int i = 0; i < 200; ++i) {
            size_t n = size_t(i * 37 % 4099 + 1);
            synth.render(buffer.data(), n);
            done += n;
            ASSERT_EQ(synth.time(), pc::Nanos((unsigned __int128)done * pc::kSecond / unsigned(rate)))
                << rate << " after " << done;
        }
        // Then a silence, made in one go, that ends on the exact sample.
        synth.add({synth.time(), false, 65535});
        const uint64_t longer = uint64_t(rate) * 20 + 1;
        std::vector<float> silence(longer);
        synth.render(silence.data(), longer);
        EXPECT_EQ(synth.time(), pc::Nanos((unsigned __int128)(done + longer) * pc::kSecond / unsigned(rate)))
            << rate;
        EXPECT_EQ(silence.back(), 0.f);
    }
}

}  // namespace
}  // namespace host
