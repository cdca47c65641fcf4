// The land builder: islands drawn as overlapping shapes around centres
// spread over a band in the middle of the map, then classified into sea,
// quicksand and land.
//
// While land is built a cell byte holds a raw land value in bits 0-1
// (0 sea, 3 land; 1 coast during classification) and three marks:
// bit 7 earlier land (a finished shape), bit 6 the outline of the shape
// being drawn, bit 5 the fill.
#pragma once

#include <cstdint>

constexpr uint8_t raw_sea = 0;
constexpr uint8_t raw_coast = 1;
constexpr uint8_t raw_land = 3;
constexpr uint8_t mark_earlier = 0x80;
constexpr uint8_t mark_outline = 0x40;
constexpr uint8_t mark_fill = 0x20;

// The builder settles only the cells each shape changed. Set, it sweeps the
// whole map after every shape and reads all eight neighbours each time, as
// the plain form of the same steps; both leave the same marks.
extern bool land_builder_full_sweeps;

// World number (above 100) -> world.world_record.
void derive_world_parameters(uint16_t world_number);

// world.world_record -> the classified map, the shape centres and the land
// cell count; random_seed is left after the last land draw.
void build_land();

// The builder keeps its own copy of the earlier-land marks. build_land
// makes it; code that lays out marks by hand before drawing single shapes
// (tests) calls this first.
void copy_land_marks();

// One shape around `centre` with the size draws a and b.
void add_shape(uint16_t centre, uint8_t a, uint8_t b);

// The shape kinds, also used on their own by tests.
void walk_shape(uint16_t centre, uint8_t a, uint8_t b);
void wander_shape(uint16_t centre, uint8_t a, uint8_t b);
void disc_shape(uint16_t centre, uint8_t a);
void box_shape(uint16_t centre, uint8_t a, uint8_t b);

// True when any of the cell's eight neighbours has the earlier-land mark.
bool touches_marked(uint16_t cell);

// Appends a centre to world.shape_centres; a full list keeps its 100.
void record_centre(uint16_t cell);

// Fills the outline drawn around `centre` and turns the filled cells that
// are clear of earlier land into land; then the shape becomes earlier land.
void fill_outline(uint16_t centre);

// Raw values 0/3 -> terrain codes, and world.land_cell_count.
void classify_terrain();
