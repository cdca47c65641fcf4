// game_state_cga, game_state_ega: the whole game as play_cga and play_ega
// play it, in the window or headless, and the game state it ended in.
//
//   game_state_ega OUTPUT [play_ega's options: --record FILE, --headless SCRIPT, ...]
//
// Its recordings are the program's own (a recording of play_ega replays in
// it, and one made with it replays in play_ega), so that a game played in
// the window and its replay can be compared field by field (the tests under
// a virtual display). When the run ends the state (as replay_state writes
// it) goes to OUTPUT. Exit code: the run's, or 1 when OUTPUT cannot be
// written, 2 for bad arguments.
#include <cstdio>
#include <string>

#include "flow/data_files.h"
#include "flow/game_main.h"
#include "host/run.h"
#include "host/sdl/window_run.h"
#include "replay_game.h"

#ifndef KL_RECORDED_AS
#error "KL_RECORDED_AS names the program whose recordings this one plays"
#endif

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "game_state";
    const std::string synopsis = std::string(program) + " OUTPUT [options of " + KL_RECORDED_AS + "]";
    if (auto code = take_replay_help(
            argc, argv, program, synopsis.c_str(),
            "  Runs the whole game as " KL_RECORDED_AS " does, in the window or headless, and\n"
            "  writes the game state it ended in to OUTPUT. Exit code: the run's, 1 when\n"
            "  OUTPUT cannot be written, 2 for bad arguments.\n"))
        return *code;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s (see --help)\n", synopsis.c_str());
        return 2;
    }
    replay_output = argv[1];
    std::remove(replay_output.c_str());
    argv[1] = argv[0];
    const int code = host::run(argc - 1, argv + 1,
                               {program, game_main, host::run_in_window, KL_RECORDED_AS,
                                {progress_file.name, progress_offset}});
    if (code != 0) return code;
    return write_game_state() ? 0 : 1;
}
