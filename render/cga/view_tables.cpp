// The CGA build's rendering tables.
#include "render/cga/view_tables.h"

#include <algorithm>

#include "render/screen_geometry.h"
#include "render/view_geometry.h"

CgaViewTables cga_view;

const uint16_t ground_patterns[2][16] = {
    {0x0000, 0xEEEE, 0xAAAA, 0xAAAA, 0x5555, 0xFFFF, 0x2222, 0x6666,
     0x0000, 0xEEEE, 0xAAAA, 0xAAAA, 0x5555, 0xFFFF, 0x2222, 0x6666},
    {0x0000, 0xBBBB, 0xAAAA, 0xAAAA, 0x5555, 0xFFFF, 0x8888, 0x9999,
     0x0000, 0xBBBB, 0xAAAA, 0xAAAA, 0x5555, 0xFFFF, 0x8888, 0x9999},
};

namespace {

constexpr int view_buffer_row_bytes = 88;

// The pointer's cross as stored: cross pixels 11, the rest 00. Start-up
// inverts it into the AND mask that draws it in colour 0.
constexpr uint8_t stored_pointer_shape[4][24] = {
    {0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0xFC, 0xFC, 0x00,
     0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x3F, 0x3F, 0x00,
     0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x0F, 0xCF, 0xC0,
     0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x0C, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x0C, 0x00, 0x03, 0xF3, 0xF0,
     0x00, 0x0C, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00},
};

void build_screen_row_address() {
    for (int i = 0; i < 160; ++i)
        cga_view.screen_row_address[i] = uint16_t(cga_row_offset(ground_bottom_y - i) + view_left_x / 4);
}

// Offsets into view_buffer: ground row i is buffer row i. Row 64 stands
// on row 63.
void build_buffer_row_address() {
    for (int i = 0; i < 64; ++i) view.buffer_row_address[i] = uint16_t(view_buffer_row_bytes * i);
    view.buffer_row_address[64] = view.buffer_row_address[63];
}

// Each width's mask at shift 0 has its first `width` pixels 00; every
// further shift moves the pixels one place right and fills the left with 11.
void build_trunk_masks() {
    for (int w = 1; w <= 6; ++w) {
        uint32_t mask = 0xFFFFFFu >> (2 * w);  // 24 bits, the first w pixels 00
        for (int s = 0; s < 4; ++s) {
            uint8_t* m = cga_view.trunk_masks[w - 1][s];
            m[0] = uint8_t(mask >> 16);
            m[1] = uint8_t(mask >> 8);
            m[2] = uint8_t(mask);
            mask = (mask >> 2) | 0xC00000u;
        }
    }
}

void build_pointer_shape() {
    for (int s = 0; s < 4; ++s)
        std::transform(std::begin(stored_pointer_shape[s]), std::end(stored_pointer_shape[s]),
                       cga_view.pointer_shape[s], [](uint8_t b) { return uint8_t(~b); });
}

}  // namespace

void build_rendering_tables() {
    build_screen_row_address();
    build_buffer_row_address();
    build_shared_view_tables(view_buffer_row_bytes);
    build_trunk_masks();
    build_pointer_shape();
}

int16_t view_centre_column() { return 176; }
