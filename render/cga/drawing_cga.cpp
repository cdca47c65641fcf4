// The CGA build's drawing of the 3-D view: everything is composed in
// view_buffer (2 bits a pixel, four pixels a byte, leftmost in the top
// bits; row 0 is the bottom row of the view) and copied to the screen in
// step with the retrace.
#include "render/drawing.h"

#include <algorithm>
#include <cstring>

#include "flow/picture_format.h"
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "render/cga/view_tables.h"
#include "render/objects.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/view_geometry.h"

namespace {

constexpr int buffer_bytes = view_buffer_rows * view_buffer_row_bytes;
constexpr int visible_bytes = 64;  // 256 pixels
constexpr int first_sky_row = 64;
constexpr int shown_rows = 143;    // buffer rows 0..142; row 143 is filled but never shown
constexpr int sky_body_top_row = 140;

// Entry p keeps pixels p..7 of a word (its first byte in the low half).
constexpr uint16_t span_start_masks[8] = {0xFFFF, 0xFF3F, 0xFF0F, 0xFF03,
                                          0xFF00, 0x3F00, 0x0F00, 0x0300};

uint8_t* buffer() { return cga_render.view_buffer; }

// Rounded towards minus infinity, for places left of or below the buffer.
constexpr int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A word of the buffer: its first byte holds the left four pixels.
void store_word(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// The ground row being cast (set at the start of each row): its first
// visible byte and its fill words.
struct GroundRow {
    uint8_t* start = nullptr;
    const uint16_t* patterns = ground_patterns[ground_set_b];
} ground_row;

}  // namespace

// --- Sky and ground --------------------------------------------------------

void fill_sky(bool death_flash) {
    const uint16_t even = death_flash ? render.flash_colour : cga_render.sky_pattern_even;
    const uint16_t odd = death_flash ? render.flash_colour : cga_render.sky_pattern_odd;
    for (int b = first_sky_row; b < view_buffer_rows; ++b) {
        uint8_t* at = buffer() + b * view_buffer_row_bytes + view_buffer_margin_bytes;
        const uint16_t fill = b % 2 == 0 ? even : odd;
        for (int w = 0; w < visible_bytes / 2; ++w) store_word(at + 2 * w, fill);
    }
}

void begin_ground_row(int r) {
    ground_row.start = buffer() + view.buffer_row_address[r] + view_buffer_margin_bytes;
    ground_row.patterns = ground_patterns[r % 2 == 0 ? ground_set_b : ground_set_a];
}

void paint_span(int p, int e, uint8_t cell_value) {
    const uint16_t fill = ground_row.patterns[cell_value & 15];
    const uint16_t keep = span_start_masks[p % 8];
    uint8_t* w = ground_row.start + 2 * (p / 8);
    w[0] = uint8_t((w[0] & ~keep) | (fill & keep));
    w[1] = uint8_t((w[1] & ~(keep >> 8)) | ((fill >> 8) & (keep >> 8)));
    uint8_t* last = ground_row.start + 2 * (e / 8);
    for (w += 2; w <= last; w += 2) store_word(w, fill);
}

void begin_object_pass() {}

// --- Sprites ------------------------------------------------------------------

namespace {

// One member of the blitter family: a sprite W bytes wide. Each row is
// taken as a bit string of W + 1 bytes (a pad byte in front: mask 0xFF,
// image 0), shifted into place by the left column's pixel offset and
// written with an AND of its mask and an OR of its image, so that sprite
// pixel i lands on buffer column left + i. Rows and bytes outside the
// buffer are left out.
// The bytes k = from..to of one row of a W-byte sprite shifted by `shift`
// bits (2, 4 or 6) onto the W + 1 bytes from `row`.
template <int W>
inline void blit_shifted_row(uint8_t* row, const uint8_t* image, const uint8_t* mask, int shift, int from, int to) {
    for (int k = from; k <= to; ++k) {
        const unsigned m = ((k == 0 ? 0xFFu : mask[k - 1]) << 8 | (k == W ? 0xFFu : mask[k])) >> shift;
        const unsigned i = ((k == 0 ? 0u : image[k - 1]) << 8 | (k == W ? 0u : image[k])) >> shift;
        row[k] = uint8_t((row[k] & m) | i);
    }
}

template <int W>
void blit_class(const uint8_t* image, int top_address, int left, int rows) {
    const uint8_t* mask = image + cga_half_size;
    const int first_byte = left >> 2;  // floor division, also left of the buffer
    const int shift = 2 * (left & 3);
    // The rows that lie in the buffer, and the bytes of a row that do.
    int n = std::max(0, floor_div(top_address - buffer_bytes, view_buffer_row_bytes) + 1);
    const int last_row = std::min(rows, floor_div(top_address, view_buffer_row_bytes) + 1);
    const int from = std::max(0, -first_byte), to = std::min(W, view_buffer_row_bytes - 1 - first_byte);
    const bool whole = from == 0 && to == W;
    image += n * W;
    mask += n * W;
    for (int address = top_address - n * view_buffer_row_bytes; n < last_row;
         ++n, address -= view_buffer_row_bytes, image += W, mask += W) {
        uint8_t* row = buffer() + address + first_byte;
        if (shift == 0) {
            for (int k = from; k <= std::min(to, W - 1); ++k) row[k] = uint8_t((row[k] & mask[k]) | image[k]);
        } else if (whole) {
            blit_shifted_row<W>(row, image, mask, shift, 0, W);  // fixed bounds, unrolled
        } else {
            blit_shifted_row<W>(row, image, mask, shift, from, to);
        }
    }
}

using Blitter = void (*)(const uint8_t*, int, int, int);
constexpr Blitter blitters[size_class_count] = {blit_class<8>, blit_class<7>, blit_class<6>, blit_class<5>,
                                                 blit_class<4>, blit_class<3>, blit_class<2>, blit_class<1>};

// Set `set` of size class `size_class`, its top row at buffer byte `top_address`.
void blit_at(int size_class, int set, int left, int top_address, int rows) {
    if (set < 0 || set >= sprite_set_count || size_class < 0 || size_class >= size_class_count) return;
    const uint8_t* image =
        cga_pictures.sprite_sheet + set * cga_set_size + sprite_class_table[size_class].offset;
    rows = std::min(rows, sprite_class_table[size_class].size);
    blitters[size_class](image, top_address, left, rows);
}

// Buffer byte of the row `rise` rows above ground row `row`.
int row_address(int row, int rise) { return view.buffer_row_address[row] + rise * view_buffer_row_bytes; }

}  // namespace

void blit_sprite(int size_class, int set, int left, int row, int rise, int rows) {
    blit_at(size_class, set, left, row_address(row, rise), rows);
}

void draw_sky_body(int left) { blit_at(0, set_sky_body, left, sky_body_top_row * view_buffer_row_bytes, 32); }

void draw_trunk_strip(int width, int left, int row, int height) {
    if (width < 1 || width > 6) return;
    const uint8_t* mask = cga_view.trunk_masks[width - 1][left & 3];
    const int first_byte = left >> 2;
    const int from = std::max(0, -first_byte), to = std::min(3, view_buffer_row_bytes - first_byte);
    const int base = row_address(row, 0);
    const int last = std::min(height, floor_div(buffer_bytes - 1 - base, view_buffer_row_bytes) + 1);
    const bool whole = from == 0 && to == 3;
    for (int k = std::max(0, -floor_div(base, view_buffer_row_bytes)); k < last; ++k) {
        uint8_t* bytes = buffer() + base + k * view_buffer_row_bytes + first_byte;
        if (whole) {
            bytes[0] &= mask[0];
            bytes[1] &= mask[1];
            bytes[2] &= mask[2];
        } else {
            for (int b = from; b < to; ++b) bytes[b] &= mask[b];
        }
    }
}

int sprite_set_of_picture(uint16_t picture) { return picture / cga_set_size; }

// --- Showing the frame --------------------------------------------------------

void finish_frame() {}

// The view from its top row down, as soon as the retrace has begun.
void show_frame() {
    wait_retrace();
    render.pointer_drawn = 0;
    uint8_t* screen = cga_screen();
    for (int b = shown_rows - 1; b >= 0; --b)
        std::memcpy(screen + cga_view.screen_row_address[b],
                    buffer() + b * view_buffer_row_bytes + view_buffer_margin_bytes, visible_bytes);
}

// The killed screen's obelisk, composed in the first bytes of view_buffer
// over what the screen shows at columns 128..167, rows 8..103.
void draw_obelisk_picture() {
    constexpr int region_bytes = 10, region_rows = 96, bottom_screen_row = 103, first_byte = 32;
    uint8_t* screen = cga_screen();
    for (int b = 0; b < region_rows; ++b)
        std::memcpy(buffer() + b * view_buffer_row_bytes, screen + cga_offset(bottom_screen_row - b, first_byte),
                    region_bytes);
    constexpr int sets[3] = {set_obelisk_bottom, set_obelisk_middle, set_obelisk_top};
    for (int i = 0; i < 3; ++i) blit_at(0, sets[i], 0, 32 * (i + 1) * view_buffer_row_bytes, 32);
    for (int b = 0; b < region_rows; ++b)
        std::memcpy(screen + cga_offset(bottom_screen_row - b, first_byte), buffer() + b * view_buffer_row_bytes,
                    region_bytes);
}
