// The EGA build's pointer: a 7 x 7 cross in colour 15 over the lower view
// of the page on screen, while the main line draws into the other page.
// The timer tick draws it with registers of its own and then writes back
// the main line's values from the shadows, so that the drawing it
// interrupted goes on as programmed.
#include <array>

#include "platform/platform_state.h"
#include "render/ega/ega_display.h"
#include "render/pointer.h"
#include "render/render_state.h"

namespace {

constexpr int pointer_rows = 7;
constexpr int pointer_row_bytes = 2;
constexpr int pointer_reach = 3;  // from the centre to the cross's ends

using Shape = std::array<std::array<uint8_t, pointer_row_bytes>, pointer_rows>;

// Version s: the cross with its left column at bit position s of the
// first byte (position 0 is bit 7), its pixels 1 in a 16-pixel window.
constexpr std::array<Shape, 8> make_pointer_shapes() {
    std::array<Shape, 8> shapes{};
    for (int s = 0; s < 8; ++s)
        for (int row = 0; row < pointer_rows; ++row)
            for (int column = 0; column < pointer_rows; ++column) {
                const bool arm = row == pointer_reach ? column != pointer_reach : column == pointer_reach;
                if (!arm) continue;
                const int position = s + column;
                shapes[s][row][position / 8] |= uint8_t(0x80 >> (position % 8));
            }
    return shapes;
}

constexpr std::array<Shape, 8> pointer_shape = make_pointer_shapes();

uint16_t shown_page() { return ega_display.page_zero_shown == 1 ? 0 : ega_page_one; }

// Write mode 0 of the CPU's byte into all planes under the bit mask; none
// of these goes into the shadows.
void program_for_pointer() {
    set_map_mask_register(0x0F);
    set_graphics_register(gc_mode, 0);
    set_graphics_register(gc_bit_mask, 0xFF);
    set_graphics_register(gc_set_reset_enable, 0);
    set_graphics_register(gc_function, 0);
}

uint16_t byte_at(uint16_t offset, int row, int b) { return uint16_t(offset + ega_row_bytes * row + b); }

}  // namespace

void draw_pointer() {
    const int x = platform.pointer_x - pointer_reach, y = platform.pointer_y - pointer_reach;
    const uint16_t offset = uint16_t(shown_page() + ega_row_bytes * y + x / 8);
    const Shape& shape = pointer_shape[x % 8];
    program_for_pointer();
    ega_display.pointer_offset = offset;
    for (int p = 0; p < 4; ++p) {
        set_graphics_register(gc_read_map, uint8_t(p));
        for (int row = 0; row < pointer_rows; ++row)
            for (int b = 0; b < pointer_row_bytes; ++b)
                ega_display.pointer_background[p][row][b] = pc::ega_read(byte_at(offset, row, b));
    }
    // The cross's pixels take a 1 in every plane: colour 15.
    for (int row = 0; row < pointer_rows; ++row)
        for (int b = 0; b < pointer_row_bytes; ++b) {
            set_graphics_register(gc_bit_mask, shape[row][b]);
            const uint16_t at = byte_at(offset, row, b);
            pc::ega_write(at, uint8_t(pc::ega_read(at) | shape[row][b]));
        }
    restore_shadowed_registers();
}

void move_pointer() {
    if (render.pointer_drawn == 0) return;
    const uint16_t offset = ega_display.pointer_offset;
    if (offset != 0) {
        program_for_pointer();
        for (int p = 0; p < 4; ++p) {
            set_map_mask_register(uint8_t(1 << p));
            for (int row = 0; row < pointer_rows; ++row)
                for (int b = 0; b < pointer_row_bytes; ++b)
                    pc::ega_write(byte_at(offset, row, b), ega_display.pointer_background[p][row][b]);
        }
        set_map_mask_register(0x0F);
    }
    draw_pointer();
}
