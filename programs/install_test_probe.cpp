// For the install test: the game's own progress routines on the virtual
// drive as an installed game has it, the data folder beside the program and
// the player's saved copies in the player's data folder. It reads the
// progress word, raises it by one and saves it, as the world loop does after
// a solve, and says so on the terminal.
#include <cstdio>

#include "flow/data_files.h"
#include "flow/dos_file.h"
#include "flow/flow_state.h"
#include "host/headless/headless_host.h"
#include "host/run.h"
#include "host/run_on.h"
#include "host/user_folders.h"

namespace {

void save_once() {
    load_best_world();
    flow.best_world = uint16_t(flow.best_world + 1);
    save_best_world();  // on its disk-error screen until it succeeds, or the host ends the run
    char line[40];
    std::snprintf(line, sizeof line, "saved best world %u\r\n", unsigned(flow.best_world));
    dos::write_text(1, line);
}

}  // namespace

int main() {
    pc::MachineOptions options;
    options.data_folder = host::default_data_folder();
    options.overlay_folder = host::user_data_folder();
    host::HeadlessHost h(host::Script{});  // a wait for input ends the run
    pc::Machine m(options);
    m.make_current();
    return host::run_on(m, h, save_once, "install_test_probe");
}
