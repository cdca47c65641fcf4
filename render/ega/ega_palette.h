// The EGA build's palette: the 17 bytes of the video BIOS's palette call,
// registers 0..15 (the 6-bit colour values of colours 0..15), then the
// border. The game's colour numbers are the ground's terrain codes.
#pragma once

#include <cstdint>

inline constexpr uint8_t ega_palette_table[17] = {0x00, 0x06, 0x14, 0x04, 0x01, 0x16, 0x12, 0x02, 0x00,
                                                  0x11, 0x05, 0x15, 0x10, 0x13, 0x07, 0x17, 0x00};
