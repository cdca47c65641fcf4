// The rendering tables only the CGA build has: where each row of the view
// lies in screen memory, the trunk masks of its 2-bit pixels and the
// pointer's AND masks, built once at start-up by build_rendering_tables;
// and the fill words of the ground.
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

// The fill words of the ground by a cell's low four bits (entries 8..15
// repeat 0..7; a word's first byte holds its left four pixels): set A for
// odd ground rows, set B for even ones, whose mixes lie a pixel further on.
// In palette 1: 0 black, 1 cyan, 2 magenta, 3 white.
constexpr int ground_set_a = 0;
constexpr int ground_set_b = 1;
extern const uint16_t ground_patterns[2][16];

// The CGA screen offset of screen row y at byte 0: two interleaved banks.
constexpr uint16_t cga_row_offset(int y) { return uint16_t(0x2000 * (y % 2) + 80 * (y / 2)); }
