/*
 * Pins down the generator's exact arithmetic, its period and the rounding of scaled draws, since a
 * changed result would change the worlds built from them. The tests work on the global world, so
 * SetUp puts the seed back before each one, and tests that need another start overwrite it.
 */
#include "world/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/world_map.h"

namespace {

struct RandomTest : ::testing::Test {
    void SetUp() override { world.random_seed = 1234; }
};

TEST_F(RandomTest, StepsBySeedTimesFivePlusOneInSixteenBits) {
    struct Case {
        uint16_t seed, next;
    } cases[] = {{0, 1}, {65535, 65532}, {1, 6}, {13107, 0}, {5404, 27021}};
    for (auto c : cases) {
        world.random_seed = c.seed;
        EXPECT_EQ(next_random(), c.next) << c.seed;
        EXPECT_EQ(world.random_seed, c.next) << "the result is the new seed";
    }
}

TEST_F(RandomTest, ProgramStartSeedIs1234) { EXPECT_EQ(WorldState{}.random_seed, 1234); }

TEST_F(RandomTest, FullPeriodAndAnEightBitCycleInTheLowByte) {
    world.random_seed = 0;
    // 65536 draws without a repeat must hit every 16-bit value once, so the seed has to end back
    // at 0, where it began.
    std::vector<bool> seen(65536);
    for (int i = 0; i < 65536; ++i) {
        uint16_t v = next_random();
        ASSERT_FALSE(seen[v]) << "repeat after " << i << " draws";
        seen[v] = true;
    }
    EXPECT_EQ(world.random_seed, 0);

    // The low byte runs by itself: low <- 5 * low + 1 (mod 256).
    world.random_seed = 0xAB37;
    // 600 draws go round the low byte's 256-step cycle more than twice.
    uint8_t low = 0x37;
    for (int i = 0; i < 600; ++i) {
        low = uint8_t(5 * low + 1);
        ASSERT_EQ(uint8_t(next_random()), low);
    }
}

TEST_F(RandomTest, ScaleByteFloorsValueTimesLimitOver255) {
    struct Case {
        uint8_t value, limit, result;
    } cases[] = {
        {255, 0, 0}, {255, 1, 1},   {255, 40, 40},  {255, 255, 255}, {0, 255, 0},  {200, 0, 0},
        {254, 100, 99}, {128, 40, 20}, {141, 40, 22}, {254, 255, 254}, {1, 255, 1}, {127, 2, 0},
        {128, 2, 1},
    };
    for (auto c : cases) {
        EXPECT_EQ(scale_byte(c.value, c.limit), c.result) << int(c.value) << " " << int(c.limit);
    }
    // Only 255 reaches the limit.
    for (int v = 0; v < 255; ++v) ASSERT_LT(scale_byte(uint8_t(v), 200), 200) << v;
}

TEST_F(RandomTest, ScaledDrawUsesTheLowByteOfTheNewSeed) {
    // World 101's first parameter draw: seed 5404 -> 27021, low byte 141 -> 22.
    world.random_seed = 5404;
    EXPECT_EQ(scaled_draw(40), 22);
    EXPECT_EQ(world.random_seed, 27021);
    // Same low byte, different high byte: the same scaled value.
    world.random_seed = uint16_t(5404 + 256 * 51);
    // 5404 and 18460 share the low byte 28, and 5 * 28 + 1 = 141 whatever the high byte holds.
    EXPECT_EQ(scaled_draw(40), 22);
}

}  // namespace
