#include "host/sdl/audio_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace host {
namespace {

constexpr int64_t ms = 1'000'000;
constexpr int64_t kDelay = 10 * ms;
constexpr double kBuffer = 512 * 1e9 / 48000;  // one callback's samples, in synth time

// A sound card whose sample clock runs `ppm` parts per million slow of the
// monotonic clock, calling back in pairs (two buffers at once, as a device
// that takes two periods does) when `bursts` is set.
struct Card {
    double ppm;
    bool bursts;
    int64_t start = 5'000 * ms;
    double jump = 0;  // a stall of the device moves every later callback
    double wall(int64_t n) const {
        double t = start + n * kBuffer * (1 + ppm * 1e-6) + jump;
        return bursts && n % 2 ? t - kBuffer : t;
    }
    int64_t synth(int64_t n) const { return int64_t(n * kBuffer); }
    // Where a change at monotonic time `t` should sound: the sample that
    // the callbacks render, on average, at t + delay.
    double ideal(double t) const {
        double mean_wall = bursts ? -kBuffer / 2 : 0;
        return (t + kDelay - start - jump - mean_wall) / (1 + ppm * 1e-6);
    }
};

TEST(AudioClock, FollowsTheCardsDriftForAnHourWithoutJumping) {
    // 200 ppm slow or fast (a poor crystal), and 6.25 % fast: a driver that
    // paces 10.67 ms buffers by sleeping 10 ms (SDL's disk writer does).
    for (Card card : {Card{200, false}, Card{-200, true}, Card{0, true}, Card{-62'500, false}}) {
        AudioClock clock(kDelay);
        const int64_t hour = int64_t(3600e9 / kBuffer);
        double worst = 0;
        for (int64_t n = 0; n < hour; ++n) {
            clock.callback(int64_t(card.wall(n)), card.synth(n));
            if (n < 500) continue;  // the first five seconds settle the tracker
            double t = card.wall(n);
            worst = std::max(worst, std::fabs(double(clock.synth_time_of(int64_t(t))) - card.ideal(t)));
        }
        // 200 ppm is 720 ms an hour; changes keep their places within a
        // fraction of a buffer all the while.
        EXPECT_LT(worst, 1.5 * ms) << card.ppm << (card.bursts ? " in bursts" : "");
    }
}

TEST(AudioClock, AJumpOfTheClocksIsTakenAtOnce) {
    Card card{0, false};
    AudioClock clock(kDelay);
    int64_t n = 0;
    for (; n < 500; ++n) clock.callback(int64_t(card.wall(n)), card.synth(n));
    card.jump = 300 * ms;  // the device stalled
    clock.callback(int64_t(card.wall(n)), card.synth(n));
    double t = card.wall(n);
    EXPECT_NEAR(double(clock.synth_time_of(int64_t(t))), card.ideal(t), 0.01 * ms);
}

TEST(AudioClock, BeforeTheFirstCallbackAndAfterItChangesSoundDelayBehind) {
    AudioClock clock(kDelay);
    clock.callback(1000 * ms, 0);
    EXPECT_EQ(clock.synth_time_of(1000 * ms), kDelay);
    EXPECT_EQ(clock.synth_time_of(1005 * ms), kDelay + 5 * ms);
}

}  // namespace
}  // namespace host
