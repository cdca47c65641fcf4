// The world loop's rules.
#pragma once

#include <cstdint>

// After a solve: the next world and the best world reached. Returns true
// when best_world grew, so that the progress record must be written.
bool advance_after_solve();

// Selection, creation, one game and its outcome, for ever; F10 on the
// selection screen leads to the quit prompt, whose Esc ends the program.
[[noreturn]] void world_loop();

// After run_game: the outcome by game_result (solved: the solved screen
// and the advance; killed: the map and the killed screen).
void finish_game();

// The quit prompt: returns true when the player chose to leave (Esc).
bool quit_prompt();
