/*
 * Runs the game's periodic work from the timer interrupt. install_timer speeds up channel 0 and
 * points interrupt 8 at timer_handler, which updates the shared `platform` state on each tick and
 * then passes control to the saved handler. install_timer has to come before restore_timer,
 * because it saves the vector that both the handler and restore_timer use.
 */
#include "platform/timer.h"

#include <algorithm>

#include "render/pointer.h"
#include "render/screen_geometry.h"
#include "pc/vectors.h"
#include "platform/platform_state.h"

namespace {

void set_channel0(uint16_t divisor) {
    pc::out8(0x43, 0x3E);  // channel 0, low then high byte, square wave
    pc::out8(0x40, uint8_t(divisor & 0xFF));
    pc::out8(0x40, uint8_t(divisor >> 8));
}

void speaker_off() { pc::out8(0x61, pc::in8(0x61) & ~0x02); }

void move_pointer_step() {
    if (platform.mouse_in_use == 1) {
        pc::Regs m;
        m.ax = 3;
        pc::interrupt(0x33, m);
        platform.pointer_x = int16_t(m.cx);
        platform.pointer_y = int16_t(m.dx);
    }
    // With the mouse in use the position is read afresh each tick, so key deltas shift it for that
    // tick only and do not add up.
    const int x = int16_t(platform.pointer_x + platform.key_delta_x);
    const int y = int16_t(platform.pointer_y + platform.key_delta_y);
    platform.pointer_x = int16_t(std::clamp(x, pointer_min_x, pointer_max_x));
    platform.pointer_y = int16_t(std::clamp(y, pointer_min_y, pointer_max_y));
    move_pointer();
}

void sound_step() {
    // The countdown is also the table index, so a sound plays backwards: from 3, the next ticks
    // play entries 2 and 1, then the third silences the speaker. Entry 0 is never played.
    platform.sound_countdown = int16_t(platform.sound_countdown - 1);
    if (platform.sound_countdown <= 0) {
        platform.sound_countdown = 0;
        speaker_off();
    } else if (platform.sound_enabled == 1 && platform.sound_table) {
        uint16_t divisor = platform.sound_table[platform.sound_countdown];
        pc::out8(0x61, pc::in8(0x61) | 0x03);
        pc::out8(0x43, 0xB6);  // channel 2, low then high byte, square wave
        pc::out8(0x42, uint8_t(divisor & 0xFF));
        pc::out8(0x42, uint8_t(divisor >> 8));
    } else {
        speaker_off();
    }
}

}  // namespace

void timer_handler(pc::Regs& r) {
    if (platform.pointer_mode == 1) move_pointer_step();

    platform.step_countdown = int16_t(platform.step_countdown - 1);
    if (platform.step_countdown == 0) {
        platform.step_countdown = 10;
        // A flag, not a count: steps that fall due before it is cleared merge into one.
        platform.world_tick_due = 1;
    }

    if (platform.obelisk_timer_running == 1) platform.obelisk_timer = int16_t(platform.obelisk_timer - 1);
    if (platform.obelisk_timer < 0) platform.obelisk_timer = 0;

    if (++platform.clock_ticks == 50) {
        platform.clock_ticks = 0;
        if (++platform.clock_seconds == 60) {
            platform.clock_seconds = 0;
            platform.clock_minutes = int16_t(platform.clock_minutes + 1);
        }
    }

    sound_step();

    // The system's handler keeps its own time and ends the interrupt.
    pc::call_far(platform.saved_timer_vector, r);
}

void install_timer() {
    platform.saved_timer_vector = pc::get_vector(0x08);

    pc::out8(0x21, pc::in8(0x21) | 0x01);
    wait_retrace();
    set_channel0(tick_divisor);
    // Straight into the vector table, with IRQ 0 masked meanwhile.
    pc::FarPtr handler = pc::code_address(timer_handler);
    uint8_t* ivt = pc::memory();
    // Vector 8 lies at 8 * 4 = 0x20, offset first; a tick between these writes would jump to a
    // half-changed address.
    ivt[0x20] = uint8_t(handler.offset & 0xFF);
    ivt[0x21] = uint8_t(handler.offset >> 8);
    ivt[0x22] = uint8_t(handler.segment & 0xFF);
    ivt[0x23] = uint8_t(handler.segment >> 8);
    pc::out8(0x21, pc::in8(0x21) & ~0x01);
}

void restore_timer() {
    // The standard rate goes back with the vector, so that the system's
    // clock does not run fast after the game.
    pc::cli();
    pc::out8(0x43, 0x36);
    pc::out8(0x40, 0);
    pc::out8(0x40, 0);
    pc::sti();
    pc::set_vector(0x08, platform.saved_timer_vector);
}

void wait_retrace() {
    // Lets a retrace already in progress finish, or successive calls could all return within the
    // same one.
    while (pc::in8(0x3DA) & 0x08) {
    }
    while (!(pc::in8(0x3DA) & 0x08)) {
    }
}

void wait_frames(int frames) {
    for (int i = 0; i < frames; ++i) wait_retrace();
}
