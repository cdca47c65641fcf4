// The map view in the EGA build: drawn on the page not shown, in plain
// colours, then flipped on screen.
#include "flow/picture_format.h"
#include "play/map_view.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "platform/platform_state.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"
#include "render/renderer.h"
#include "world/world_map.h"

namespace {

constexpr int overview_x = 16, overview_y = 30;
constexpr int zoom_x = 176, zoom_y = 30;

// One pixel through set/reset and the bit mask (write mode 0 is set).
void put_pixel(uint16_t page, int x, int y, uint8_t colour) {
    // The caller must have enabled set/reset on all planes. The read below loads the latches,
    // which keep the byte's other seven pixels.
    set_set_reset(colour);
    set_bit_mask(uint8_t(0x80 >> (x % 8)));
    const uint16_t at = uint16_t(page + 40 * y + x / 8);
    pc::ega_read(at);
    pc::ega_write(at, 0);
}

void draw_overview(uint16_t page, MapWindow window) {
    set_mode_register(0);
    set_set_reset_enable(0x0F);
    set_function(0);
    set_map_mask(0x0F);
    for (int k = 0; k < 128; ++k)
        for (int i = 0; i < 128; ++i) {
            const OverviewDot dot = overview_dot(i, k, window);
            const uint8_t colour = dot.highlight ? (dot.land ? 6 : 9) : (dot.land ? 7 : 4);
            // draw_map has already filled the page with colour 4, so those dots need no write.
            if (colour != 4) put_pixel(page, overview_x + i, overview_y + k, colour);
        }
    // put_pixel leaves a mask of one bit, which would spoil later writes of whole bytes.
    set_bit_mask(0xFF);
}

void draw_zoom(uint16_t page, MapWindow window) {
    for (int b = 0; b < 32; ++b)
        for (int a = 0; a < 32; ++a) {
            // The casts wrap the window round the map's edge, so row 250 plus 10 reads row 4. The
            // low three bits hold the terrain.
            uint8_t colour = world.map[cell_at(uint8_t(window.row + b), uint8_t(window.column + a))] & 7;
            if (colour == terrain_sea) colour = 9;
            for (int line = 0; line < 4; ++line)
                fill_pixels(page, zoom_y + 4 * b + line, zoom_x + 4 * a, zoom_x + 4 * a + 3, colour);
        }
    // The high byte of a position is its cell. A player in column 100 with the window at 84 gives
    // px 16, a black square at x 240..243.
    const int px = (play.player_x >> 8) - window.column, py = (play.player_y >> 8) - window.row;
    for (int line = 0; line < 4; ++line)
        fill_pixels(page, zoom_y + 4 * py + line, zoom_x + 4 * px, zoom_x + 4 * px + 3, 0);
}

void draw_frame(uint16_t page) {
    fill_pixels(page, 31, 304, 304, 0);
    for (int y = 32; y <= 159; ++y) fill_pixels(page, y, 304, 305, 0);
    fill_pixels(page, 158, 177, 303, 0);
    fill_pixels(page, 159, 178, 303, 0);
    set_mode_register(1);
    set_map_mask(0x0F);
    for (int row = 0; row < 16; ++row)
        for (int b = 0; b < 2; ++b) {
            pc::ega_read(uint16_t(ega_map_picture_offset + 2 * row + b));
            pc::ega_write(uint16_t(page + 40 * (170 + row) + 40 / 8 + b), 0);
        }
    // Back to mode 0, since set/reset has no effect in mode 1.
    set_mode_register(0);
}

}  // namespace

void draw_map(MapWindow window) {
    const uint16_t page = ega_display.draw_page_offset;
    // This must come first: the overview leaves the sea to this fill.
    fill_with_colour(page, ega_page_bytes, 4);
    draw_overview(page, window);
    draw_zoom(page, window);
    draw_frame(page);
    page_flip();
}

void leave_map(uint16_t remembered_mode) {
    const uint16_t shown = ega_display.page_zero_shown == 1 ? 0 : ega_page_one;
    // The map is on the shown page, so it vanishes at once, before the view is drawn again.
    fill_with_colour(shown, ega_page_bytes, 0);
    render_view();
    // The fill also wiped the panel outside the view; these calls draw it again on both pages.
    draw_stone_icons();
    draw_energy_bar();
    if (platform.obelisk_timer != 0) draw_timer_bar();
    wait_frames(25);
    restore_map_mode(remembered_mode);
}
