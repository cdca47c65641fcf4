// What play shows in the CGA build: the status panel, the sky's warning
// patterns, the death flash's fill words and ending, and the dissolve of
// a solved world row by row from the view buffer.
#include <cstring>

#include "flow/flow_state.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "render/cga/sky_flash.h"
#include "render/cga/view_tables.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

constexpr int bar_left = 32;
constexpr int bar_width = 284;
constexpr int bar_most = 256;

void draw_bar(int first_row, int value, int colour) {
    if (value > bar_most) value = bar_most;
    for (int y = first_row; y < first_row + 4; ++y) {
        if (value > 0) cga_fill_pixels(y, bar_left, bar_left + value - 1, colour);
        cga_fill_pixels(y, bar_left + value, bar_left + bar_width - 1, 0);
    }
}

// A stone icon (glyph -2 waiting, -1 activated) at x, rows 190..199.
void draw_icon(int x, bool activated) {
    const uint8_t* icon = cga_pictures.images.glyph_store + (activated ? glyph_bytes : 0);
    for (int k = 0; k < glyph_height; ++k) std::memcpy(cga_screen() + cga_offset(190 + k, x / 4), icon + 2 * k, 2);
}

void set_sky(uint16_t even, uint16_t odd) {
    cga_render.sky_pattern_even = even;
    cga_render.sky_pattern_odd = odd;
}

}  // namespace

void draw_energy_bar() { draw_bar(184, play.energy, 3); }

// The timer's ticks a pixel: 16 (arithmetic shift).
void draw_timer_bar() { draw_bar(192, platform.obelisk_timer >> 4, 1); }

void draw_stone_icons() {
    if (play.stones_activated == world.stone_count) {
        for (int y = 190; y < 200; ++y) cga_fill_pixels(y, 160, 287, 0);
        return;
    }
    for (int i = 0; i < world.stone_count; ++i) draw_icon(280 - 8 * (world.stone_count - i), i < play.stones_activated);
}

void start_game_display() { restore_normal_sky(); }

void first_game_picture() {}

void palette_key() {
    flow.palette_select ^= 1;
    select_cga_palette(flow.palette_select);
}

void restore_normal_sky() { set_sky(0xDDDD, 0x7777); }

void egg_warning(uint16_t egg_countdown) {
    if (egg_countdown == 25) set_sky(0x1111, 0x4444);
    if (egg_countdown == 2) set_sky(0, 0);
    if (egg_countdown == 1) {
        start_sound(sound_warning);
        show_sky_flash();
    }
}

uint16_t death_flash_colour(DeathCause cause) {
    switch (cause) {
    case DeathCause::quicksand: return 0xFFFF;
    case DeathCause::sea: return 0x5555;
    case DeathCause::blood: return 0xAAAA;
    default: return 0x0000;
    }
}

void death_ending() {
    render.flash_countdown = 0;
    render.flash_done = 0;
    wait_frames(50);
    const uint8_t fill = uint8_t(render.flash_colour);
    for (int i = 142; i >= 0; --i) std::memset(cga_screen() + cga_view.screen_row_address[i], fill, 64);
    wait_frames(3);
    flow.game_result = GameResult::killed;
}

void dissolve_into_solved_view(uint16_t obelisk_cell) {
    world.map[obelisk_cell] &= cell_ground_bits;
    // MEND: the pointer leaves the screen before the picture without the
    // obelisk is drawn, so that neither this frame nor the timer tick (once
    // the world loop sets the mode again) puts it over the solved screen.
    platform.pointer_mode ^= 1;
    render.pointer_drawn = 0;
    erase_pointer();
    render.no_screen_copy = 1;
    render_view();
    render.no_screen_copy = 0;
    for (int step = 0; step < 300; ++step) {
        wait_retrace();
        const int d = scale_byte(uint8_t(next_random()), 140);
        const int row = d == 0 ? 0 : d - 1;
        std::memcpy(cga_screen() + cga_view.screen_row_address[row],
                    cga_render.view_buffer + view_buffer_row_bytes * row + view_buffer_margin_bytes, 64);
    }
    wait_frames(100);
}
