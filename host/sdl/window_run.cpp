/*
 * Runs a program in an SDL window: the sound capture and the recording are opened first, then the
 * window, then the main routine, so an output file that cannot be written gives code 2 before a
 * window is opened.
 */
#include "host/sdl/window_run.h"

#include <iostream>
#include <string>

#include "host/recording.h"
#include "host/run_on.h"
#include "host/sdl/sdl_host.h"
#include "host/user_folders.h"

namespace host {

int run_in_window(const Options& o, const pc::MachineOptions& mo, const Program& program) {
    SdlHost h(program.name);
    std::string error;
    if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
        std::cerr << program.name << ": --wav: cannot write " << o.wav << ": " << error << "\n";
        return 2;
    }
    pc::MachineOptions with_copies = mo;
    with_copies.overlay_folder = user_data_folder();
    pc::Machine m(with_copies);
    reporting_to_terminal(m, program.name);
    // The best world as the game will find it at its start, the saved copy
    // first.
    RecordingWriter recording;
    if (!open_recording(recording, o, program, with_copies, m.dos())) return 2;
    // open_recording can succeed without opening anything, so the host is given the recording only
    // when it is open.
    if (recording.is_open()) h.record_to(&recording, o.record);
    if (!h.open(error)) {
        std::cerr << program.name << ": " << error << "\n";
        return 1;
    }
    m.make_current();
    return run_on(m, h, program.main, program.name);
}

}  // namespace host
