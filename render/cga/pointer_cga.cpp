// The CGA build's pointer: a 7 x 7 cross in colour 0 over the lower view,
// ANDed onto the screen with the background under it saved, so that the
// timer tick can put the background back and draw it again elsewhere.
#include "platform/platform_state.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "render/cga/view_tables.h"
#include "render/pointer.h"
#include "render/render_state.h"

CgaRenderState cga_render;

namespace {

constexpr int pointer_rows = 7;
constexpr int pointer_row_bytes = 3;
constexpr int pointer_reach = 3;  // from the centre to the cross's ends

// From the first byte of a screen row's 3 to the first of the next row's:
// from an odd row (second bank) back to the first bank one line on,
// from an even row over to the second bank.
uint16_t next_row(uint16_t offset) {
    const uint16_t reached = uint16_t(offset + pointer_row_bytes);
    return reached > cga_bank_bytes ? uint16_t(offset - cga_bank_bytes + cga_line_bytes)
                                    : uint16_t(offset + cga_bank_bytes);
}

}  // namespace

void draw_pointer() {
    const int x = platform.pointer_x - pointer_reach, y = platform.pointer_y - pointer_reach;
    uint16_t offset = cga_offset(y, x / 4);
    const uint8_t* shape = cga_view.pointer_shape[x % 4];
    cga_render.pointer_offset = offset;
    uint8_t* screen = cga_screen();
    uint8_t* saved = cga_render.pointer_background;
    for (int row = 0; row < pointer_rows; ++row, offset = next_row(offset))
        for (int b = 0; b < pointer_row_bytes; ++b) {
            *saved++ = screen[offset + b];
            screen[offset + b] &= *shape++;
        }
}

void erase_pointer() {
    if (cga_render.pointer_offset == 0) return;
    uint16_t offset = cga_render.pointer_offset;
    uint8_t* screen = cga_screen();
    const uint8_t* saved = cga_render.pointer_background;
    for (int row = 0; row < pointer_rows; ++row, offset = next_row(offset))
        for (int b = 0; b < pointer_row_bytes; ++b) screen[offset + b] = *saved++;
}

void move_pointer() {
    if (render.pointer_drawn == 0) return;
    erase_pointer();
    draw_pointer();
}
