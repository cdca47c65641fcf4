/*
 * Programs a Pit through its ports at chosen times and compares the edge times, divisors, modes
 * and counts it reports with values worked out from kPitHz. No real clock runs: time is whatever
 * is passed as `now`, and channel 0 moves on only when take_irq0 is called. Each test builds its
 * own Pit and resets it at time 0, which already schedules an edge that later programming
 * replaces.
 */
#include "pc/pit.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// The control byte must select low-then-high access (bits 4 and 5 both set), or the first data
// write would load a count by itself. Counting starts at the second data write.
void program(Pit& pit, int channel, uint8_t control, uint32_t divisor, Nanos now) {
    pit.write(0x43, control, now);
    pit.write(uint16_t(0x40 + channel), uint8_t(divisor), now);
    pit.write(uint16_t(0x40 + channel), uint8_t(divisor >> 8), now);
}

// Rising edges of channel 0 in [from, to).
int count_edges(Pit& pit, Nanos from, Nanos to) {
    // Edges before `from` are stepped over but not counted. All edges before `to` are consumed, so
    // a later call continues from there.
    int n = 0;
    while (pit.next_irq0() < to) {
        if (pit.next_irq0() >= from) ++n;
        pit.take_irq0();
    }
    return n;
}

TEST(Pit, ChannelZeroRates) {
    struct Case {
        const char* what;
        uint8_t control;
        uint32_t divisor;
        double hz;
    };
    const Case cases[] = {
        {"the game's tick: mode 7 runs as mode 3", 0x3E, 23850, 50.0286},
        {"BIOS rate: divisor 0 is 65536", 0x36, 0, 18.2065},
        {"mode 2 rate generator", 0x34, 1193, 1000.15},
        {"mode 6 runs as mode 2", 0x3C, 11932, 99.9985},
    };
    for (const auto& c : cases) {
        Pit pit;
        pit.reset(0);
        // An uneven start time shows that edges are timed from the load, not from time 0.
        const Nanos start = 3 * kSecond + 12345;
        program(pit, 0, c.control, c.divisor, start);
        const int edges = count_edges(pit, start, start + 10 * kSecond);
        // 1193182 / 23850 is about 50.0286 Hz, so ten seconds hold 500 whole periods, within 1 of
        // 500.286.
        EXPECT_NEAR(edges, c.hz * 10, 1.0) << c.what;
        EXPECT_EQ(pit.divisor(0), c.divisor ? c.divisor : 65536u) << c.what;
    }
}

TEST(Pit, EdgesDoNotDriftFromTheLoadTime) {
    Pit pit;
    pit.reset(0);
    const Nanos start = 777;
    program(pit, 0, 0x3E, 23850, start);
    // Each edge time is rounded down from the full product, so the error stays below one unit;
    // adding up a rounded period would lose a little at every edge.
    for (uint64_t k = 1; k <= 1000; ++k) {
        // Edge k lies k divisors of input clocks after the load.
        ASSERT_EQ(pit.next_irq0(), start + k * 23850 * kSecond / kPitHz) << k;
        pit.take_irq0();
    }
}

TEST(Pit, EdgeTimesStayExactAfterTenHours) {
    Pit pit;
    pit.reset(0);
    program(pit, 0, 0x36, 0, 0);
    // This comes to 655434 edges, with one more still pending after the loop.
    const uint64_t edges = 10 * 3600 * kPitHz / 65536;
    Nanos previous = 0;
    for (uint64_t k = 0; k < edges; ++k) {
        ASSERT_GT(pit.next_irq0(), previous) << k;
        previous = pit.next_irq0();
        pit.take_irq0();
    }
    // The product is about 4.3e19, beyond the 64-bit limit of about 1.8e19.
    const unsigned __int128 exact = (unsigned __int128)(edges + 1) * 65536 * kSecond / kPitHz;
    EXPECT_EQ(pit.next_irq0(), Nanos(exact));
}

TEST(Pit, ModeDecoding) {
    struct Case {
        uint8_t control;
        int mode;
    };
    const Case cases[] = {{0x30, 0}, {0x32, 1}, {0x34, 2}, {0x36, 3}, {0x38, 4},
                          {0x3A, 5}, {0x3C, 2}, {0x3E, 3}, {0xB6, 3}};
    for (const auto& c : cases) {
        Pit pit;
        pit.reset(0);
        pit.write(0x43, c.control, 0);
        EXPECT_EQ(pit.mode(c.control >> 6), c.mode) << std::hex << int(c.control);
    }
}

TEST(Pit, ReprogrammingRestartsCountingAfterTheHighByte) {
    Pit pit;
    pit.reset(0);
    const Nanos t0 = 5 * kSecond;
    pit.write(0x43, 0x36, t0);
    EXPECT_EQ(pit.next_irq0(), kNever) << "the counter waits for its count";
    pit.write(0x40, 0x2A, t0 + 1000);
    EXPECT_EQ(pit.next_irq0(), kNever) << "the low byte alone does not start it";
    // The first edge is measured from here, since 0x5D completes the count: 0x5D2A is 23850.
    const Nanos t1 = t0 + 50'000;
    pit.write(0x40, 0x5D, t1);
    EXPECT_EQ(pit.divisor(0), 23850u);
    EXPECT_EQ(pit.next_irq0(), t1 + 23850 * kSecond / kPitHz);
}

TEST(Pit, SingleByteAccessModes) {
    Pit pit;
    pit.reset(0);
    pit.write(0x43, 0x16, 0);  // channel 0, low byte only, mode 3
    pit.write(0x40, 0x80, 0);
    EXPECT_EQ(pit.divisor(0), 0x80u);
    pit.write(0x43, 0x26, 0);  // high byte only
    pit.write(0x40, 0x12, 0);
    EXPECT_EQ(pit.divisor(0), 0x1200u);
}

TEST(Pit, ChannelTwoLoadsAreCounted) {
    Pit pit;
    pit.reset(0);
    // Only the difference matters, so the test does not depend on what reset leaves in the
    // counter.
    const uint32_t g = pit.generation();
    pit.write(0x43, 0xB6, 0);
    pit.write(0x42, 0x34, 0);
    EXPECT_EQ(pit.generation(), g) << "half a count changes nothing";
    pit.write(0x42, 0x12, 0);
    EXPECT_EQ(pit.generation(), g + 1);
    EXPECT_EQ(pit.divisor(2), 0x1234u);
    EXPECT_EQ(pit.next_irq0(), 65536 * kSecond / kPitHz) << "channel 0 keeps running";
}

TEST(Pit, LatchedCountIsReadLowThenHigh) {
    Pit pit;
    pit.reset(0);
    program(pit, 0, 0x34, 1000, 0);  // mode 2 counts down by one
    // The division rounds down, and that time would convert back to 249 clocks; adding 1 reaches
    // 250.
    const Nanos t = 250 * kSecond / kPitHz + 1;  // 250 input clocks later
    pit.write(0x43, 0x00, t);
    const uint8_t lo = pit.read(0x40, t + kSecond);  // the latch holds its value
    const uint8_t hi = pit.read(0x40, t + kSecond);
    EXPECT_EQ(lo | hi << 8, 750);

    // Half a period is 500 clocks, so 250 clocks at two per clock leave 1000 - 500 = 500.
    program(pit, 0, 0x36, 1000, 0);  // mode 3 counts down by two
    pit.write(0x43, 0x00, t);
    const int count = pit.read(0x40, t) | pit.read(0x40, t) << 8;
    EXPECT_EQ(count, 500);
}

}  // namespace
}  // namespace pc
