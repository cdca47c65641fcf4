// The game flow's screens in the EGA build: two pages of 8000 bytes a
// plane, cleared through set/reset and copied through the latches.
#include <memory>

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"
#include "render/ega/ega_pictures.h"

const bool return_abandons_land_bitmap = true;

void set_graphics_mode() {
    pc::Regs r;
    r.ax = 0x000D;
    pc::interrupt(0x10, r);
    pc::Regs p;
    p.ax = 0x1002;
    p.data = const_cast<uint8_t*>(ega_palette_table);
    pc::interrupt(0x10, p);
}

void select_play_palette() {}

void clear_screen() { fill_with_colour(0, ega_page_bytes, 0); }

void clear_selection_screen() {
    clear_screen();
    show_page_zero();
}

void clear_lower_screen() { fill_with_colour(40 * 100, 40 * 100, 0); }

void clear_for_quit_prompt() { clear_screen(); }

void leave_quit_prompt() {}

void show_map_page() {
    if (ega_display.page_zero_shown == 1) return;
    copy_through_latches(ega_page_one, 0, ega_page_bytes);
    // Between two retraces, as every page change: page 1 is drawn on next
    // (the killed screen's frames), and must be off the screen by then.
    show_page_zero();
}

void clear_whole_screen() { fill_with_colour(0, 2 * ega_page_bytes, 0); }

void reset_display_state() {
    ega_display = EgaDisplay{};
    // In place: too large for a temporary on the stack.
    std::destroy_at(&ega_pictures);
    std::construct_at(&ega_pictures);
}
