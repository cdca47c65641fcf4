// The EGA build's display state: which page is shown, where drawing goes,
// and the copy of the registers the main line programmed last, which the
// timer tick's pointer puts back after its own drawing.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "render/ega/ega_palette.h"

constexpr uint16_t ega_page_bytes = 8000;  // per plane
constexpr uint16_t ega_page_one = 8000;
constexpr int ega_row_bytes = 40;  // 320 pixels, 8 a byte, leftmost in bit 7
constexpr int ega_rows = 200;
// What lies outside the view is drawn on both pages alike.
constexpr uint16_t both_pages[2] = {0, ega_page_one};

// Graphics controller registers (port 0x3CE index, 0x3CF data) and the
// sequencer's map mask (0x3C4 index 2).
constexpr uint8_t gc_set_reset = 0;
constexpr uint8_t gc_set_reset_enable = 1;
constexpr uint8_t gc_colour_compare = 2;
constexpr uint8_t gc_function = 3;
constexpr uint8_t gc_read_map = 4;
constexpr uint8_t gc_mode = 5;
constexpr uint8_t gc_colour_dont_care = 7;
constexpr uint8_t gc_bit_mask = 8;
constexpr uint8_t seq_map_mask = 2;

struct RegisterShadows {
    uint8_t mode = 0;           // graphics controller 5 (the write mode)
    uint8_t bit_mask = 0xFF;    // graphics controller 8
    uint8_t function = 0;       // graphics controller 3
    uint8_t set_reset_enable = 0;  // graphics controller 1
    uint8_t set_reset = 0;      // graphics controller 0
    uint8_t map_mask = 0x0F;    // sequencer 2
};

struct EgaDisplay {
    uint16_t page_zero_shown = 1;
    uint16_t draw_page_offset = ega_page_one;
    RegisterShadows register_shadows;
    // The sky's colour in play: 9 normally, 12, 0 and 15 while an egg warns.
    uint16_t sky_colour = 9;
    // Frames of the sky flash still to draw (the egg warning sets 6).
    uint16_t flash_frames_left = 0;
    // The pointer's background, plane by plane (7 rows of 2 bytes each), and
    // the display offset it came from (0 while nothing has been saved).
    uint8_t pointer_background[4][7][2] = {};
    uint16_t pointer_offset = 0;
};

extern EgaDisplay ega_display;


// Register writes that keep their shadows up to date.
void set_mode_register(uint8_t value);
void set_bit_mask(uint8_t value);
void set_function(uint8_t value);
void set_set_reset_enable(uint8_t value);
void set_set_reset(uint8_t value);
void set_map_mask(uint8_t value);
// Graphics controller registers without a shadow (colour compare, read map
// select, colour don't care), and the shadowed ones where the shadow must
// keep the main line's value: inside drawing that runs with interrupts
// disabled, and in the timer tick's pointer.
void set_graphics_register(uint8_t index, uint8_t value);
void set_map_mask_register(uint8_t value);
// Every shadowed register back to its shadow's value.
void restore_shadowed_registers();

// CRT controller start address: the page the display shows from the next
// retrace on.
void set_start_address(uint16_t offset);
// Shows the page just drawn at the next retrace, waits for the one after,
// and directs drawing to the other page.
void page_flip();
// Sprite set `set` of size class `size_class` through write mode 2 (which
// the caller has selected) with its top-left pixel on column `left`, row
// `top` of the page at `page`: `rows` rows from the sprite's top are
// drawn, colour 8 is transparent, and pixels outside the page are left out.
void blit_ega_sprite(uint16_t page, int size_class, int set, int left, int top, int rows);
// Sprite set `set` at full size in the killed screen's square (x 128,
// line 70) of the page at `page`; colour 8 is transparent.
void draw_killed_sprite(uint16_t page, int set);
// Shows page 0 between two retraces and directs drawing to page 1.
void show_page_zero();

// `count` bytes from `offset` to `colour` in all four planes, through
// set/reset (write mode 0, bit mask 0xFF, function replace).
void fill_with_colour(uint16_t offset, uint16_t count, uint8_t colour);
// Pixels x0..x1 of line y of the page at `page` to `colour` (set/reset
// through the bit mask).
void fill_pixels(uint16_t page, int y, int x0, int x1, uint8_t colour);
// `count` bytes from `from` to `to` in all four planes, through the latches.
void copy_through_latches(uint16_t from, uint16_t to, uint16_t count);
