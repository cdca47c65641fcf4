// A world as it evolves without a player's hand: created as the first game
// after the program starts, then run for a number of world ticks with the
// player standing at the start and no input. Death is not tested.
#pragma once

#include <cstdint>

// Creates world n (101..9999 here) with everything that runs on from game
// to game at its program-start value (token_random, necromancer_phase,
// soul_frame, egg_frame, pending_tokens), sets the start-of-game state and
// runs `ticks` world ticks. The drawing of the ticks (the egg warning, the
// timer bar) goes to the drawing the program links; world_info links one
// that draws nothing.
void run_world_ticks(uint16_t n, uint32_t ticks);

// Cells whose terrain code is 0 to 3 (blooded sea, quicksand or land).
int count_blood_cells();
