#include "host/sdl/window_run.h"

#include <iostream>
#include <string>

#include "host/run_on.h"
#include "host/sdl/sdl_host.h"
#include "host/user_folders.h"

namespace host {

int run_in_window(const Options& o, const pc::MachineOptions& mo, GameMain main, const char* program) {
    SdlHost h(program);
    std::string error;
    if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
        std::cerr << program << ": --wav: cannot write " << o.wav << ": " << error << "\n";
        return 2;
    }
    if (!h.open(error)) {
        std::cerr << program << ": " << error << "\n";
        return 1;
    }
    pc::MachineOptions with_copies = mo;
    with_copies.overlay_folder = user_data_folder();
    pc::Machine m(with_copies);
    reporting_to_terminal(m, program);
    m.make_current();
    return run_on(m, h, main, program);
}

}  // namespace host
