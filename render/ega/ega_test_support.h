// For the EGA build's drawing tests: the machine of render_test::with_view
// in mode 0Dh, the pixels of either display page read straight from the
// planes, pages filled with known pixels, and the sprites as start-up's
// conversion keeps them.
#pragma once

#include <cstdint>
#include <string>

#include "flow/picture_format.h"
#include "render/ega/ega_display.h"
#include "render/ega/ega_pictures.h"
#include "render/render_test_support.h"

namespace ega_test {

using namespace render_test;

constexpr uint16_t pages[2] = {0, ega_page_one};
constexpr int page_width = 320;

// Colour index 0..15 of pixel (x, y) of the page at `page`.
inline int page_pixel(pc::Machine& m, uint16_t page, int x, int y) {
    const uint16_t at = uint16_t(page + ega_row_bytes * y + x / 8);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((m.ega().plane(p, at) >> (7 - x % 8)) & 1) << p;
    return colour;
}

inline void set_page_pixel(pc::Machine& m, uint16_t page, int x, int y, int colour) {
    const uint16_t at = uint16_t(page + ega_row_bytes * y + x / 8);
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
        uint8_t& b = m.ega().plane(p, at);
        b = uint8_t((colour >> p & 1) ? b | bit : b & ~bit);
    }
}

// A page of known pixels: every pixel's colour follows from its place
// (never colour 0, 8 or 15, the colours the drawing under test writes
// most).
inline int test_colour(int x, int y) {
    static constexpr int colours[12] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13};
    return colours[(x * 5 + y * 3) % 12];
}
inline void paint_test_page(pc::Machine& m, uint16_t page) {
    for (int y = 0; y < ega_rows; ++y)
        for (int x = 0; x < page_width; ++x) set_page_pixel(m, page, x, y, test_colour(x, y));
}

// The page as the display would show it, in the palette loaded.
inline pc::Picture page_picture(pc::Machine& m, uint16_t page) {
    pc::Picture p;
    for (int y = 0; y < ega_rows; ++y)
        for (int x = 0; x < page_width; ++x)
            p[size_t(y) * page_width + x] = pc::Ega::rgb_of(m.ega().palette(page_pixel(m, page, x, y)));
    return p;
}

// Colour of pixel (x, y) of sprite set `set` at full size.
inline int sprite_colour(int set, int x, int y) {
    return ega_pictures.sprite_sheet[set * ega_set_size + sprite_size * y + x];
}

// The page on screen and the page drawn on.
inline uint16_t shown_page() { return ega_display.page_zero_shown == 1 ? 0 : ega_page_one; }

}  // namespace ega_test
