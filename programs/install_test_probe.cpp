// For the install test: a program of the game's own routines that reads the
// progress word, raises it by one and saves it, as the world loop does
// after a solve, then says so on the terminal. It finds its data folder as
// the game's programs do.
#include <cstdio>

#include "flow/data_files.h"
#include "flow/dos_file.h"
#include "flow/flow_state.h"
#include "host/run.h"

namespace {

void save_once() {
    load_best_world();
    flow.best_world = uint16_t(flow.best_world + 1);
    save_best_world();  // retries on its disk-error screen until it succeeds
    char line[40];
    std::snprintf(line, sizeof line, "saved best world %u\r\n", unsigned(flow.best_world));
    dos::write_text(1, line);
}

}  // namespace

int main(int argc, char** argv) { return host::run(argc, argv, "install_test_probe", save_once); }
