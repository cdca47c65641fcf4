// The platform's state: input codes, the keyboard's step values, the two
// interrupt vectors the game replaces, the 50 Hz tick's counters, the
// current sound effect and the mouse.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "render/screen_geometry.h"

struct PlatformState {
    // Keyboard (the handler writes these at any moment).
    uint8_t input_code = 0;   // the last key's input code, 0 when none is pending
    int16_t key_delta_x = 0;  // pointer steps per tick while a direction key is held
    int16_t key_delta_y = 0;
    pc::FarPtr saved_keyboard_vector;
    pc::FarPtr saved_timer_vector;

    // Mouse.
    uint16_t mouse_in_use = 0;

    // Written by the tick.
    int16_t pointer_x = pointer_start_x;
    int16_t pointer_y = pointer_start_y;
    int16_t step_countdown = 10;
    uint16_t world_tick_due = 0;
    int16_t obelisk_timer = 0;
    int16_t clock_ticks = 0;
    int16_t clock_seconds = 0;
    int16_t clock_minutes = 0;
    int16_t sound_countdown = 0;
    const uint16_t* sound_table = nullptr;  // divisors, entry 0 first

    // Only read by the tick.
    uint16_t pointer_mode = 0;  // 1 while the pointer is shown and moved
    uint16_t obelisk_timer_running = 0;
    uint16_t sound_enabled = 1;

    friend bool operator==(const PlatformState&, const PlatformState&) = default;
};

extern PlatformState platform;
