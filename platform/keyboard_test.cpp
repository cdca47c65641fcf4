#include <gtest/gtest.h>

#include <set>

#include "flow/game_state.h"
#include "platform/input.h"
#include "pc/machine.h"

namespace {

// A machine with the game's keyboard handler installed; keys are taken at
// the next safe point, as between two instructions.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        m.make_current();
        reset_game_state();
        install_keyboard();
    }
    void press(uint8_t make, bool extended = false) {
        m.key_press({make, extended});
        settle();
    }
    void release(uint8_t make, bool extended = false) {
        m.key_release({make, extended});
        settle();
    }
    // Every byte the keyboard sends is its own interrupt.
    // The keyboard's own repeat of a held key, `n` times.
    void repeat(int n) {
        for (int i = 0; i < n; ++i) {
            m.advance_to(m.keyboard().next_event());
            settle();
        }
    }
    void settle() {
        for (int i = 0; i < 8; ++i) pc::sti();
    }
    pc::Machine m;
};

TEST_F(Keyboard, TableGivesTheCodesOfEveryKey) {
    struct Case {
        uint8_t make;
        uint8_t code;
    } cases[] = {
        {0x2C, 1}, {0x4B, 1}, {0x7A, 1}, {0x2D, 2}, {0x4D, 2}, {0x79, 2}, {0x28, 3}, {0x48, 3},
        {0x7C, 3}, {0x35, 4}, {0x50, 4}, {0x7B, 4}, {0x1C, 5}, {0x7D, 5}, {0x27, 8}, {0x01, 9},
        {0x39, 0x0A}, {0x77, 0x0A}, {0x7E, 0x0A}, {0x0F, 0x0B}, {0x0B, '0'}, {0x02, '1'}, {0x0A, '9'},
        {0x0E, 0x82}, {0x3B, 0xF1}, {0x41, 0xF7}, {0x44, 0xFA},
        // keys without a code
        {0x2A, 0}, {0x1D, 0}, {0x38, 0}, {0x3A, 0}, {0x45, 0}, {0x46, 0}, {0x42, 0}, {0x43, 0},
        {0x0C, 0}, {0x0D, 0}, {0x1A, 0}, {0x1B, 0}, {0x29, 0}, {0x2B, 0}, {0x33, 0}, {0x34, 0},
        {0x47, 0}, {0x49, 0}, {0x4C, 0}, {0x4F, 0}, {0x51, 0}, {0x52, 0}, {0x53, 0}, {0x4A, 0}, {0x4E, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(key_table[c.make], c.code) << std::hex << int(c.make);
    EXPECT_EQ(key_table[0x32], letter_code('M'));
    EXPECT_EQ(key_table[0x25], letter_code('K'));
}

TEST_F(Keyboard, LetterCodesAreTwentyFourOfTheirOwn) {
    const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F,
                               0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    std::set<uint8_t> letter_codes;
    for (uint8_t make : letters) letter_codes.insert(key_table[make]);
    EXPECT_EQ(letter_codes.size(), 24u);
    std::set<uint8_t> others;
    for (int make = 0; make < 128; ++make) {
        bool letter = std::find(std::begin(letters), std::end(letters), make) != std::end(letters);
        if (!letter) others.insert(key_table[make]);
    }
    for (uint8_t code : letter_codes) {
        EXPECT_NE(code, 0);
        EXPECT_FALSE(code >= '0' && code <= '9');
        EXPECT_EQ(others.count(code), 0u) << int(code);
    }
}

TEST_F(Keyboard, KeyPressesBecomeThePendingCodeAndPollClearsIt) {
    press(0x39);
    release(0x39);
    EXPECT_EQ(poll_input(), input_space);
    EXPECT_EQ(poll_input(), 0);
    // Only the last code is kept.
    press(0x02);
    press(0x03);
    EXPECT_EQ(poll_input(), '2');
}

TEST_F(Keyboard, AKeyWithoutACodeWipesAPendingOne) {
    press(0x39);
    press(0x2A);  // Shift
    EXPECT_EQ(poll_input(), 0);
}

TEST_F(Keyboard, DirectionKeysStepFasterWithEveryRepeat) {
    press(0x2C);  // Z, then its repeats
    EXPECT_EQ(platform.key_delta_x, -1);
    repeat(2);
    EXPECT_EQ(platform.key_delta_x, -3);
    press(0x2D);  // X slows it down through 0
    EXPECT_EQ(platform.key_delta_x, -2);
    EXPECT_EQ(platform.key_delta_y, 0);
    press(0x48);  // Up while moving left
    EXPECT_EQ(platform.key_delta_x, 0);
    EXPECT_EQ(platform.key_delta_y, -1);
    press(0x50);
    EXPECT_EQ(platform.key_delta_y, 0);
    repeat(1);
    EXPECT_EQ(platform.key_delta_y, 1);
    // Any key's release stops the motion (here Z's, held all along), and
    // leaves the pending code alone.
    release(0x2C);
    EXPECT_EQ(platform.key_delta_x, 0);
    EXPECT_EQ(platform.key_delta_y, 0);
    EXPECT_EQ(poll_input(), input_down);
}

TEST_F(Keyboard, OtherCodesLeaveTheStepsAloneAndCodelessKeysStopThem) {
    press(0x4D);
    press(0x39);  // Space: the step stays
    EXPECT_EQ(platform.key_delta_x, 1);
    press(0x42);  // F8: no code, the step stops
    EXPECT_EQ(platform.key_delta_x, 0);
}

TEST_F(Keyboard, GreyCursorKeysActLikeTheKeypadArrows) {
    press(0x4B, true);  // E0 4B: the prefix counts as a release
    EXPECT_EQ(poll_input(), input_left);
    EXPECT_EQ(platform.key_delta_x, -1);
}

TEST_F(Keyboard, HandlerAcknowledgesTheKeyboardAndTheInterruptController) {
    for (int i = 0; i < 20; ++i) {
        press(0x1E);
        release(0x1E);
    }
    EXPECT_EQ(m.pic().in_service(), 0);
    EXPECT_EQ(m.keyboard().queued(), 0u);
    EXPECT_EQ(poll_input(), letter_code('A'));  // releases leave the pending code
}

TEST_F(Keyboard, MouseButtonsStandInForSpaceAndReturn) {
    platform.mouse_in_use = 1;
    press(0x02);
    m.mouse().button(0, true);
    m.mouse().button(0, false);
    EXPECT_EQ(poll_input(), input_space);  // the press replaces the key's code
    m.mouse().button(0, true);
    m.mouse().button(0, false);
    m.mouse().button(1, true);
    m.mouse().button(1, false);
    EXPECT_EQ(poll_input(), input_return);  // both: the right button wins
    EXPECT_EQ(poll_input(), 0);             // each press is reported once
}

TEST_F(Keyboard, RestoreGivesTheVectorBack) {
    EXPECT_EQ(m.vector(9), pc::code_address(keyboard_handler));
    restore_keyboard();
    EXPECT_EQ(m.vector(9), pc::Machine::kBiosKeyboard);
}

}  // namespace
