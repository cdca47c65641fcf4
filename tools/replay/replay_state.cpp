// replay_state_cga, replay_state_ega: one game of a world in the headless
// host, driven by an input script, and the game state it ended in.
//
//   replay_state_ega WORLD OUTPUT --headless SCRIPT [--data DIR] [--speed period|fast]
//
// The game begins one second into PC time in both builds; the script's
// times count from the program's start. When the game ends, or the script
// before it, the state (the result, 0 while still playing, energy, the
// player, the object tables and the world map, as text) is written to
// OUTPUT. Exit code: the host's (0 when the run ended well), 1 when OUTPUT
// cannot be written, 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/run.h"
#include "replay_game.h"
#include "world/create_world.h"

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "replay_state";
    const std::string synopsis =
        std::string(program) + " WORLD OUTPUT --headless SCRIPT [--data DIR] [--speed S]";
    if (auto code = take_replay_help(
            argc, argv, program, synopsis.c_str(),
            "  Plays world WORLD (1..9999) with the mouse from one second of PC time on,\n"
            "  driven by SCRIPT, and writes the state the game ends in to OUTPUT as text.\n"
            "  Exit code: the host's, 1 when OUTPUT cannot be written, 2 for bad arguments.\n"))
        return *code;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s (see --help)\n", synopsis.c_str());
        return 2;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (*argv[1] == 0 || *end != 0 || n < 1 || n > 9999) {
        std::fprintf(stderr, "%s: no world %s (1..9999)\n", program, argv[1]);
        return 2;
    }
    replay_world = uint16_t(n);
    replay_output = argv[2];
    std::remove(replay_output.c_str());
    // The host's options follow.
    argv[2] = argv[0];
    const int code = host::run(argc - 2, argv + 2, program, replay_game);
    if (code != 0) return code;
    return write_game_state() ? 0 : 1;
}
