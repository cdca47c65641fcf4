#include "host/web/replay_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace host {
namespace {

constexpr pc::Nanos kMs = 1'000'000;

// A replay started at wall time 1000 ms with PC time 2 s: at rate 1 a
// second of PC time is a second of the wall clock; at 4 a quarter.
TEST(ReplayClock, PcTimeRunsAtTheRateFromWhereItWasSet) {
    ReplayClock c;
    c.start(1000, 2000 * kMs);
    EXPECT_DOUBLE_EQ(c.due_ms(3000 * kMs), 2000);
    EXPECT_DOUBLE_EQ(c.due_ms(1500 * kMs), 500) << "a moment before the start was due before it";
    // At wall 2000 the replay stands at 3 s and goes 4 times as fast.
    c.set(2000, 3000 * kMs, 4, false);
    EXPECT_DOUBLE_EQ(c.due_ms(3000 * kMs), 2000);
    EXPECT_DOUBLE_EQ(c.due_ms(5000 * kMs), 2500);
    // Back to 1 at wall 2500, 5 s.
    c.set(2500, 5000 * kMs, 1, false);
    EXPECT_DOUBLE_EQ(c.due_ms(5250 * kMs), 2750);
}

TEST(ReplayClock, APausedReplayIsNeverDueAndGoesOnFromWhereItStood) {
    ReplayClock c;
    c.start(0, 0);
    c.set(400, 400 * kMs, 2, true);
    EXPECT_TRUE(c.paused());
    EXPECT_TRUE(std::isinf(c.due_ms(401 * kMs)));
    c.catch_up(60'000, 400 * kMs);
    EXPECT_TRUE(c.paused()) << "a pause is no lateness";
    // Ten seconds later the player goes on, at 2.
    c.set(10'400, 400 * kMs, 2, false);
    EXPECT_DOUBLE_EQ(c.due_ms(600 * kMs), 10'500);
}

TEST(ReplayClock, OnlyTheOfferedRatesAreTaken) {
    const struct {
        int asked, taken;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {8, 8}, {100, 8}, {0, 1}, {-5, 1}};
    for (const auto& k : cases) {
        ReplayClock c;
        c.set(0, 0, k.asked, false);
        EXPECT_EQ(c.rate(), k.taken) << "asked " << k.asked;
        EXPECT_DOUBLE_EQ(c.due_ms(8000 * kMs), 8000.0 / k.taken) << "asked " << k.asked;
    }
}

// The page went to the background for 5 s of wall time at rate 2: the
// replay goes on from where it stood, kMaxCatchUpMs behind, without
// running through the lost time as fast as it can. A little lateness is
// made up.
TEST(ReplayClock, AWallClockFarAheadIsNotChased) {
    ReplayClock c;
    c.set(0, 0, 2, false);
    c.catch_up(5000, 1000 * kMs);
    EXPECT_DOUBLE_EQ(c.due_ms(1000 * kMs), 5000 - ReplayClock::kMaxCatchUpMs);
    EXPECT_DOUBLE_EQ(c.due_ms(1400 * kMs), 5000 - ReplayClock::kMaxCatchUpMs + 200);
    EXPECT_EQ(c.rate(), 2);

    ReplayClock late;
    late.start(0, 0);
    late.catch_up(1050, 1000 * kMs);
    EXPECT_DOUBLE_EQ(late.due_ms(1000 * kMs), 1000);
}

}  // namespace
}  // namespace host
