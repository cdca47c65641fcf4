// One game: run_game plays the world just created until it is solved,
// the player is killed or Esc ends it, and leaves game_result solved,
// killed or quit.
#pragma once

#include <cstdint>

void run_game();

// One pass of the game loop.
void game_pass();

// At the ends of the pointer's range the view turns 2 degrees a pass.
void edge_turning();

// A heading brought back into 0..359.
int16_t normal_heading(int heading);
