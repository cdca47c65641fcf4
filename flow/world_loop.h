// The world loop's rules.
#pragma once

#include <cstdint>

// After a solve: the next world and the best world reached. Returns true
// when best_world grew, so that the progress record must be written.
bool advance_after_solve();

// Selection, creation, one game and its outcome, for ever; returns when
// the player leaves from the selection screen (F10).
void world_loop_pass_until_leave();

// After run_game: the outcome by game_result (solved: the solved screen
// and the advance; killed: the map and the killed screen).
void finish_game();

// The quit prompt: returns true when the player chose to leave (Esc).
bool quit_prompt();
