// The ring of cell indices shared by the land fill and the stone search.
#pragma once

#include <cstdint>

#include "world/world_map.h"

// Empties world.cell_queue.
void reset_cell_queue();

// Appends a cell. A full ring keeps what it holds and drops the new cell,
// so no pending entry is ever overwritten; returns false then.
bool push_cell(uint16_t cell);

// Takes the oldest cell. The caller checks the count first; an empty ring
// returns the cell at its read position and leaves the count at 0.
uint16_t pop_cell();
