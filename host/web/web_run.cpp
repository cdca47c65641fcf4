#include "host/web/web_run.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "host/headless/script.h"
#include "host/run_on.h"
#include "host/web/page.h"
#include "host/web/replay_host.h"
#include "host/web/web_host.h"

namespace host {

namespace {

// Compares whole path components, so /save/G.BIN is inside /save but /saved/G.BIN is not. The
// folder itself counts as inside.
bool in_folder(const std::filesystem::path& p, const std::filesystem::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end();
}

int run_here(int argc, char** argv, const Program& p) {
    const char* program = p.name;
    Options o;
    if (std::optional<int> code = take_options(argc, argv, program, o)) return *code;
    if (!o.wav.empty()) {
        std::cerr << program << ": --wav: no files to write in the page\n";
        return 2;
    }
    pc::MachineOptions mo = machine_options(o);

    // A script is played as --headless plays it: its header says the
    // machine, and a recording starts from the best world it names, in a
    // scratch copy of the progress file that takes the replay's saves. A
    // recording watched never touches the page's saved folder either.
    ScriptParse script;
    ReplayProgress progress;
    const bool watching = o.headless && page::watching();
    mo.overlay_folder = kSaveFolder;
    if (o.headless) {
        script = load_script(o.script);
        if (!script.ok()) return script_fault(program, o.script, script);
        const ScriptHeader& header = script.script.header;
        if (ScriptParse bad = take_script_header(header, o, p, mo); !bad.ok())
            return script_fault(program, o.script, bad);
        std::string error;
        if (header.best_line && !progress.prepare(o.data, p.progress, header.best, error)) {
            std::cerr << program << ": " << error << "\n";
            return 1;
        }
        if (!progress.folder().empty()) {
            mo.overlay_folder = progress.folder();
        } else if (watching) {
            std::error_code ec;
            std::filesystem::create_directories(kWatchSaveFolder, ec);
            if (ec) {
                std::cerr << program << ": cannot make the folder " << kWatchSaveFolder << ": "
                          << ec.message() << "\n";
                return 1;
            }
            mo.overlay_folder = kWatchSaveFolder;
        }
    }

    pc::Machine m(mo);
    reporting_to_terminal(m, program);
    // The page's data files are the same for everyone; the game's writes
    // go to the saved folder, and are the storage's before they return.
    m.dos().set_data_read_only(true);
    m.dos().set_host_hook([](pc::HostCall call, const std::filesystem::path& p) {
        return call == pc::HostCall::sync && in_folder(p, kSaveFolder) ? page::persist() : 0;
    });
    m.make_current();
    if (o.headless)
        if (ScriptParse bad = check_failures(script.script, m.dos(), o.data.string()); !bad.ok())
            return script_fault(program, o.script, bad);
    // The best world as the game will find it at its start (in the page's
    // storage, or the recording's).
    RecordingWriter recording;
    if (!open_recording(recording, o, p, mo, m.dos())) return 2;
    RecordingWriter* to = recording.is_open() ? &recording : nullptr;

    if (watching) {
        PageReplayHost h(std::move(script.script));
        h.record_to(to, o.record);
        return run_on(m, h, p.main, program);
    }
    if (o.headless) {
        PageScriptHost h(std::move(script.script));
        h.record_to(to, o.record);
        return run_on(m, h, p.main, program);
    }
    WebHost h;
    h.record_to(to, o.record);
    return run_on(m, h, p.main, program);
}

}  // namespace

int run_in_page(int argc, char** argv, const Program& program) {
    const int code = run_here(argc, argv, program);
    page::ended(code);
    return code;
}

}  // namespace host
