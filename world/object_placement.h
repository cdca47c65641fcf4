// Objects and play variables of a generated world (above 100). The draws
// continue the land builder's sequence; after the play variables the
// generator is reseeded with the land seed.
#pragma once

#include <cstdint>

// Cell tests used by placement.
constexpr bool is_free_land(uint8_t v) { return (v & 0x82) == 0x02; }
constexpr bool is_clean_land(uint8_t v) { return v == 6 || v == 7; }

// The whole placement: counts, play variables, then every object.
void place_generated_objects();

// Separate steps of the placement. Each places up to `wanted` objects (never
// more than its table holds) on free land found by cell picks, stops after
// 999 picks, and returns the number placed; the caller keeps the count.
uint16_t place_trees(uint16_t wanted);
uint16_t place_necromancers(uint16_t wanted);
uint16_t place_eggs(uint16_t wanted);
uint16_t place_stones(uint16_t wanted);

// The picture word of a stone that is not yet activated (sprite set 16).
// Each build's drawing knows its sprite sheet's layout and defines it.
uint16_t stone_start_picture();

// The byte distance by which lost souls keep away from the start: row and
// column differences as signed bytes, made absolute and summed in 8 bits,
// read as a signed byte. Lost souls need at least 6.
int8_t soul_start_distance(uint16_t start_cell, uint16_t cell);
