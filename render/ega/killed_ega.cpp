// The killed screen in the EGA build: both pages hold the map and the
// killed text; each frame is drawn on the page not shown and flipped.
#include "flow/display.h"
#include "flow/flow_state.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"

namespace {

constexpr uint8_t wipe_colour[3] = {2, 5, 4};  // blood, quicksand, sea

}  // namespace

void show_printed_page() { show_page_zero(); }

void keep_killed_map() { copy_through_latches(0, ega_page_one, ega_page_bytes); }

void draw_killed_trunk() {
    for (uint16_t page : both_pages)
        for (int y = 98; y <= 125; ++y) fill_pixels(page, y, 141, 146, 0);
}

void start_killed_animation() {}

void show_killed_frame(int set) {
    const uint16_t page = ega_display.draw_page_offset;
    if (flow.killer != 4)
        for (int y = 70; y <= 101; ++y) fill_pixels(page, y, 128, 159, 4);
    draw_killed_sprite(page, set);
    wait_frames(8);
    page_flip();
}

void wipe_killed_screen(uint16_t killer) {
    wait_frames(25);
    fill_with_colour(0, ega_page_bytes, wipe_colour[killer - 5]);
}

void wait_after_wipe() {
    poll_input();
    wait_for_input();
}
