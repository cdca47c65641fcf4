/*
 * Sets up one run of the game and tells the page how it ended. run_here reads the options, builds
 * the machine with the saved folder over its data, makes it current and hands it to a host:
 * PageScriptHost for a headless run, otherwise WebHost.
 */
#include "host/web/web_run.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "host/headless/script.h"
#include "host/run_on.h"
#include "host/web/page.h"
#include "host/web/web_host.h"

namespace host {

namespace {

// Compares whole path components, so /save/G.BIN is inside /save but /saved/G.BIN is not. The
// folder itself counts as inside.
bool in_folder(const std::filesystem::path& p, const std::filesystem::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end();
}

int run_here(int argc, char** argv, const char* program, GameMain main) {
    Options o;
    // A value here means the run is already over, with that exit code.
    if (std::optional<int> code = take_options(argc, argv, program, o)) return *code;
    for (const std::string* file : {&o.wav, &o.record})
        if (!file->empty()) {
            std::cerr << program << ": " << (file == &o.wav ? "--wav" : "--record") << ": no files to write in the page\n";
            return 2;
        }
    pc::MachineOptions mo = machine_options(o);
    mo.overlay_folder = kSaveFolder;
    pc::Machine m(mo);
    reporting_to_terminal(m, program);
    // The page's data files are the same for everyone; the game's writes
    // go to the saved folder, and are the storage's before they return.
    m.dos().set_data_read_only(true);
    // Only a sync inside the saved folder reaches the storage, and its errno value goes back to
    // the caller; other calls get 0.
    m.dos().set_host_hook([](pc::HostCall call, const std::filesystem::path& p) {
        return call == pc::HostCall::sync && in_folder(p, kSaveFolder) ? page::persist() : 0;
    });
    m.make_current();

    if (o.headless) {
        ScriptParse script = load_script(o.script);
        // The second check needs the machine's drive, so it follows the machine's set-up. Its
        // fault replaces the script, so the one test below catches both kinds.
        if (script.ok()) script = [&] {
            ScriptParse bad = check_failures(script.script, m.dos(), o.data.string());
            return bad.ok() ? std::move(script) : bad;
        }();
        if (!script.ok()) return script_fault(program, o.script, script);
        PageScriptHost h(std::move(script.script));
        return run_on(m, h, main, program);
    }
    WebHost h;
    return run_on(m, h, main, program);
}

}  // namespace

// Called after run_here returns, so the machine and host are already destroyed when the page hears
// of the end.
int run_in_page(int argc, char** argv, const char* program, GameMain main) {
    const int code = run_here(argc, argv, program, main);
    page::ended(code);
    return code;
}

}  // namespace host
