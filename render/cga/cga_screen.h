// CGA mode 4 screen memory: 16 KB at B800h, even lines in the first 8 KB
// bank, odd lines in the second, 80 bytes a line.
#pragma once

#include <cstdint>

#include "pc/pc.h"

constexpr uint32_t cga_segment_base = 0xB8000;
constexpr int cga_screen_bytes = 16384;
constexpr int cga_bank_bytes = 8192;
constexpr int cga_line_bytes = 80;

inline uint8_t* cga_screen() { return pc::memory() + cga_segment_base; }
// Offset of byte `column_byte` of line y.
constexpr uint16_t cga_offset(int y, int column_byte) {
    return uint16_t(cga_bank_bytes * (y % 2) + cga_line_bytes * (y / 2) + column_byte);
}

// Pixels x0..x1 of line y to a colour 0..3.
void cga_fill_pixels(int y, int x0, int x1, int colour);

// INT 10h function 0Bh, BH = 1: palette 0 or 1.
void select_cga_palette(int palette);

// The title picture in the picture area slot at `slot` (its 32-byte
// header, then 200 lines of 80 bytes) onto the screen.
void show_picture(uint16_t slot);
constexpr uint16_t title_slot = 32066;
constexpr uint16_t clean_title_slot = 48098;
