// print_text in the CGA build: glyphs of 10 words (8 pixels of 2 bits)
// with masks, straight into screen memory.
#include "flow/flow_state.h"
#include "flow/text.h"
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_screen.h"

namespace {

const uint8_t* glyph_image(int index) {
    return cga_pictures.images.glyph_store + glyph_store_zero + glyph_bytes * index;
}

void draw_glyph(uint16_t cell, int index) {
    const uint8_t* image = glyph_image(index);
    const uint8_t* mask = image + glyph_mask_distance;
    uint8_t* screen = cga_screen();
    for (int k = 0; k < glyph_height; ++k) {
        // Line 8 * row + k: the two banks alternate, the even bank's offset
        // moves one line on after each odd line.
        uint16_t at = uint16_t(cell + cga_bank_bytes * (k % 2) + cga_line_bytes * (k / 2));
        for (int b = 0; b < 2; ++b) {
            uint8_t& s = screen[(at + b) & (cga_screen_bytes - 1)];
            uint8_t g = image[2 * k + b];
            s = flow.overlay_text == 1 ? uint8_t((s & mask[2 * k + b]) | g) : g;
        }
    }
}

}  // namespace

const uint8_t* print_text(const uint8_t* record) {
    // Line 8 * row is even: its first byte is in the even bank.
    uint16_t cell = cga_offset(8 * record[1], 2 * record[0]);
    const uint8_t* p = record + 2;
    for (; *p != '$'; ++p) {
        draw_glyph(cell, glyph_index(*p));
        if (flow.slow_text == 1) wait_frames(6);
        cell = uint16_t(cell + 2);
    }
    return p + 1;
}
