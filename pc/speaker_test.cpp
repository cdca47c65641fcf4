#include "pc/speaker.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Speaker, SoundsOnlyWithGateAndDataBits) {
    const struct {
        uint8_t port61;
        bool on;
    } cases[] = {
        {0x00, false}, {0x01, false},  // gate alone: channel 2 counts, nothing reaches the cone
        {0x02, false},                 // data alone: OUT2 held high, no tone
        {0x03, true},  {0xFF, true},   {0xFC, false}, {0x4F, true}, {0x8D, false},
    };
    for (const auto& c : cases) {
        Speaker s;
        s.reset();
        s.update(0, c.port61, 1193);
        EXPECT_EQ(s.on(), c.on) << std::hex << int(c.port61);
        EXPECT_DOUBLE_EQ(s.frequency(), c.on ? 1193182.0 / 1193 : 0.0) << std::hex << int(c.port61);
    }
}

TEST(Speaker, RecordsEachChangeOnce) {
    Speaker s;
    s.reset();
    s.update(10, 0x03, 1000);
    s.update(20, 0x03, 1000);  // the same tone again
    s.update(30, 0x4F, 1000);  // other bits of port 0x61 do not count
    s.update(40, 0x03, 2000);  // a new pitch
    s.update(50, 0x00, 2000);  // off
    s.update(60, 0x00, 3000);  // a pitch loaded while silent
    const auto changes = s.take_changes();
    ASSERT_EQ(changes.size(), 4u);
    const SpeakerChange expected[] = {{10, true, 1000}, {40, true, 2000}, {50, false, 2000}, {60, false, 3000}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].time, expected[i].time) << i;
        EXPECT_EQ(changes[i].on, expected[i].on) << i;
        EXPECT_EQ(changes[i].divisor, expected[i].divisor) << i;
    }
    EXPECT_TRUE(s.take_changes().empty());
}

// A host that never takes the changes (no sound, or a test) must not make
// the list grow without end; the latest changes are the ones kept.
TEST(Speaker, ChangesNotTakenAreCappedKeepingTheLatest) {
    Speaker s;
    s.reset();
    const uint32_t total = 10 * Speaker::kMaxChanges + 7;
    for (uint32_t i = 0; i < total; ++i) s.update(Nanos(i) * 1000, 0x03, 100 + i);
    EXPECT_LE(s.pending().size(), Speaker::kMaxChanges);
    EXPECT_GE(s.pending().size(), Speaker::kMaxChanges / 2);
    const auto changes = s.take_changes();
    // Consecutive and in time order up to the last change made.
    for (size_t i = 0; i < changes.size(); ++i) {
        const uint32_t n = total - uint32_t(changes.size()) + uint32_t(i);
        ASSERT_EQ(changes[i].divisor, 100 + n) << i;
        ASSERT_EQ(changes[i].time, Nanos(n) * 1000) << i;
    }
    EXPECT_TRUE(s.on());
    EXPECT_DOUBLE_EQ(s.frequency(), 1193182.0 / (100 + total - 1));
    // Once taken, recording starts afresh.
    s.update(0, 0x00, 5);
    EXPECT_EQ(s.take_changes().size(), 1u);
}

}  // namespace
}  // namespace pc
