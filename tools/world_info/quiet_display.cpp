// The quiet adapter: a third build's drawing, for the tools that run worlds
// without a screen (world_info and the benchmark of its ticks). It defines
// every operation that each build's drawing folder defines for the shared
// game (flow/display.h, play/play_display.h, play/map_view.h,
// render/pointer.h, render/drawing.h and the few values and tables each
// build gives), and draws nothing: no screen memory, no palette, no waits.
// What the operations do to the game's own state it does as the builds do
// (the death ending's result, the obelisk taken off when a world is
// solved), so that play runs on as it would; it draws no random numbers
// for a dissolve it does not show.
//
// The tools link it in place of render/cga or render/ega, as the programs
// link theirs; a shared operation it lacks fails their link.
#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/text.h"
#include "play/map_view.h"
#include "play/play_display.h"
#include "render/drawing.h"
#include "render/pointer.h"
#include "render/render_state.h"
#include "render/view_geometry.h"
#include "world/object_placement.h"
#include "world/world_map.h"

// --- Data files --------------------------------------------------------------

// The CGA build's picture files by name; nothing is read from them.
const DataFile picture_files[2] = {{"J.BIN", 0}, {"K.BIN", 0}};
const bool return_abandons_land_bitmap = false;

// --- The game flow's screens -------------------------------------------------

void set_graphics_mode() {}
void load_pictures() {}
void show_title() {}
void convert_sprites() {}
void show_clean_title() {}
void select_play_palette() {}
void clear_screen() {}
void clear_selection_screen() {}
void clear_lower_screen() {}
void clear_for_quit_prompt() {}
void leave_quit_prompt() {}
void show_map_page() {}
void show_printed_page() {}
void keep_killed_map() {}
void draw_killed_trunk() {}
void start_killed_animation() {}
void show_killed_frame(int) {}
void wipe_killed_screen(uint16_t) {}
void wait_after_wipe() {}
void draw_obelisk_picture() {}
void clear_whole_screen() {}
void reset_display_state() {}

const uint8_t* print_text(const uint8_t* record) {
    const uint8_t* p = record + 2;
    while (*p != '$') ++p;
    return p + 1;
}

// --- Play ----------------------------------------------------------------------

void draw_energy_bar() {}
void draw_timer_bar() {}
void draw_stone_icons() {}
void start_game_display() {}
void first_game_picture() {}
void palette_key() {}
void restore_normal_sky() {}
void egg_warning(uint16_t) {}
uint16_t death_flash_colour(DeathCause) { return 0; }
void death_ending() { flow.game_result = GameResult::killed; }
void dissolve_into_solved_view(uint16_t obelisk_cell) { world.map[obelisk_cell] &= 0x0F; }
void draw_map(MapWindow) {}
void leave_map(uint16_t remembered_mode) { restore_map_mode(remembered_mode); }

// --- The view ------------------------------------------------------------------

// Stone pictures are plain sprite set numbers here: set 16 is the waiting
// stone, one set a step.
uint16_t stone_start_picture() { return 16; }
int sprite_set_of_picture(uint16_t picture) { return picture; }

// A view 320 columns wide with its centre straight ahead; nothing is cast.
void build_rendering_tables() {}
int16_t view_centre_column() { return 160; }

void fill_sky(bool) {}
void begin_ground_row(int) {}
void paint_span(int, int, uint8_t) {}
void begin_object_pass() {}
void draw_sky_body(int) {}
void blit_sprite(int, int, int, int, int, int) {}
void draw_trunk_strip(int, int, int, int) {}
void finish_frame() {}
void show_frame() { render.pointer_drawn = 0; }
void draw_pointer() {}
void move_pointer() {}
