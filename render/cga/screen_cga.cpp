// The game flow's screens in the CGA build.
#include <cstring>
#include <memory>

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"

// Serves the game flow by writing pixels straight into CGA memory and leaving mode and palette
// changes to the video BIOS; several of the flow's steps come down to the same full clear.
const bool return_abandons_land_bitmap = false;

// Both ends are included, and x0 > x1 draws nothing. For x = 5 the pixel is in byte 1 at shift 4;
// its neighbours keep their bits.
void cga_fill_pixels(int y, int x0, int x1, int colour) {
    uint8_t* line = cga_screen() + cga_offset(y, 0);
    for (int x = x0; x <= x1; ++x) {
        const int shift = 6 - 2 * (x % 4);
        uint8_t& b = line[x / 4];
        b = uint8_t((b & ~(3 << shift)) | (colour << shift));
    }
}

void select_cga_palette(int palette) {
    pc::Regs r;
    r.ax = 0x0B00;
    r.bx = uint16_t(0x0100 | (palette & 1));
    pc::interrupt(0x10, r);
}

// Mode 4 also blanks the screen, and palette 0 is then selected whatever flow.palette_select
// holds.
void set_graphics_mode() {
    pc::Regs r;
    r.ax = 0x0004;
    pc::interrupt(0x10, r);
    select_cga_palette(0);
}

void select_play_palette() { select_cga_palette(1); }

void clear_screen() { std::memset(cga_screen(), 0, cga_screen_bytes); }

void clear_selection_screen() { clear_screen(); }

void clear_lower_screen() {
    // The last 4096 bytes of each bank: lines 104..199, and lines 102 and
    // 103 from pixel 64 on.
    std::memset(cga_screen() + cga_bank_bytes - 4096, 0, 4096);
    std::memset(cga_screen() + cga_screen_bytes - 4096, 0, 4096);
}

void clear_for_quit_prompt() { set_graphics_mode(); }

// The prompt's mode set left palette 0 on, so the player's choice is selected again.
void leave_quit_prompt() { select_cga_palette(flow.palette_select); }

void show_map_page() {}

void clear_whole_screen() { clear_screen(); }

void reset_display_state() {
    cga_render = CgaRenderState{};
    // In place: too large for a temporary on the stack.
    std::destroy_at(&cga_pictures);
    std::construct_at(&cga_pictures);
}
