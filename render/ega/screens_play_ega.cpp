// Until the EGA build's drawing of play lands: nothing shown.
#include "flow/display.h"
#include "play/map_view.h"
#include "platform/input.h"

void show_printed_page() {}
void keep_killed_map() {}
void draw_killed_trunk() {}
void start_killed_animation() {}
void show_killed_frame(int) {}
void wipe_killed_screen(uint16_t) {}
void wait_after_wipe() { wait_for_input(); }
void draw_obelisk_picture() {}
void draw_map(MapWindow) {}
void leave_map(uint16_t remembered_mode) { restore_map_mode(remembered_mode); }
