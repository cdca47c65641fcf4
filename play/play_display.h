// What play shows that each build draws its own way: the status panel,
// the sky's warning colours, the death flash and ending, the first
// picture of a game and the dissolve of a solved world. The CGA build
// defines these in render/cga, the EGA build in render/ega.
#pragma once

#include <cstdint>

// The status panel under the view.
void draw_energy_bar();
void draw_timer_bar();
void draw_stone_icons();

// The display state a game starts with (the normal sky; the EGA build
// also directs drawing to page 1 and clears the sky flash).
void start_game_display();
// The first picture of a game, before the status panel (the EGA build
// renders one frame; the CGA build shows nothing yet).
void first_game_picture();

// F5: the CGA build's other palette; nothing in the EGA build.
void palette_key();

// The normal sky again (when an egg is chosen).
void restore_normal_sky();
// The egg warning on the egg countdown's value (called while eggs remain):
// the sky darkens, turns black, flashes and sounds at the build's moments.
void egg_warning(uint16_t egg_countdown);

// What killed the player, for the colour of the death flash.
enum class DeathCause { object, quicksand, sea, blood, obelisk };
uint16_t death_flash_colour(DeathCause cause);
// After the death flash: the build's waits and fill; sets game_result killed.
void death_ending();

// Touching the obelisk with every stone active: takes the obelisk off
// `obelisk_cell` at the build's moment and dissolves the view into the
// picture without it.
void dissolve_into_solved_view(uint16_t obelisk_cell);
