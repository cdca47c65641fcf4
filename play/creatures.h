// The creatures that move on their own: arboreal trees (every world
// tick), necromancers (every 25th) and lost souls (every world tick).
#pragma once

#include <cstdint>

void move_trees();
void move_necromancers();
void move_souls();

// Blood on clean quicksand or land (terrain 5, 6, 7 become 1, 2, 3).
void blood_cell(uint16_t cell);
// Quicksand without an object and without land beside it sinks to sea.
void erode_cell(uint16_t cell);
