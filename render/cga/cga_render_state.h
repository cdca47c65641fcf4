// The CGA build's drawing state: the off-screen view buffer the frame is
// composed in, the sky's fill words and the pointer's saved background.
//
// view_buffer: 144 rows of 88 bytes, 2 bits a pixel, leftmost pixel in the
// top bits. Row b is screen row 181 - b (row 0 at the bottom); byte 12 of a
// row is screen column 32, so bytes 12..75 are the 256 visible columns and
// the 12 bytes either side take the overhang of sprites.
#pragma once

#include <cstdint>

constexpr int view_buffer_rows = 144;
constexpr int view_buffer_row_bytes = 88;
constexpr int view_buffer_margin_bytes = 12;

struct CgaRenderState {
    uint8_t view_buffer[view_buffer_rows * view_buffer_row_bytes] = {};
    uint16_t sky_pattern_even = 0xDDDD;
    uint16_t sky_pattern_odd = 0x7777;
    // The 21 screen bytes under the drawn pointer and where they came from
    // (0 while nothing has been saved).
    uint8_t pointer_background[21] = {};
    uint16_t pointer_offset = 0;
};

extern CgaRenderState cga_render;

// Puts back the background the pointer covers (nothing while none is saved).
void erase_pointer();
