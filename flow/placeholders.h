// Operations of play and of the screens around it that the world loop
// calls. Until play exists they are the smallest forms that keep the
// world loop going; each goes when its real form lands.
#pragma once

// One game: here, until Esc ends it (game_result 3).
void run_game();
// The solved and killed screens and the map view: here, nothing.
void show_solved();
void show_killed();
void show_map();
