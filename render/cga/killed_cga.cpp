// The killed screen in the CGA build: the killer's frames are composed in
// the view buffer over a copy of the screen area behind them, then put on
// the screen; the wipe fills it from both sides, a line at a time.
#include <cstring>

#include "flow/display.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"

namespace {

// The area behind the frames: x 128..167 (10 bytes), lines 38..71.
constexpr int area_byte = 32, area_bytes = 10, area_top = 38, area_lines = 34;
// The frame's top line and left edge (x 132: byte 33, on a byte boundary).
constexpr int frame_top = 39, frame_byte = 33;

// The kept area, below the part of the view buffer that composes a frame.
uint8_t* kept_area() { return cga_render.view_buffer + area_lines * area_bytes; }

constexpr uint8_t wipe_fill[3] = {0xAA, 0xFF, 0x55};  // blood, quicksand, sea

}  // namespace

void show_printed_page() {}

void keep_killed_map() {}

void draw_killed_trunk() {
    for (int y = 70; y <= 129; ++y) cga_fill_pixels(y, 145, 150, 0);
}

void start_killed_animation() {
    for (int l = 0; l < area_lines; ++l)
        std::memcpy(kept_area() + area_bytes * l, cga_screen() + cga_offset(area_top + l, area_byte), area_bytes);
}

void show_killed_frame(int set) {
    uint8_t* area = cga_render.view_buffer;
    std::memcpy(area, kept_area(), area_bytes * area_lines);
    const uint8_t* image = cga_pictures.sprite_sheet + cga_set_size * set;
    const uint8_t* mask = image + cga_half_size;
    for (int row = 0; row < 32; ++row) {
        uint8_t* line = area + area_bytes * (frame_top - area_top + row) + (frame_byte - area_byte);
        for (int b = 0; b < 8; ++b) line[b] = uint8_t((line[b] & mask[8 * row + b]) | image[8 * row + b]);
    }
    wait_frames(8);
    for (int l = 0; l < area_lines; ++l)
        std::memcpy(cga_screen() + cga_offset(area_top + l, area_byte), area + area_bytes * l, area_bytes);
}

void wipe_killed_screen(uint16_t killer) {
    wait_frames(25);
    const uint8_t fill = wipe_fill[killer - 5];
    for (int n = 1; n <= 80; ++n) {
        for (int y = 0; y < 200; y += 2) std::memset(cga_screen() + cga_offset(y, 0), fill, n);
        for (int y = 1; y < 200; y += 2) std::memset(cga_screen() + cga_offset(y, 80 - n), fill, n);
        wait_retrace();
    }
}

void wait_after_wipe() { wait_for_input(); }
