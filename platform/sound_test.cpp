#include "platform/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "flow/game_state.h"
#include "host/host_test_support.h"
#include "pc/machine.h"
#include "platform/platform_state.h"
#include "platform/timer.h"

namespace {

// --- Tick by tick -------------------------------------------------------------

// What the speaker does on one tick: silent (0) or the divisor it plays.
class SoundTicks : public ::testing::Test {
protected:
    void SetUp() override {
        m.make_current();
        reset_game_state();
        platform.saved_timer_vector = pc::Machine::kBiosTimer;
    }
    // Runs `n` ticks of the timer handler; what each one played.
    std::vector<uint32_t> ticks(int n) {
        std::vector<uint32_t> played;
        pc::Regs r;
        for (int i = 0; i < n; ++i) {
            timer_handler(r);
            played.push_back((m.port_61() & 3) == 3 ? m.pit().divisor(2) : 0);
        }
        return played;
    }
    pc::Machine m;
};

TEST_F(SoundTicks, DeathStartsWithTheHighChirpAndEndsOnTheBuzz) {
    start_sound(sound_death);
    std::vector<uint32_t> played = ticks(26);
    // 24 ticks, entries 24 down to 1: 180, 170, 160, 155, 150, then the buzz.
    const std::vector<uint32_t> chirp = {180, 170, 160, 155, 150};
    EXPECT_EQ(std::vector<uint32_t>(played.begin(), played.begin() + 5), chirp);
    EXPECT_EQ(played[5], 5080u);
    EXPECT_EQ(played[22], 5010u);
    EXPECT_EQ(played[23], 5005u);
    EXPECT_EQ(played[24], 0u);
    EXPECT_EQ(played[25], 0u);
    for (uint32_t d : played) EXPECT_NE(d, 5000u);  // entry 0 is never played
}

TEST_F(SoundTicks, AnEffectStartedCutsTheOneSounding) {
    start_sound(sound_reshape);
    std::vector<uint32_t> first = ticks(3);
    EXPECT_EQ(first, (std::vector<uint32_t>{11100, 11200, 11300}));
    start_sound(sound_absorb);
    std::vector<uint32_t> then = ticks(15);
    const std::vector<uint32_t> absorb = {1000, 1100, 1200, 1300, 1400, 1500, 1500,
                                          1500, 1500, 1400, 1300, 1200, 1100, 0, 0};
    EXPECT_EQ(then, absorb);
}

TEST_F(SoundTicks, SwitchedOffNothingSoundsAndTheEffectRunsItsCourse) {
    platform.sound_enabled = 0;
    start_sound(sound_stone);
    for (uint32_t d : ticks(13)) EXPECT_EQ(d, 0u);
    // Switched on once the effect's time has passed: still nothing.
    platform.sound_enabled = 1;
    for (uint32_t d : ticks(3)) EXPECT_EQ(d, 0u);
    EXPECT_EQ(platform.sound_countdown, 0);

    // Switched off and on again halfway: the rest of the table sounds.
    start_sound(sound_soul);
    EXPECT_EQ(ticks(2), (std::vector<uint32_t>{1000, 3000}));
    platform.sound_enabled = 0;
    EXPECT_EQ(ticks(3), (std::vector<uint32_t>{0, 0, 0}));
    platform.sound_enabled = 1;
    EXPECT_EQ(ticks(8), (std::vector<uint32_t>{3020, 1020, 3020, 1020, 3010, 1010, 3000, 0}));
}

TEST_F(SoundTicks, StartingLeavesTheInterruptFlagAsItWas) {
    pc::cli();
    start_sound(sound_refused);
    EXPECT_FALSE(pc::interrupt_flag());
    pc::sti();
    start_sound(sound_refused);
    EXPECT_TRUE(pc::interrupt_flag());
    EXPECT_EQ(platform.sound_countdown, 2);
    EXPECT_EQ(platform.sound_table[1], 500);
}

// --- Through the headless host's capture ----------------------------------------

// Two refusals a quarter of a second apart, on the game's own timer.
void two_refusals() {
    install_timer();
    for (int click = 0; click < 2; ++click) {
        start_sound(sound_refused);
        for (int tick = 0; tick < 12; ++tick) {
            const int16_t now = platform.clock_ticks;
            while (platform.clock_ticks == now) pc::hlt();
        }
    }
    for (;;) pc::hlt();
}

// Runs of samples louder than half the loudest: (first, one past the
// last). The host ramps a tone's level up and down over a few
// milliseconds; half way up and half way down lie as far apart as the
// speaker's on and off.
std::vector<std::pair<size_t, size_t>> sounding_runs(const std::vector<int16_t>& s, int rate) {
    int loudest = 0;
    for (int16_t v : s) loudest = std::max(loudest, std::abs(int(v)));
    std::vector<std::pair<size_t, size_t>> runs;
    const size_t gap = size_t(rate / 1000);  // quieter for 1 ms ends a run
    size_t quiet = gap;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(int(s[i])) > loudest / 2) {
            if (quiet >= gap) runs.push_back({i, i + 1});
            runs.back().second = i + 1;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return runs;
}

TEST(SoundCapture, ARefusalIsOneTwentyMillisecondClickNear2386Hz) {
    host::testing::TempDir dir;
    const std::string script = dir.write("s.txt", "wait 1\n");
    const std::string wav = dir.file("refused.wav");
    ASSERT_EQ(host::testing::run_main({"--headless", script, "--wav", wav}, &two_refusals), 0);
    int rate = 0;
    std::vector<int16_t> s = host::testing::wav_samples(wav, &rate);
    ASSERT_GT(rate, 0);
    auto runs = sounding_runs(s, rate);
    ASSERT_EQ(runs.size(), 2u);
    for (auto [from, to] : runs) {
        const double seconds = double(to - from) / rate;
        EXPECT_NEAR(seconds, 0.020, 0.001);
        // 1193182 / 500 = 2386.4 Hz, away from the edges' ramps.
        const size_t ramp = size_t(rate / 500);
        EXPECT_NEAR(host::testing::crossing_frequency(s, from + ramp, to - ramp, rate), 2386.4, 60.0);
    }
    // A quarter of a second apart (12 ticks of 20 ms).
    EXPECT_NEAR(double(runs[1].first - runs[0].first) / rate, 0.24, 0.005);
}

}  // namespace
