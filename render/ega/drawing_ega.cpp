// The EGA build's drawing of the 3-D view: straight into the hidden one of
// the two display pages (render/ega/ega_display.h), through the graphics
// controller. The sky and the ground are painted by set/reset, 8 pixels of
// all four planes a write, the first byte of a span under the bit mask;
// sprites are one byte a pixel, sampled down to their size class while
// drawing and written through write mode 2, one pixel at a time under the
// bit mask; a finished frame is shown by moving the display start address.
//
// Drawing that reprograms registers without their shadows (the spans, the
// blits, the trunks, the flash copy, the border clear) runs with
// interrupts disabled, so that the timer tick's pointer, which writes the
// shadows' values back after its own drawing, never comes between.
#include "render/drawing.h"

#include <algorithm>
#include <array>

#include "flow/display.h"
#include "flow/picture_format.h"
#include "render/ega/ega_display.h"
#include "render/ega/ega_pictures.h"
#include "render/ega/view_tables.h"
#include "render/objects.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/screen_geometry.h"
#include "render/view_geometry.h"

namespace {

constexpr int view_first_byte = view_left_x / 8;
constexpr int view_bytes = 32;      // 256 columns
constexpr int sky_top_row = 39;
constexpr int sky_bottom_row = 117;
constexpr int sky_body_top_row = 41;
constexpr int page_columns = 8 * ega_row_bytes;

// The sky flash: 16 x 64 pixels at screen columns 208..223, rows 39..102.
constexpr int flash_first_byte = 26;
constexpr int flash_rows = 64;
constexpr int flash_row_bytes = 2;

// The side borders: from the last 4 bytes of row 38, 143 runs of 8 bytes
// 32 bytes apart blacken columns 288..319 of rows 38..180 and columns
// 0..31 of rows 39..181.
constexpr int border_first_row = 38;
constexpr int border_runs = 143;
constexpr int border_run_bytes = 8;

uint16_t drawn_page() { return ega_display.draw_page_offset; }

// A register without its shadow (OUT DX,AX: the index, then the value).
inline void graphics(uint8_t index, uint8_t value) { pc::out16(0x3CE, uint16_t(value << 8 | index)); }

// The display offset of byte `byte` of screen row `row` of the page at `page`.
uint16_t page_offset(uint16_t page, int row, int byte) { return uint16_t(page + ega_row_bytes * row + byte); }

// What the frame being drawn keeps between the drawing operations.
struct Frame {
    uint8_t sky_colour = 0;
    uint16_t ground_row = 0;  // the display offset of the current ground row's column 32
} frame;

// The source rows and columns a size class keeps, in order.
struct Sampling {
    int count = 0;
    uint8_t kept[sprite_size] = {};
};

std::array<Sampling, size_class_count> make_sampling() {
    std::array<Sampling, size_class_count> t{};
    for (int c = 0; c < size_class_count; ++c)
        for (int i = 0; i < sprite_size; ++i)
            if (class_keeps(ega_sampling_table, c, i)) t[c].kept[t[c].count++] = uint8_t(i);
    return t;
}

const std::array<Sampling, size_class_count> sampling = make_sampling();

uint8_t rotate_right(uint8_t mask) { return uint8_t(mask >> 1 | mask << 7); }

// The screen row of ground row `row` (0..64).
int screen_row_of(int row) { return view.buffer_row_address[row] / ega_row_bytes; }

// With write mode 1 (a latched copy) selected: `rows` rows of 2 bytes,
// stored one after the other from `from`, to the same 2 bytes of `rows`
// screen rows from `to` down.
void copy_strip(uint16_t from, uint16_t to, int rows) {
    pc::cli();
    for (int row = 0; row < rows; ++row)
        for (int b = 0; b < flash_row_bytes; ++b) {
            pc::ega_read(uint16_t(from + flash_row_bytes * row + b));
            pc::ega_write(uint16_t(to + ega_row_bytes * row + b), 0);
        }
    pc::sti();
}

}  // namespace

// --- Sky and ground --------------------------------------------------------

// The sky is one colour: set/reset paints all eight pixels of a byte in all
// four planes with whatever byte is written.
void fill_sky(bool death_flash) {
    if (ega_display.flash_frames_left != 0) --ega_display.flash_frames_left;
    frame.sky_colour = uint8_t((death_flash ? render.flash_colour : ega_display.sky_colour) & 0x0F);
    pc::cli();
    set_mode_register(0);
    set_set_reset(frame.sky_colour);
    set_set_reset_enable(0x0F);
    set_bit_mask(0xFF);
    set_function(0);
    set_map_mask(0x0F);
    pc::sti();
    for (int y = sky_top_row; y <= sky_bottom_row; ++y)
        pc::ega_write_run(page_offset(drawn_page(), y, view_first_byte), view_bytes, 0);
}

void begin_ground_row(int r) {
    frame.ground_row = uint16_t(drawn_page() + view.buffer_row_address[r] + view_first_byte);
}

// The cell's low three bits are its colour. The first byte is read before
// it is written, so that the latches keep the pixels left of the span.
void paint_span(int p, int e, uint8_t cell_value) {
    pc::cli();
    graphics(gc_set_reset, uint8_t(cell_value & 7));
    graphics(gc_bit_mask, uint8_t(0xFF >> (p % 8)));
    const uint16_t first = uint16_t(frame.ground_row + p / 8), last = uint16_t(frame.ground_row + e / 8);
    pc::ega_read_write_run(first, 1, 0);
    if (last > first) {
        graphics(gc_bit_mask, 0xFF);
        pc::ega_read_write_run(uint16_t(first + 1), uint16_t(last - first), 0);
    }
    pc::sti();
}

// The sky flash of the egg warning, in a black sky (not in a death
// flash's colour), then write mode 2 for the sprites.
void begin_object_pass() {
    if (ega_display.flash_frames_left > 0 && frame.sky_colour == 0) {
        set_mode_register(1);
        const int picture = ega_display.flash_frames_left % 2 == 1 ? 0 : 1;
        copy_strip(uint16_t(ega_sky_flash_offset[picture]),
                   page_offset(drawn_page(), sky_top_row, flash_first_byte), flash_rows);
    }
    set_map_mask(0x0F);
    set_mode_register(2);
    set_set_reset_enable(0x0F);
    set_function(0);
}

// --- Sprites ------------------------------------------------------------------

void blit_ega_sprite(uint16_t page, int size_class, int set, int left, int top, int rows) {
    if (set < 0 || set >= sprite_set_count || size_class < 0 || size_class >= size_class_count) return;
    const Sampling& s = sampling[size_class];
    rows = std::min(rows, s.count);
    const uint8_t* picture = ega_pictures.sprite_sheet + set * ega_set_size;
    const uint8_t start_mask = uint8_t(0x80 >> (left & 7));
    // MEND: pixels off the page are left out. A byte address past either
    // side would have wrapped into the rows beside the sprite, and below
    // page 1 into the glyphs and images kept after the pages.
    // A sprite wholly on the page needs no test of its pixels' places.
    const bool on_page = left >= 0 && left + s.count <= page_columns && top >= 0 && top + rows <= ega_rows;
    pc::cli();
    graphics(gc_bit_mask, start_mask);
    for (int i = 0; i < rows; ++i) {
        const int y = top + i;
        const bool row_on_page = y >= 0 && y < ega_rows;
        const uint8_t* source = picture + sprite_size * s.kept[i];
        uint8_t mask = start_mask;
        uint16_t at = page_offset(page, y, left >> 3);
        for (int j = 0, x = left; j < s.count; ++j, ++x) {
            const uint8_t colour = source[s.kept[j]];
            if (colour != ega_transparent && (on_page || (row_on_page && x >= 0 && x < page_columns)))
                pc::ega_read_write_run(at, 1, colour);
            mask = rotate_right(mask);
            if (mask == 0x80) ++at;
            graphics(gc_bit_mask, mask);
        }
        graphics(gc_bit_mask, start_mask);
    }
    graphics(gc_bit_mask, 0xFF);
    pc::sti();
}

// Rows go up from the ground row: the top row lies `rise` rows above it.
void blit_sprite(int size_class, int set, int left, int row, int rise, int rows) {
    blit_ega_sprite(drawn_page(), size_class, set, left, screen_row_of(row) - rise, rows);
}

void draw_sky_body(int left) { blit_ega_sprite(drawn_page(), 0, set_sky_body, left, sky_body_top_row, sprite_size); }

// Colour 0 through write mode 2, two bytes a row under the two halves of
// the strip's mask, from the ground row up.
void draw_trunk_strip(int width, int left, int row, int height) {
    if (width < 1 || width > 6) return;
    const uint16_t mask = ega_view.trunk_masks[width - 1][left & 7];
    const int first_byte = left >> 3;
    pc::cli();
    for (int k = 0, y = screen_row_of(row); k < height; ++k, --y) {
        if (y < 0) break;
        if (y >= ega_rows) continue;
        for (int b = 0; b < 2; ++b) {
            const int byte = first_byte + b;
            graphics(gc_bit_mask, uint8_t(b == 0 ? mask >> 8 : mask));
            if (byte < 0 || byte >= ega_row_bytes) continue;
            pc::ega_read_write_run(page_offset(drawn_page(), y, byte), 1, 0);
        }
    }
    graphics(gc_bit_mask, 0xFF);
    pc::sti();
}

int sprite_set_of_picture(uint16_t picture) { return picture / ega_set_size; }

// --- Showing the frame --------------------------------------------------------

// Whatever sprites put beside the view is blackened.
void finish_frame() {
    set_mode_register(0);
    set_set_reset(0);
    set_set_reset_enable(0x0F);
    set_bit_mask(0xFF);
    pc::cli();
    uint16_t at = page_offset(drawn_page(), border_first_row, ega_row_bytes - border_run_bytes / 2);
    for (int k = 0; k < border_runs; ++k, at = uint16_t(at + ega_row_bytes)) pc::ega_write_run(at, border_run_bytes, 0);
    pc::sti();
}

// The pointer stays on the page that leaves the screen; the tick must not
// move it there once that page is drawn on again.
void show_frame() {
    render.pointer_drawn = 0;
    page_flip();
}

// The killed screen's obelisk: its three sets stacked at full size from
// column 128 over rows 38..133 of the drawn page, then shown.
void draw_obelisk_picture() {
    set_map_mask(0x0F);
    set_mode_register(2);
    set_set_reset_enable(0x0F);
    set_function(0);
    set_bit_mask(0xFF);
    constexpr int sets[3] = {set_obelisk_bottom, set_obelisk_middle, set_obelisk_top};
    constexpr int tops[3] = {102, 70, 38};
    for (int i = 0; i < 3; ++i) blit_ega_sprite(drawn_page(), 0, sets[i], 128, tops[i], sprite_size);
    page_flip();
}

void draw_killed_sprite(uint16_t page, int set) {
    set_map_mask(0x0F);
    set_mode_register(2);
    set_set_reset_enable(0x0F);
    set_function(0);
    set_bit_mask(0xFF);
    blit_ega_sprite(page, 0, set, 128, 70, sprite_size);
}
