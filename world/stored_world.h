// The designed worlds 1 to 100: each has a 512-byte world record, and the
// twenty worlds of special_worlds (5, 10, ..., 100) a land bitmap as well.
//
// World record, byte offsets:
//   0x00..0x11  the land parameters, little-endian words: shape_count,
//               size_limit_b, size_limit_a, walk_limit, wander_limit,
//               disc_limit, box_limit (not read), merge_percent, land_seed
//   0x12..0x29  four placement bands of 6 bytes: x_range, y_range (bytes),
//               base_cell, first_shape (little-endian words)
//   0x2A..0x39  play values, big-endian words: view_heading, blood_mode
//               stored inverted, egg period, soul_range, token period,
//               pending period, pending_tokens, energy
//   0x3A..0x3D  reserved, not read
//   0x3E        the player's start cell (a stored cell word)
//   0x40..      the object lists, big-endian: trees, necromancers, energy
//               tokens, blood eggs, stones (each a count word and that
//               many stored cell words), one unread word, the obelisk's
//               cell (no count), lost souls, palm trees
// A stored cell word is the cell index minus 32768: its high byte is the
// row minus 128, its low byte the column.
//
// Land bitmap: 128 rows of 16 bytes; row r is map row 64 + r, byte b of a
// row columns 64 + 8b .. 64 + 8b + 7, most significant bit first. A set bit
// is land.
#pragma once

#include <cstdint>

constexpr int world_record_bytes = 512;
constexpr int land_bitmap_bytes = 2048;
constexpr int land_bitmap_rows = 128;
constexpr int land_bitmap_row_bytes = 16;
constexpr int land_bitmap_origin = 64;  // the bitmap's first row and column on the map
constexpr int stored_world_count = 100;
constexpr int special_world_count = 20;

// Offsets in a world record.
constexpr int record_land_seed = 0x10;
constexpr int record_bands = 0x12;
constexpr int record_band_bytes = 6;
constexpr int record_view_heading = 0x2A;
constexpr int record_blood_mode = 0x2C;
constexpr int record_egg_period = 0x2E;
constexpr int record_soul_range = 0x30;
constexpr int record_token_period = 0x32;
constexpr int record_pending_period = 0x34;
constexpr int record_pending_tokens = 0x36;
constexpr int record_energy = 0x38;
constexpr int record_start_cell = 0x3E;
constexpr int record_lists = 0x40;

// The worlds that take their land from a bitmap, in bitmap order.
extern const uint8_t special_worlds[special_world_count];

// The index of a world (1..100) in special_worlds, looked up by its low
// byte, or -1 when it builds its land from its parameters.
int special_world_index(uint16_t world_number);

// A stored cell word and the cell it stands for.
constexpr uint16_t stored_cell(uint16_t word) { return uint16_t(word + 32768); }
constexpr uint16_t stored_cell_word(uint16_t cell) { return uint16_t(cell - 32768); }

// What is wrong with a record, or null when it keeps within the limits the
// game's tables set: no list longer than its table (31 trees, 16
// necromancers, eggs, stones and lost souls), every list inside the 512
// bytes, shape_count 1..100, some band chosen by the first shape, and a
// starting heading of 0..359.
const char* world_record_fault(const uint8_t* record);

// The land-parameter block of a record into world.world_record.
void load_land_parameters(const uint8_t* record);

// The bitmap as the whole map in terrain codes (everything outside rows
// and columns 64..191 is sea), and world.land_cell_count.
void expand_land_bitmap(const uint8_t* bitmap);

// The record's play values, start and objects over the classified map:
// object tables, counts and play variables; random_seed <- land_seed.
// Draws nothing. Reads no byte past the record's end and writes no entry
// past a table's end, whatever the record holds.
void apply_world_record(const uint8_t* record);
