// The rendering tables only the EGA build has. Built once at start-up by
// build_rendering_tables.
#pragma once

#include <cstdint>

struct EgaViewTables {
    // [width - 1][s]: a 16-bit mask with the `width` leftmost bits set,
    // rotated right by s; its high byte covers the byte holding the left
    // column, its low byte the next one. Widths 1..6 are used.
    uint16_t trunk_masks[8][8] = {};
};

extern EgaViewTables ega_view;
