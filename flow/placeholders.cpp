/*
 * Consumes input in place of play, then leaves the outcome in the shared flow state.
 */
#include "flow/placeholders.h"

#include "flow/flow_state.h"
#include "platform/input.h"
#include "platform/platform_state.h"

void run_game() {
    flow.game_result = 0;
    platform.pointer_mode = 1;
    // Codes other than Esc are dropped and game_result stays 0.
    while (wait_for_input() != input_esc) {
    }
    flow.game_result = 3;
}

void show_solved() {}
void show_killed() {}
void show_map() {}
