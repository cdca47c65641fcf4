// Play variables: the player, the view, the world's timers and everything
// one game keeps while it runs. World creation gives the world's values;
// run_game sets the per-game ones at the start of every game; a few are
// kept from game to game (marked so).
#pragma once

#include <cstdint>

#include "render/screen_geometry.h"

// Cells waiting to be blooded. A cell is queued only while its queued
// mark (bit 3) is clear and the spreading sets it, so one entry per map
// cell and a few to spare (the eggs' cells, queued unmarked) hold every
// spread; only F1, which clears the mark of a cell that may still be
// waiting, could queue a cell twice, and a full queue drops the new cell
// rather than overwrite a waiting one.
constexpr int blood_queue_capacity = 65536 + 64;

struct BloodQueue {
    uint16_t cells[blood_queue_capacity] = {};
    uint32_t read_index = 0;
    uint32_t write_index = 0;  // empty when equal to read_index

    friend bool operator==(const BloodQueue&, const BloodQueue&) = default;
};

// The token generator's state when the program starts.
constexpr uint32_t token_random_start = 5678u * 65536u + 1234u;

struct PlayState {
    uint16_t player_x = 0;  // 8.8 map position
    uint16_t player_y = 0;
    int16_t view_heading = 0;  // whole degrees, 0..359

    // Set by world creation.
    uint16_t blood_mode = 1;
    uint16_t egg_countdown = 0;  // world ticks until the next egg is chosen
    uint16_t egg_period = 0;
    uint16_t soul_range = 0;     // 1/256 cell
    uint16_t soul_speed = 40;    // 1/256 cell per world tick
    uint16_t token_timer = 0;
    uint16_t token_period = 0;
    uint16_t pending_timer = 0;
    uint16_t pending_period = 0;
    uint16_t pending_tokens = 10;  // energy tokens waiting to appear
    uint16_t energy = 0;

    // Set at the start of every game.
    uint16_t stones_activated = 0;
    uint16_t hatching_egg = 0;    // the cell of the egg chosen last
    uint16_t eggs_hatched = 0;
    uint16_t hatch_delay = 60;    // world ticks since the choice; 60: none pending
    BloodQueue blood_queue;
    uint16_t token_due = 0;
    uint16_t soul_homing_divisor = 60;
    uint16_t stone_anim_steps = 0;  // pictures still to advance
    uint16_t stone_anim_entry = 0;  // the stone_table entry being advanced
    uint16_t just_absorbed_cell = 0;  // drawn once more, then taken off the map
    uint16_t just_spawned_cell = 0;   // drawn once in its second picture

    // Kept from game to game.
    uint16_t turn_reversed = 0;        // F6
    int16_t saved_pointer_x = pointer_start_x;  // the pointer while it is hidden
    int16_t saved_pointer_y = pointer_start_y;
    uint16_t necromancer_phase = 0;    // 0..24
    uint16_t soul_frame = 0;           // 0..9
    uint16_t egg_frame = 0;            // 0..9
    uint32_t token_random = token_random_start;

    friend bool operator==(const PlayState&, const PlayState&) = default;
};

extern PlayState play;
