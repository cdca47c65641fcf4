// Play variables: the player, the view and the world's timers. World
// creation gives them their starting values; play changes them.
#pragma once

#include <cstdint>

struct PlayState {
    uint16_t player_x = 0;  // 8.8 map position
    uint16_t player_y = 0;
    int16_t view_heading = 0;  // whole degrees, 0..359

    uint16_t blood_mode = 1;
    uint16_t egg_countdown = 0;
    uint16_t egg_period = 0;
    uint16_t soul_range = 0;     // 1/256 cell
    uint16_t soul_speed = 40;    // 1/256 cell per world tick
    uint16_t token_timer = 0;
    uint16_t token_period = 0;
    uint16_t pending_timer = 0;
    uint16_t pending_period = 0;
    uint16_t pending_tokens = 10;  // energy tokens waiting to appear
    uint16_t energy = 0;
};

extern PlayState play;
