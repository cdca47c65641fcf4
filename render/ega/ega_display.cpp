/*
 * Programs the EGA registers, flips between two display pages and fills or copies video memory.
 * The setters record each value in ega_display's shadows, so the timer tick can use the same
 * registers for its pointer and then call restore_shadowed_registers. Drawing goes to
 * draw_page_offset, which page_flip shows and then swaps for the other page.
 */
#include "render/ega/ega_display.h"

#include "platform/timer.h"

EgaDisplay ega_display;

namespace {

// A single word write carries the index in its low byte and the value in its high byte: register 5
// with value 1 goes out as 0x0105.
void graphics(uint8_t index, uint8_t value) { pc::out16(0x3CE, uint16_t(value << 8 | index)); }

// The shadow first: the tick's pointer may come between the two.
void shadowed(uint8_t& shadow, uint8_t index, uint8_t value) {
    // In the other order, a tick between the two would put the old value back over the new one.
    shadow = value;
    graphics(index, value);
}

RegisterShadows& shadows() { return ega_display.register_shadows; }

}  // namespace

void set_mode_register(uint8_t v) { shadowed(shadows().mode, gc_mode, v); }
void set_bit_mask(uint8_t v) { shadowed(shadows().bit_mask, gc_bit_mask, v); }
void set_function(uint8_t v) { shadowed(shadows().function, gc_function, v); }
void set_set_reset_enable(uint8_t v) { shadowed(shadows().set_reset_enable, gc_set_reset_enable, v); }
void set_set_reset(uint8_t v) { shadowed(shadows().set_reset, gc_set_reset, v); }
void set_map_mask(uint8_t v) {
    shadows().map_mask = v;
    set_map_mask_register(v);
}
void set_graphics_register(uint8_t index, uint8_t value) { graphics(index, value); }
void set_map_mask_register(uint8_t value) { pc::out16(0x3C4, uint16_t(value << 8 | seq_map_mask)); }

void restore_shadowed_registers() {
    const RegisterShadows& s = shadows();
    set_map_mask_register(s.map_mask);
    graphics(gc_mode, s.mode);
    graphics(gc_bit_mask, s.bit_mask);
    graphics(gc_function, s.function);
    graphics(gc_set_reset_enable, s.set_reset_enable);
    graphics(gc_set_reset, s.set_reset);
}

void set_start_address(uint16_t offset) {
    // The address is split over two registers: 8000 is 0x1F40, sent as 0x1F0C and then 0x400D.
    pc::out16(0x3D4, uint16_t((offset >> 8) << 8 | 0x0C));
    pc::out16(0x3D4, uint16_t((offset & 0xFF) << 8 | 0x0D));
}

void page_flip() {
    const uint16_t drawn = ega_display.draw_page_offset;
    wait_retrace();
    pc::cli();
    set_start_address(drawn);
    pc::sti();
    // Only after this second retrace has the old page left the screen, so drawing can move there
    // unseen.
    wait_retrace();
    ega_display.page_zero_shown = drawn == 0 ? 1 : 0;
    ega_display.draw_page_offset = drawn == 0 ? ega_page_one : 0;
}

void show_page_zero() {
    wait_retrace();
    set_start_address(0);
    wait_retrace();
    ega_display.page_zero_shown = 1;
    ega_display.draw_page_offset = ega_page_one;
}

void fill_with_colour(uint16_t offset, uint16_t count, uint8_t colour) {
    set_mode_register(0);
    set_set_reset(colour);
    set_set_reset_enable(0x0F);
    set_bit_mask(0xFF);
    set_function(0);
    set_map_mask(0x0F);
    // The byte written does not matter, as set/reset supplies all four planes.
    pc::ega_write_run(offset, count, 0);
}

void fill_pixels(uint16_t page, int y, int x0, int x1, uint8_t colour) {
    set_mode_register(0);
    set_set_reset(colour);
    set_set_reset_enable(0x0F);
    set_function(0);
    set_map_mask(0x0F);
    for (int b = x0 / 8; b <= x1 / 8; ++b) {
        const int from = b * 8 < x0 ? x0 - b * 8 : 0, to = b * 8 + 7 > x1 ? x1 - b * 8 : 7;
        // Both ends are inclusive. For x 141..146, byte 17 gets mask 0x07 (bits from 5 to 7) and
        // byte 18 gets 0xE0 (from 0 to 2).
        set_bit_mask(uint8_t((0xFF >> from) & (0xFF << (7 - to))));
        const uint16_t at = uint16_t(page + 40 * y + b);
        pc::ega_read(at);  // the latches keep the pixels outside the mask
        pc::ega_write(at, 0);
    }
    set_bit_mask(0xFF);
}

void copy_through_latches(uint16_t from, uint16_t to, uint16_t count) {
    // In write mode 1 each write stores the latches filled by the read before it. The mode is
    // still 1 on return, so set/reset drawing must select mode 0 first.
    set_mode_register(1);
    set_map_mask(0x0F);
    for (uint16_t i = 0; i < count; ++i) {
        pc::ega_read(uint16_t(from + i));
        pc::ega_write(uint16_t(to + i), 0);
    }
}
