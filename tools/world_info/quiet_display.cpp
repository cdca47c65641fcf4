// world_info runs worlds without a screen: the drawing that play asks of
// each build does nothing here. The tool's programs link this file
// directly, so these definitions stand in for a build's own.
#include "flow/flow_state.h"
#include "play/play_display.h"

void draw_energy_bar() {}
void draw_timer_bar() {}
void draw_stone_icons() {}
void start_game_display() {}
void first_game_picture() {}
void restore_normal_sky() {}
void egg_warning(uint16_t) {}
uint16_t death_flash_colour(DeathCause) { return 0; }
void death_ending() { flow.game_result = GameResult::killed; }
void dissolve_into_solved_view(uint16_t) {}
void palette_key() {}
