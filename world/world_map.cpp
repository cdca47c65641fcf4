#include "world/world_map.h"

WorldState world;

const uint16_t neighbour_offsets[8] = {
    1,       // next column
    0xFFFF,  // previous column
    256,     // next row
    0xFF00,  // previous row
    255,     // next row, previous column
    0xFF01,  // previous row, next column
    257,     // next row, next column
    0xFEFF,  // previous row, previous column
};
