// The rendering tables only the CGA build has: where each row of the view
// lies in screen memory, the trunk masks of its 2-bit pixels and the
// pointer's AND masks. Built once at start-up by build_rendering_tables.
#pragma once

#include <cstdint>

struct CgaViewTables {
    // Entry i: the screen offset of screen row 181 - i at byte 8 (screen
    // column 32), for rows 181 up to 22.
    uint16_t screen_row_address[160] = {};
    // [width - 1][shift]: 12 pixels in 3 bytes, leftmost pixel in the top
    // bits of the first; pixels shift..shift + width - 1 are 00, the rest 11.
    uint8_t trunk_masks[6][4][3] = {};
    // Four versions of the 7 by 7 cross, s = 0..3, each 7 rows of 3 bytes
    // (a 12-pixel window) with the cross's left column at window pixel s,
    // padded to 24 bytes. An AND mask: cross pixels 00, all others 11.
    uint8_t pointer_shape[4][24] = {};
};

extern CgaViewTables cga_view;

// The CGA screen offset of screen row y at byte 0: two interleaved banks.
constexpr uint16_t cga_row_offset(int y) { return uint16_t(0x2000 * (y % 2) + 80 * (y / 2)); }
