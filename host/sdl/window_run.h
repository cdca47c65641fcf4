// The window host's half of host::run, which a program with a window hands
// to it: host::run(argc, argv, {"play_ega", game_main, host::run_in_window}).
// This header needs no SDL; the program links kl_host_sdl.
#pragma once

#include "host/run.h"

namespace host {

// Opens the window and runs the program's main routine in real time; the
// exit code as run() gives it (1 without a display, 2 when the --wav or
// --record file cannot be written).
int run_in_window(const Options& options, const pc::MachineOptions& machine, const Program& program);

}  // namespace host
