// The ring of cell indices shared by the land fill and the stone search.
#pragma once

#include <cstdint>

#include "world/world_map.h"

// Empties world.cell_queue.
void reset_cell_queue();

// Appends a cell. A full ring keeps what it holds and drops the new cell,
// so no pending entry is ever overwritten; returns false then.
inline bool push_cell(uint16_t cell) {
    CellQueue& q = world.cell_queue;
    if (q.count >= cell_queue_capacity) return false;
    q.cells[q.write_index] = cell;
    q.count++;
    q.write_index = uint16_t(q.write_index + 1 == cell_queue_capacity ? 0 : q.write_index + 1);
    return true;
}

// Takes the oldest cell. The caller checks the count first; an empty ring
// returns the cell at its read position and leaves the count at 0.
inline uint16_t pop_cell() {
    CellQueue& q = world.cell_queue;
    const uint16_t cell = q.cells[q.read_index];
    if (q.count == 0) return cell;
    q.count--;
    q.read_index = uint16_t(q.read_index + 1 == cell_queue_capacity ? 0 : q.read_index + 1);
    return cell;
}
