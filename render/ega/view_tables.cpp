// The EGA build's rendering tables. The view is drawn straight into a
// display page (40 bytes a row), so rows are screen offsets.
#include "render/ega/view_tables.h"

#include "render/screen_geometry.h"
#include "render/view_geometry.h"

EgaViewTables ega_view;

namespace {

constexpr int screen_row_bytes = 40;

// Ground row i is screen row 181 - i; row 64 stands two screen rows above
// row 63.
void build_buffer_row_address() {
    for (int i = 0; i < 64; ++i)
        view.buffer_row_address[i] = uint16_t(screen_row_bytes * (ground_bottom_y - i));
    view.buffer_row_address[64] = uint16_t(screen_row_bytes * (ground_bottom_y - 63 - 2));
}

void build_trunk_masks() {
    for (int w = 1; w <= 8; ++w) {
        uint16_t mask = uint16_t(0xFFFF0000u >> w);  // the w leftmost bits
        for (int s = 0; s < 8; ++s)
            ega_view.trunk_masks[w - 1][s] = uint16_t(mask >> s | mask << ((16 - s) % 16));
    }
}

}  // namespace

void build_rendering_tables() {
    build_buffer_row_address();
    build_shared_view_tables(screen_row_bytes);
    build_trunk_masks();
}

int16_t view_centre_column() { return 160; }
