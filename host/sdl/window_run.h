// The window host's half of host::run, which a program with a window hands
// to it: host::run(argc, argv, "play_ega", game_main, host::run_in_window).
// This header needs no SDL; the program links kl_host_sdl.
#pragma once

#include "host/run.h"

namespace host {

// Opens the window and runs `main` in real time; the exit code as run()
// gives it (1 without a display, 2 when the --wav file cannot be written).
int run_in_window(const Options& options, const pc::MachineOptions& machine, GameMain main, const char* program);

}  // namespace host
