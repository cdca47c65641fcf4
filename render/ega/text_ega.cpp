// print_text in the EGA build: glyphs are bytes of display memory after
// the two pages (8 pixels in all four planes), copied or laid over the
// cell through the graphics controller. Text always goes to page 0.
#include "flow/flow_state.h"
#include "flow/picture_format.h"
#include "flow/text.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"

namespace {

void copy_glyph(uint16_t glyph, uint16_t cell) {
    set_mode_register(1);  // latched copy
    set_bit_mask(0xFF);
    set_map_mask(0x0F);
    for (int k = 0; k < glyph_height; ++k) {
        pc::ega_read(uint16_t(glyph + k));
        pc::ega_write(uint16_t(cell + 40 * k), 0);
    }
}

void lay_glyph_over(uint16_t glyph, uint16_t cell) {
    for (int k = 0; k < glyph_height; ++k) {
        uint16_t g = uint16_t(glyph + k), c = uint16_t(cell + 40 * k);
        // Clear to colour 0 the cell's pixels under the glyph's coloured
        // ones: read mode 1 gives 1 where a pixel is colour 0, and the AND
        // function keeps the cell only there.
        set_graphics_register(2, 0);     // colour compare
        set_graphics_register(7, 0x0F);  // colour don't care
        set_mode_register(0x08);         // read mode 1, write mode 0
        set_function(0x08);              // AND
        set_set_reset_enable(0);
        set_map_mask(0x0F);
        uint8_t blank = pc::ega_read(g);
        uint8_t here = pc::ega_read(c);
        pc::ega_write(c, uint8_t(here | blank));
        // Then OR each of the glyph's planes into the cell's.
        set_mode_register(0);
        set_function(0x10);  // OR
        for (int p = 0; p < 4; ++p) {
            set_map_mask(uint8_t(1 << p));
            set_graphics_register(4, uint8_t(p));  // read map select
            uint8_t plane = pc::ega_read(g);
            uint8_t cell_plane = pc::ega_read(c);
            pc::ega_write(c, uint8_t(cell_plane | plane));
        }
    }
    set_function(0);
    set_map_mask(0x0F);
}

}  // namespace

const uint8_t* print_text(const uint8_t* record) {
    uint16_t cell = uint16_t(320 * record[1] + record[0]);
    const uint8_t* p = record + 2;
    for (;; ++p) {
        if (flow.slow_text == 1) wait_frames(6);
        if (*p == '$') break;
        uint16_t glyph = uint16_t(ega_glyph_offset + glyph_height * glyph_index(*p));
        if (flow.overlay_text == 1) lay_glyph_over(glyph, cell);
        else copy_glyph(glyph, cell);
        ++cell;
    }
    return p + 1;
}
