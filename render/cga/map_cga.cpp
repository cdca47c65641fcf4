// The map view in the CGA build: a dither of colours 1 and 3 behind the
// overview (built in the view buffer, then copied) and the zoom window in
// the ground patterns of the view.
#include <cstring>

#include "flow/display.h"
#include "play/map_view.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "render/cga/view_tables.h"
#include "render/renderer.h"
#include "world/world_map.h"

namespace {

constexpr uint8_t dither_even = 0x77;
constexpr uint8_t dither_odd = 0xDD;
constexpr int overview_x = 16, overview_y = 30;
constexpr int zoom_x = 176, zoom_y = 31;

int dither_pixel(int x, int y) {
    const uint8_t b = y % 2 == 0 ? dither_even : dither_odd;
    return (b >> (6 - 2 * (x % 4))) & 3;
}

void fill_background() {
    for (int y = 0; y < 200; ++y) std::memset(cga_screen() + cga_offset(y, 0), y % 2 == 0 ? dither_even : dither_odd, 80);
}

// The overview: 128 dots a row, 32 bytes a row of the view buffer, then
// onto the screen.
void draw_overview(MapWindow window) {
    uint8_t* buffer = cga_render.view_buffer;
    std::memset(buffer, 0, 32 * 128);
    for (int k = 0; k < 128; ++k) {
        for (int i = 0; i < 128; ++i) {
            const OverviewDot dot = overview_dot(i, k, window);
            int colour = dot.land ? 2 : dither_pixel(overview_x + i, overview_y + k);
            if (dot.highlight) colour = dot.land ? 0 : 1;
            buffer[32 * k + i / 4] |= uint8_t(colour << (6 - 2 * (i % 4)));
        }
    }
    for (int k = 0; k < 128; ++k) std::memcpy(cga_screen() + cga_offset(overview_y + k, overview_x / 4), buffer + 32 * k, 32);
}

void draw_zoom(MapWindow window) {
    for (int b = 0; b < 32; ++b) {
        for (int a = 0; a < 32; ++a) {
            // The view's odd-row pattern, and the same a pixel further on
            // (the even rows' pattern) on the block's second and fourth lines.
            const uint8_t v = world.map[cell_at(uint8_t(window.row + b), uint8_t(window.column + a))];
            const uint8_t pattern = uint8_t(ground_patterns[ground_set_a][v & 7]);
            const uint8_t rotated = uint8_t(pattern << 2 | pattern >> 6);
            for (int line = 0; line < 4; ++line)
                cga_screen()[cga_offset(zoom_y + 4 * b + line, zoom_x / 4 + a)] = line % 2 == 0 ? pattern : rotated;
        }
    }
    const int px = (play.player_x >> 8) - window.column, py = (play.player_y >> 8) - window.row;
    for (int line = 0; line < 4; ++line) cga_screen()[cga_offset(zoom_y + 4 * py + line, zoom_x / 4 + px)] = 0;
}

void draw_frame() {
    for (int y = 31; y <= 160; ++y) cga_fill_pixels(y, 175, 175, 0);
    cga_fill_pixels(31, 176, 304, 0);
    for (int y = 31; y <= 158; ++y) cga_fill_pixels(y, 304, 305, 0);
    cga_fill_pixels(159, 176, 305, 0);
    cga_fill_pixels(160, 176, 305, 0);
    for (int row = 0; row < 16; ++row)
        std::memcpy(cga_screen() + cga_offset(170 + row, 40 / 4), cga_pictures.images.map_picture + 4 * row,
                    4);
}

}  // namespace

void draw_map(MapWindow window) {
    fill_background();
    draw_overview(window);
    draw_zoom(window);
    draw_frame();
}

void leave_map(uint16_t remembered_mode) {
    clear_screen();
    restore_map_mode(remembered_mode);
    render_view();
    draw_stone_icons();
    draw_energy_bar();
    wait_frames(25);
}
