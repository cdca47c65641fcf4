/*
 * Turns bytes from the keyboard port into one pending input code and a pair of pointer steps, both
 * held in platform. The handler on vector 09h writes them at interrupt time, and polling takes the
 * code and clears it, so a second key before a poll replaces the first. Installing must come
 * before restoring, which puts back whatever vector was saved.
 */
#include "platform/input.h"
#include "pc/vectors.h"
#include "platform/platform_state.h"

namespace {

constexpr std::array<uint8_t, 128> make_key_table() {
    std::array<uint8_t, 128> t{};
    t[0x2C] = input_left;   // Z
    t[0x4B] = input_left;   // keypad 4 / Left
    t[0x7A] = input_left;
    t[0x2D] = input_right;  // X
    t[0x4D] = input_right;  // keypad 6 / Right
    t[0x79] = input_right;
    t[0x28] = input_up;     // '
    t[0x48] = input_up;     // keypad 8 / Up
    t[0x7C] = input_up;
    t[0x35] = input_down;   // /
    t[0x50] = input_down;   // keypad 2 / Down
    t[0x7B] = input_down;
    t[0x1C] = input_return;
    t[0x7D] = input_return;
    t[0x27] = input_semicolon;
    t[0x01] = input_esc;
    t[0x39] = input_space;
    t[0x77] = input_space;
    t[0x7E] = input_space;
    t[0x0F] = input_tab;
    t[0x0B] = '0';
    // Make codes 0x02 to 0x0A run from 1 to 9; 0 follows 9 on the keyboard, so it is set apart.
    for (int d = 1; d <= 9; ++d) t[0x01 + d] = uint8_t('0' + d);
    t[0x0E] = input_backspace;
    // F4 gets a code here too: f = 3 puts 0xF4 at 0x3E.
    for (int f = 0; f < 7; ++f) t[0x3B + f] = uint8_t(input_f1 + f);
    t[0x44] = input_f10;
    // The letters, row by row of the keyboard.
    const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "CVBNM"};
    // The bottom row begins at C (0x2E), since Z and X before it are direction keys.
    const int first[3] = {0x10, 0x1E, 0x2E};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) t[first[r] + i] = letter_code(rows[r][i]);
    return t;
}

}  // namespace

constinit const std::array<uint8_t, 128> key_table = make_key_table();

void keyboard_handler(pc::Regs&) {
    // Lets the timer interrupt in during this handler; IRQ 1 itself waits for the end-of-interrupt
    // at the bottom.
    pc::sti();
    uint8_t byte = pc::in8(0x60);
    if (byte & 0x80) {
        // A release (or a prefix byte) stops the keyboard motion.
        platform.key_delta_x = 0;
        platform.key_delta_y = 0;
    } else {
        uint8_t code = key_table[byte];
        // Stored even when 0, so a key without a code wipes a pending one.
        platform.input_code = code;
        switch (code) {
        // Repeats of a held key add up: three Lefts give -3, and one Right then gives -2. A step
        // on one axis stops the other.
        case input_left: platform.key_delta_x = int16_t(platform.key_delta_x - 1); platform.key_delta_y = 0; break;
        case input_right: platform.key_delta_x = int16_t(platform.key_delta_x + 1); platform.key_delta_y = 0; break;
        case input_up: platform.key_delta_y = int16_t(platform.key_delta_y - 1); platform.key_delta_x = 0; break;
        case input_down: platform.key_delta_y = int16_t(platform.key_delta_y + 1); platform.key_delta_x = 0; break;
        case 0: platform.key_delta_x = 0; platform.key_delta_y = 0; break;
        default: break;
        }
    }
    // Acknowledge the byte, then end IRQ 1 specifically. The system's
    // handler is never called: its buffer stays empty while we run.
    uint8_t control = pc::in8(0x61);
    // Bit 7 goes high and then low; the other bits, the speaker's among them, go back as read.
    pc::out8(0x61, control | 0x80);
    pc::out8(0x61, control & 0x7F);
    pc::out8(0x20, 0x61);
}

// Call once per run: a second call would save our own handler as the one to restore.
void install_keyboard() {
    platform.saved_keyboard_vector = pc::get_vector(0x09);
    pc::set_vector(0x09, pc::code_address(keyboard_handler));
}

void restore_keyboard() { pc::set_vector(0x09, platform.saved_keyboard_vector); }

uint8_t poll_input() {
    uint8_t code = platform.input_code;
    platform.input_code = 0;
    if (platform.mouse_in_use == 1) {
        pc::Regs left;
        left.ax = 5;
        left.bx = 0;
        // Function 5 returns in BX the presses since it was last asked, so a click between polls
        // still counts. Right is asked second and wins over left.
        pc::interrupt(0x33, left);
        if (left.bx != 0) code = input_space;
        pc::Regs right;
        right.ax = 5;
        right.bx = 1;
        pc::interrupt(0x33, right);
        if (right.bx != 0) code = input_return;
    }
    return code;
}

uint8_t wait_for_input() {
    for (;;) {
        if (uint8_t code = poll_input()) return code;
        pc::hlt();
    }
}
