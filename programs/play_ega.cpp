/*
 * Hands game_main and the windowed runner to host::run, whose result becomes the exit code.
 */
#include "flow/data_files.h"
#include "flow/game_main.h"
#include "host/run.h"
#include "host/sdl/window_run.h"

int main(int argc, char** argv) {
    return host::run(argc, argv,
                     {"play_ega", game_main, host::run_in_window, nullptr, {progress_file.name, progress_offset}});
}
