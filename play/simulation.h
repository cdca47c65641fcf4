// The living world: the world tick (creatures, eggs and blood, tokens,
// animation) five times a second, and the test of the player's cell.
#pragma once

#include <cstdint>

// Runs one world tick; clears world_tick_due first.
void world_tick();
// Kills the player whose cell holds a deadly object or ground, or whose
// obelisk timer ran out: sets killer, the death flash and its sound.
void check_player_cell();

// How far a stone's picture word moves with each of its three steps.
uint16_t stone_picture_step();

// Appends a cell to blood_queue (it neither marks the cell nor checks).
void push_blood(uint16_t cell);
// The token generator: advances token_random, returns its low 16 bits.
uint16_t next_token_random();
