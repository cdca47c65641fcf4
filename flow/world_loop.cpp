/*
 * Runs the outer cycle of the game: select a world, create it, play it and act on the result.
 * run_game has to come before finish_game, which reads flow.game_result. A solve changes
 * world.world_number and flow.best_world, and both stay in force for the next pass. Esc at
 * quit_prompt leads to leave_program.
 */
#include "flow/world_loop.h"

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/game_main.h"
#include "flow/screens.h"
#include "flow/text.h"
#include "platform/input.h"
#include "play/game_loop.h"
#include "play/map_view.h"
#include "platform/platform_state.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace {

constexpr TextRecord escape_text{5, 10, "ESCAPE     TO QUIT GAME"};
constexpr TextRecord any_key_text{5, 12, "ANY KEY    TO CONTINUE PLAYING"};

void after_killed() {
    flow.map_no_wait = 1;
    show_map();
    flow.map_no_wait = 0;
    show_map_page();
    with_overlay([] { print_killed_text(); });
    show_killed();
    clear_whole_screen();
}

}  // namespace

bool advance_after_solve() {
    int16_t old_best = int16_t(flow.best_world);
    int16_t n = int16_t(world.world_number + 1);
    // From 100 on only even worlds follow: 99 gives 100, 101, then 102, and 101 gives 102, 103,
    // then 104.
    if (n >= 100) {
        n = int16_t(n + 1);
        if (n & 1) n = int16_t(n + 1);
    }
    int16_t best = int16_t(flow.best_world);
    if (n > best) best = n;
    if (best > 9999) best = 9999;
    if (n > 9999) n = 9999;
    world.world_number = uint16_t(n);
    flow.best_world = uint16_t(best);
    // Compared after the cap, so solving world 9999 again with the best already 9999 asks for no
    // save.
    return best != old_best;
}

void world_loop() {
    for (;;) {
        if (select_world() == 1) {
            if (quit_prompt()) leave_program(0);
            continue;
        }
        // A world whose record or land bitmap the player gave up on (Esc
        // on the disk-error screen) is not played.
        if (!create_world()) continue;
        run_game();
        finish_game();
    }
}

void finish_game() {
    // Flips the low bit after every game, whatever its result.
    platform.pointer_mode ^= 1;
    switch (flow.game_result) {
    case GameResult::solved:
        show_solved();
        if (advance_after_solve()) save_best_world();
        break;
    case GameResult::killed: after_killed(); break;
    default: break;
    }
}

bool quit_prompt() {
    clear_for_quit_prompt();
    print_text(escape_text.bytes);
    print_text(any_key_text.bytes);
    if (wait_for_input() == input_esc) return true;
    leave_quit_prompt();
    return false;
}
