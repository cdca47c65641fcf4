// What play shows in the EGA build: the status panel on both pages, the
// sky's warning colours, the death flash's colours and ending, and the
// dissolve of a solved world from the hidden page into the shown one.
#include "flow/flow_state.h"
#include "flow/picture_format.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/screen_geometry.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

constexpr int bar_left = 32;
constexpr int bar_width = 256;

void draw_bar(int first_row, int rows, int value, uint8_t colour) {
    if (value > bar_width) value = bar_width;
    for (uint16_t page : both_pages) {
        for (int y = first_row; y < first_row + rows; ++y) {
            if (value > 0) fill_pixels(page, y, bar_left, bar_left + value - 1, colour);
            if (value < bar_width) fill_pixels(page, y, bar_left + value, bar_left + bar_width - 1, 0);
        }
    }
}

void draw_icon(int x, bool activated) {
    const uint16_t icon = uint16_t(ega_stone_icon_offset[activated ? 1 : 0]);
    set_mode_register(1);
    set_bit_mask(0xFF);
    set_map_mask(0x0F);
    for (uint16_t page : both_pages)
        for (int k = 0; k < glyph_height; ++k) {
            pc::ega_read(uint16_t(icon + k));
            pc::ega_write(uint16_t(page + 40 * (189 + k) + x / 8), 0);
        }
    set_mode_register(0);
}

}  // namespace

void draw_energy_bar() { draw_bar(185, 3, play.energy, 6); }

void draw_timer_bar() { draw_bar(192, 3, platform.obelisk_timer >> 4, 1); }

void draw_stone_icons() {
    if (play.stones_activated == world.stone_count) {
        for (uint16_t page : both_pages)
            for (int y = 189; y < 200; ++y) fill_pixels(page, y, 168, 295, 0);
        return;
    }
    for (int i = 0; i < world.stone_count; ++i) draw_icon(280 - 8 * i, i < play.stones_activated);
}

namespace {

// The view: rows 39..181, bytes 4..35 (columns 32..287).
constexpr int view_top_row = 39, view_bottom_row = ground_bottom_y;
constexpr int view_first_byte = view_left_x / 8, view_end_byte = view_first_byte + 32;

// MEND: the frames of play are drawn on both pages by turns, but nothing
// before the first game draws on page 1, where the title picture stays,
// and a game leaves its panel and its last frames there for the next one
// (icons of stones it had, its timer bar). Shown on every second frame,
// whatever differs between the pages outside the view would flicker. So a
// game starts with page 1, which is hidden, all black and page 0, which
// is shown, black outside the view; its view keeps what the screen showed
// until the first frame covers it.
void clear_outside_the_view() {
    fill_with_colour(ega_page_one, ega_page_bytes, 0);
    fill_with_colour(0, uint16_t(ega_row_bytes * view_top_row), 0);
    for (int y = view_top_row; y <= view_bottom_row; ++y) {
        fill_with_colour(uint16_t(ega_row_bytes * y), view_first_byte, 0);
        fill_with_colour(uint16_t(ega_row_bytes * y + view_end_byte), uint16_t(ega_row_bytes - view_end_byte), 0);
    }
    fill_with_colour(uint16_t(ega_row_bytes * (view_bottom_row + 1)),
                     uint16_t(ega_row_bytes * (ega_rows - view_bottom_row - 1)), 0);
}

}  // namespace

void start_game_display() {
    clear_outside_the_view();
    ega_display.draw_page_offset = ega_page_one;
    ega_display.flash_frames_left = 0;
    restore_normal_sky();
}

void first_game_picture() { render_view(); }

void palette_key() {}

void restore_normal_sky() { ega_display.sky_colour = 9; }

void egg_warning(uint16_t egg_countdown) {
    if (egg_countdown == 25) ega_display.sky_colour = 12;
    if (egg_countdown == 7) {
        ega_display.sky_colour = 0;
        start_sound(sound_warning);
        ega_display.flash_frames_left = 6;
    }
    if (egg_countdown == 2) ega_display.sky_colour = 15;
}

uint16_t death_flash_colour(DeathCause cause) {
    switch (cause) {
    case DeathCause::object: return 6;
    case DeathCause::quicksand: return 5;
    case DeathCause::sea: return 4;
    case DeathCause::blood: return 2;
    case DeathCause::obelisk: return 14;
    }
    return 0;
}

// The last two frames of the view already showed the flash's colour.
void death_ending() {
    render.flash_countdown = 0;
    render.flash_done = 0;
    wait_frames(3);
    flow.game_result = GameResult::killed;
    wait_frames(50);
}

void dissolve_into_solved_view(uint16_t obelisk_cell) {
    platform.pointer_mode ^= 1;
    render.pointer_drawn = 0;
    render_view();
    wait_frames(10);
    if (ega_display.page_zero_shown == 0) render_view();
    world.map[obelisk_cell] &= cell_ground_bits;
    render.no_screen_copy = 1;
    render_view();
    render.no_screen_copy = 0;
    set_mode_register(1);
    set_map_mask(0x0F);
    for (int step = 0; step < 300; ++step) {
        wait_retrace();
        const int row = scale_byte(uint8_t(next_random()), 140) + 40;
        for (int b = 0; b < 40; ++b) {
            pc::ega_read(uint16_t(ega_page_one + 40 * row + b));
            pc::ega_write(uint16_t(40 * row + b), 0);
        }
    }
    set_mode_register(0);
    wait_frames(100);
}
