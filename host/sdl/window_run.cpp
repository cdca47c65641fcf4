/*
 * Runs a program in an SDL window and turns what happens into an exit code. The sound capture and
 * the recording are opened before the window, so a file that cannot be written ends the run with 2
 * before h.open is reached; a window that cannot open ends it with 1. The window's state is read
 * before h.open and compared again once the program has returned.
 */
#include "host/sdl/window_run.h"

#include <iostream>
#include <string>

#include "host/recording.h"
#include "host/run_on.h"
#include "host/sdl/sdl_host.h"
#include "host/settings.h"
#include "host/user_folders.h"
#include "host/window_state.h"

namespace host {

int run_in_window(const Options& o, const pc::MachineOptions& mo, const Program& program) {
    SdlHost h(program.name);
    std::string error;
    if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
        std::cerr << program.name << ": --wav: cannot write " << o.wav << ": " << error << "\n";
        return 2;
    }
    // The caller's options are const, so the overlay folder goes into a copy, which the machine
    // and the recording share.
    pc::MachineOptions with_copies = mo;
    with_copies.overlay_folder = user_data_folder();
    pc::Machine m(with_copies);
    reporting_to_terminal(m, program.name);
    // The best world as the game will find it at its start, the saved copy
    // first.
    RecordingWriter recording;
    if (!open_recording(recording, o, program, with_copies, m.dos())) return 2;
    if (recording.is_open()) h.record_to(&recording, o.record);
    // The window as it was left, beside the settings file (none without one).
    const std::filesystem::path state_file =
        o.settings_file.empty() ? "" : window_state_file(o.settings_file);
    WindowState left;
    if (!state_file.empty()) {
        std::vector<std::string> said;
        left = read_window_state(state_file, said);
        for (const std::string& line : said) std::cerr << program.name << ": " << line << "\n";
    }
    h.set_window(o.scale, o.fullscreen, left);
    h.set_volume(o.volume);
    if (!h.open(error)) {
        std::cerr << program.name << ": " << error << "\n";
        return 1;
    }
    m.make_current();
    const int code = run_on(m, h, program.main, program.name);
    // Written only when something changed; a failed write is reported but leaves the program's
    // exit code alone.
    if (const WindowState now = h.window_state();
        !state_file.empty() && now != left && !write_window_state(state_file, now, error))
        std::cerr << program.name << ": cannot keep the window's size and place: " << error << "\n";
    return code;
}

}  // namespace host
