/*
 * Shows the map and hands control back afterwards. show_map saves a visible pointer's place,
 * switches to mode 0, draws the map around the window from map_window and waits for a code.
 * leave_map then receives the earlier mode, which restore_map_mode puts back.
 */
#include "play/map_view.h"

#include "flow/flow_state.h"
#include "play/play_state.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "world/world_map.h"

namespace {

uint8_t window_origin(uint8_t player) {
    int v = player - 16;
    if (v <= 0) return 0;
    if (v >= 224) return 224;
    return uint8_t(v);
}

// Bit 2 is masked off, so blooded land 2 counts the same as land 6.
int ground_bits(int column, int row) { return world.map[cell_at(uint8_t(row), uint8_t(column))] & 3; }

// Waits for any input code, which is used up and does nothing else.
void wait_for_any_code() {
    // Uses up a code already waiting, which would otherwise close the map at once.
    poll_input();
    do {
        pc::hlt();
    } while (poll_input() == 0);
}

}  // namespace

MapWindow map_window() {
    return {window_origin(uint8_t(play.player_x >> 8)), window_origin(uint8_t(play.player_y >> 8))};
}

OverviewDot overview_dot(int i, int k, MapWindow window) {
    const int c = 2 * i, r = 2 * k;
    const int s = ground_bits(c, r) + ground_bits(c + 1, r) + ground_bits(c, r + 1) + ground_bits(c + 1, r + 1);
    const bool inside = uint8_t(c - window.column) <= 32 && uint8_t(r - window.row) <= 32;
    return {s >= 4, inside};
}

void restore_map_mode(uint16_t remembered_mode) {
    platform.pointer_mode = remembered_mode;
    if (remembered_mode == 1) {
        platform.pointer_x = play.saved_pointer_x;
        platform.pointer_y = play.saved_pointer_y;
        set_mouse_position(platform.pointer_x, platform.pointer_y);
    }
    // Drops motion made over the map, which look mode would take as a turn.
    read_mouse_motion();
}

void show_map() {
    const uint16_t remembered_mode = platform.pointer_mode;
    if (remembered_mode == 1) {
        platform.pointer_mode = 0;
        play.saved_pointer_x = platform.pointer_x;
        play.saved_pointer_y = platform.pointer_y;
    }
    read_mouse_motion();
    draw_map(map_window());
    // The mode stays 0 on this path, as leave_map is not called.
    if (flow.map_no_wait == 1) return;
    wait_for_any_code();
    leave_map(remembered_mode);
}
