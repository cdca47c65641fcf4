// The world map, the object tables and the rest of the world's state.
//
// The map is 256 x 256 cell bytes, row-major: index = row * 256 + column,
// so the high byte of an index is the row and the low byte the column.
// Indices are 16-bit and offsets wrap modulo 65536.
//
// Cell byte: bits 0-2 terrain code, bit 3 the blood spread's queued mark,
// bits 4-6 object code, bit 7 object present.
#pragma once

#include <cstdint>

// Terrain codes (bit 2 set = clean ground, bit 1 set = land).
constexpr uint8_t terrain_blooded_sea = 0;
constexpr uint8_t terrain_blooded_quicksand = 1;
constexpr uint8_t terrain_sea = 4;
constexpr uint8_t terrain_quicksand = 5;
constexpr uint8_t terrain_land_even = 6;  // row + column even
constexpr uint8_t terrain_land_odd = 7;  // row + column odd

constexpr uint8_t cell_terrain_bits = 0x07;
constexpr uint8_t cell_clean_bit = 0x04;
constexpr uint8_t cell_land_bit = 0x02;
constexpr uint8_t cell_queued_bit = 0x08;
constexpr uint8_t cell_object_bits = 0x70;
constexpr uint8_t cell_object_present = 0x80;
// What an object's leaving keeps: the terrain code and the queued mark.
constexpr uint8_t cell_ground_bits = cell_terrain_bits | cell_queued_bit;

// Object codes (bits 4-6 with bit 7 set).
constexpr uint8_t object_tree = 0;
constexpr uint8_t object_necromancer = 1;
constexpr uint8_t object_energy_token = 2;
constexpr uint8_t object_egg = 3;
constexpr uint8_t object_stone = 4;
constexpr uint8_t object_obelisk = 5;
constexpr uint8_t object_soul = 6;
constexpr uint8_t object_palm = 7;

// The cell-byte bits that mark an object of a given code.
constexpr uint8_t object_bits(uint8_t code) { return uint8_t(0x80 | (code << 4)); }
// A cell byte's object: its object code, and its object bits (0 without
// an object, object_bits(code) with one).
constexpr uint8_t object_code_of(uint8_t v) { return uint8_t((v & cell_object_bits) >> 4); }
constexpr uint8_t object_bits_of(uint8_t v) { return uint8_t(v & (cell_object_present | cell_object_bits)); }

constexpr int map_cells = 65536;

// The eight neighbours of a cell, as offsets added modulo 65536. The order
// matters to the land fill, the terrain classification and the searches
// of play; the first four are the orthogonal ones.
extern const uint16_t neighbour_offsets[8];

constexpr uint8_t cell_row(uint16_t cell) { return uint8_t(cell >> 8); }
constexpr uint8_t cell_column(uint16_t cell) { return uint8_t(cell); }
constexpr uint16_t cell_at(uint8_t row, uint8_t column) { return uint16_t(row << 8 | column); }
// The 8.8 map position of a cell's centre.
constexpr uint16_t cell_centre_x(uint16_t cell) { return uint16_t(cell_column(cell) << 8 | 0x80); }
constexpr uint16_t cell_centre_y(uint16_t cell) { return uint16_t(cell_row(cell) << 8 | 0x80); }

// Capacities of the tables.
constexpr int tree_capacity = 31;
constexpr int necromancer_capacity = 16;
constexpr int egg_capacity = 16;
constexpr int stone_capacity = 16;
constexpr int soul_capacity = 16;
constexpr int shape_centre_capacity = 100;
constexpr int cell_queue_capacity = 500;
constexpr int placement_band_count = 4;

struct TreeEntry {
    uint16_t cell = 0;
    uint8_t countdown = 0;
};

struct NecromancerEntry {
    uint16_t cell = 0;
    uint16_t direction = 0;  // 0 west, 1 north, 2 east, 3 south (modulo 4)
    uint16_t stuck_count = 0;
};

struct StoneEntry {
    uint16_t cell = 0;
    uint16_t stone_picture = 0;  // the waiting picture until activated
};

struct SoulRecord {
    uint16_t x = 0, y = 0;            // 8.8 map position
    uint16_t prev_x = 0, prev_y = 0;  // position before the last move
    int16_t vx = 0, vy = 0;           // 1/256 cell per world tick
};

// Where the centres of a run of shapes fall: a square band of the map.
struct PlacementBand {
    uint8_t x_range = 0;
    uint8_t y_range = 0;
    uint16_t base_cell = 0;
    uint16_t first_shape = 0;  // the shape number that selects this band
};

// The land-parameter block: the first part of a world record. Generated
// worlds derive it from their number; stored worlds read it from their record.
struct WorldRecord {
    uint16_t shape_count = 0;   // 1..100 in a sound record; its low byte is used
    uint16_t size_limit_b = 0;  // low byte: bound of a shape's second size draw
    uint16_t size_limit_a = 0;  // low byte: bound of a shape's first size draw
    int16_t walk_limit = 0;     // kind draws below it make walks,
    int16_t wander_limit = 0;   // then wanders,
    int16_t disc_limit = 0;     // then discs; the rest are boxes
    uint16_t box_limit = 0;     // not read by anything
    int16_t merge_percent = 0;  // chance that a shape may run into earlier land
    uint16_t land_seed = 0;
    PlacementBand placement_bands[placement_band_count];
};

// The ring of cell indices used by the land fill and the stone search.
struct CellQueue {
    uint16_t cells[cell_queue_capacity] = {};
    uint16_t write_index = 0;
    uint16_t read_index = 0;
    uint16_t count = 0;
};

struct WorldState {
    uint8_t map[map_cells] = {};

    // The world being played (1..9999, 1 at each start). Kept here until the
    // game flow gathers the run's state.
    uint16_t world_number = 1;

    // The main random generator's state; only world creation seeds it.
    uint16_t random_seed = 1234;

    WorldRecord world_record;

    // Land builder working state. The current band is replaced only when a
    // band's first_shape matches, so it carries over between creations.
    PlacementBand current_band;
    uint16_t merge_flag = 0;
    uint16_t last_step = 1;
    uint16_t shape_centres[shape_centre_capacity] = {};
    uint16_t centre_count = 0;
    CellQueue cell_queue;
    uint16_t land_cell_count = 0;

    // Objects and their tables.
    uint16_t tree_count = 0;
    TreeEntry tree_table[tree_capacity];
    uint16_t necromancer_count = 0;
    NecromancerEntry necromancer_table[necromancer_capacity];
    uint16_t egg_count = 0;
    uint16_t egg_table[egg_capacity] = {};
    uint16_t stone_count = 0;
    StoneEntry stone_table[stone_capacity];
    uint16_t obelisk_cell = 0;
    uint16_t soul_count = 0;
    SoulRecord soul_table[soul_capacity];
};

extern WorldState world;
