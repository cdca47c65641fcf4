/*
 * Drives a bare Keyboard with chosen times and checks the bytes it yields and its next repeat
 * deadline. No clock runs here: each test passes the moment to press(), release() and advance(),
 * and a repeat is queued only by advance(). Draining between steps separates the bytes of one step
 * from those of the next, while a single drain at the end also checks their order.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

constexpr Nanos kMs = 1'000'000;

// Takes every byte the controller has, as an interrupt handler would.
std::vector<uint8_t> drain(Keyboard& kb) {
    std::vector<uint8_t> bytes;
    while (kb.present()) {
        bytes.push_back(kb.port60());
        // Without this, present() would refuse the next byte and the loop would end after one.
        kb.acknowledge();
    }
    return bytes;
}

using Bytes = std::vector<uint8_t>;

TEST(Keyboard, MakeAndBreakSequences) {
    struct Case {
        const char* what;
        ScanCode key;
        Bytes make, brk;
    };
    // A break is the make code with bit 7 set, 0x1E | 0x80 = 0x9E, and the 0xE0 prefix is sent
    // again unchanged. The two Up keys share code 0x48 and differ only in that prefix.
    const Case cases[] = {
        {"A", {0x1E}, {0x1E}, {0x9E}},
        {"Space", {0x39}, {0x39}, {0xB9}},
        {"keypad Up", {0x48}, {0x48}, {0xC8}},
        {"grey Up", {0x48, true}, {0xE0, 0x48}, {0xE0, 0xC8}},
        {"grey Left", {0x4B, true}, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"keypad Enter", {0x1C, true}, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"right Ctrl", {0x1D, true}, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"F10", {0x44}, {0x44}, {0xC4}},
    };
    for (const auto& c : cases) {
        Keyboard kb;
        kb.press(c.key, 0);
        EXPECT_EQ(drain(kb), c.make) << c.what;
        kb.release(c.key, 10 * kMs);
        EXPECT_EQ(drain(kb), c.brk) << c.what;
    }
}

TEST(Keyboard, PresentsOneByteUntilItIsAcknowledged) {
    Keyboard kb;
    kb.press({0x48, true}, 0);
    // The queue now holds E0 48 E0 C8: two bytes are taken by hand below, the other two by
    // drain().
    kb.release({0x48, true}, 0);
    ASSERT_TRUE(kb.present());
    EXPECT_EQ(kb.port60(), 0xE0);
    EXPECT_EQ(kb.port60(), 0xE0) << "reading again gives the same byte";
    EXPECT_TRUE(kb.read_since_present());
    EXPECT_FALSE(kb.present()) << "no second byte before the first is consumed";
    kb.acknowledge();
    ASSERT_TRUE(kb.present());
    EXPECT_FALSE(kb.read_since_present());
    EXPECT_EQ(kb.port60(), 0x48);
    kb.acknowledge();
    EXPECT_EQ(drain(kb), (Bytes{0xE0, 0xC8})) << "nothing dropped or merged";
}

TEST(Keyboard, ManyKeysAreQueuedInOrder) {
    Keyboard kb;
    Bytes expected;
    // 52 keys give 104 bytes, all queued before the first is taken.
    for (uint8_t code = 0x02; code <= 0x35; ++code) {
        kb.press({code}, 0);
        kb.release({code}, 0);
        expected.push_back(code);
        expected.push_back(code | 0x80);
    }
    EXPECT_EQ(drain(kb), expected);
}

TEST(Keyboard, RepeatStartsAfterTheDelayThenRunsAtTenPointNine) {
    Keyboard kb;
    const Nanos t0 = 2 * kMs;
    kb.press({0x2C}, t0);
    drain(kb);
    EXPECT_EQ(kb.next_event(), t0 + 500 * kMs);
    kb.advance(t0 + 499 * kMs);
    EXPECT_TRUE(drain(kb).empty()) << "no repeat before 500 ms";
    kb.advance(t0 + 500 * kMs);
    EXPECT_EQ(drain(kb), Bytes{0x2C}) << "first repeat at 500 ms";
    EXPECT_EQ(kb.next_event(), t0 + 500 * kMs + Keyboard::kRepeatPeriod);

    // Ten more seconds of holding: 10.9 makes a second, no breaks.
    kb.advance(t0 + 10500 * kMs);
    const Bytes bytes = drain(kb);
    // The first repeat was drained above. 109 periods of 91,743,119 ns come to 9,999,999,971 ns,
    // so the last one falls 29 ns inside the ten seconds.
    EXPECT_EQ(bytes.size(), 109u);
    for (uint8_t b : bytes) ASSERT_EQ(b, 0x2C) << "only make codes while held";
}

TEST(Keyboard, TypematicTimingCanBeSetAndResetRestoresIt) {
    const struct {
        Nanos delay, period;
        Nanos first, second;  // the first two repeats after a press at 0
    } cases[] = {
        {250 * kMs, Keyboard::kFastestPeriod, 250 * kMs, 250 * kMs + Keyboard::kFastestPeriod},
        {1000 * kMs, 500 * kMs, 1000 * kMs, 1500 * kMs},
        {250 * kMs, 0, 250 * kMs, 250 * kMs + Keyboard::kFastestPeriod},  // too fast: 30 a second
    };
    for (const auto& c : cases) {
        Keyboard kb;
        kb.reset();
        kb.set_typematic(c.delay, c.period);
        kb.press({0x1E}, 0);
        drain(kb);
        EXPECT_EQ(kb.next_event(), c.first) << c.delay << " " << c.period;
        kb.advance(c.first);
        EXPECT_EQ(kb.next_event(), c.second) << c.delay << " " << c.period;
        kb.advance(10 * kSecond);
        // At the fastest period the repeats start at 250 ms and 292 more fit before 10 s, 293 in
        // all.
        EXPECT_LE(drain(kb).size(), 301u) << "never faster than 30 a second";
        kb.reset();
        // No release is needed first: reset() also forgets held keys, or this press would be
        // ignored.
        kb.press({0x1E}, 0);
        EXPECT_EQ(kb.next_event(), Keyboard::kRepeatDelay) << "power-on timing again";
    }
}

TEST(Keyboard, RepeatResendsTheWholeExtendedSequence) {
    Keyboard kb;
    kb.press({0x50, true}, 0);
    // Repeats fall at 500 ms and one and two periods later. The last is due exactly at the time
    // passed, which counts, so with the press there are four pairs.
    kb.advance(500 * kMs + 2 * Keyboard::kRepeatPeriod);
    EXPECT_EQ(drain(kb), (Bytes{0xE0, 0x50, 0xE0, 0x50, 0xE0, 0x50, 0xE0, 0x50}));
    // A repeat was due at about 775 ms, but no advance() came to queue it, and the release drops
    // its deadline.
    kb.release({0x50, true}, 900 * kMs);
    EXPECT_EQ(drain(kb), (Bytes{0xE0, 0xD0})) << "break once at release";
}

TEST(Keyboard, OnlyTheLastPressedKeyRepeats) {
    Keyboard kb;
    kb.press({0x2C}, 0);               // Z
    kb.press({0x2D}, 200 * kMs);       // X, while Z is held
    // 650 ms is past Z's deadline of 500 ms and before X's of 200 + 500 = 700 ms, so it tells the
    // two apart.
    kb.advance(650 * kMs);
    EXPECT_EQ(drain(kb), (Bytes{0x2C, 0x2D})) << "Z's repeat moved to X, whose delay runs from its press";
    kb.advance(700 * kMs);
    EXPECT_EQ(drain(kb), Bytes{0x2D});
    kb.release({0x2C}, 750 * kMs);     // releasing Z does not stop X
    // X's second repeat is due one period after 700 ms, at about 792 ms.
    kb.advance(800 * kMs);
    EXPECT_EQ(drain(kb), (Bytes{0xAC, 0x2D}));
    kb.release({0x2D}, 850 * kMs);     // releasing the repeating key ends repeat
    EXPECT_EQ(kb.next_event(), kNever);
    kb.advance(5000 * kMs);
    EXPECT_EQ(drain(kb), Bytes{0xAD});
}

TEST(Keyboard, ReleasingAnOtherKeyKeepsTheRepeat) {
    Keyboard kb;
    kb.press({0x2C}, 0);
    kb.press({0x2D}, 10 * kMs);
    kb.release({0x2C}, 20 * kMs);
    EXPECT_EQ(kb.next_event(), 510 * kMs);
    kb.press({0x2C}, 30 * kMs);  // pressed again: the repeat moves back to Z
    EXPECT_EQ(kb.next_event(), 530 * kMs);
    kb.advance(530 * kMs);
    // The last 0x2C is the repeat at 530 ms. X's deadline of 510 ms was overwritten by Z's new
    // press, so X sends no repeat though it is still held.
    EXPECT_EQ(drain(kb), (Bytes{0x2C, 0x2D, 0xAC, 0x2C, 0x2C}));
}

TEST(Keyboard, PressingAHeldKeyAgainSendsNothing) {
    Keyboard kb;
    kb.press({0x1E}, 0);
    kb.press({0x1E}, 100 * kMs);  // a host's own auto-repeat
    EXPECT_EQ(kb.next_event(), 500 * kMs) << "the delay runs from the first press";
    kb.release({0x1E}, 200 * kMs);
    // The key is no longer held, so this adds no second 0x9E.
    kb.release({0x1E}, 300 * kMs);
    EXPECT_EQ(drain(kb), (Bytes{0x1E, 0x9E}));
}

}  // namespace
}  // namespace pc
