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

bool in_folder(const std::filesystem::path& p, const std::filesystem::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end();
}

int run_here(int argc, char** argv, const char* program, GameMain main) {
    OptionsParse parsed = parse_options(argc, argv);
    if (parsed.error.empty() && !parsed.options.wav.empty()) parsed.error = "--wav: no files to write in the page";
    if (!parsed.error.empty()) {
        std::cerr << program << ": " << parsed.error << "\n";
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << options_help(program);
        return 0;
    }
    pc::MachineOptions mo;
    mo.mouse = o.mouse;
    mo.speed = o.speed;
    mo.data_folder = o.data;
    mo.overlay_folder = kSaveFolder;
    pc::Machine m(mo);
    reporting_to_terminal(m, program);
    // The page's data files are the same for everyone; the game's writes
    // go to the saved folder, and are the storage's before they return.
    m.dos().set_data_read_only(true);
    m.dos().set_host_hook([](pc::HostCall call, const std::filesystem::path& p) {
        return call == pc::HostCall::sync && in_folder(p, kSaveFolder) ? page::persist() : 0;
    });
    m.make_current();

    if (o.headless) {
        ScriptParse script = load_script(o.script);
        if (script.ok()) script = [&] {
            ScriptParse bad = check_failures(script.script, m.dos(), o.data.string());
            return bad.ok() ? std::move(script) : bad;
        }();
        if (!script.ok()) {
            std::cerr << program << ": " << printable(o.script, 200);
            if (script.error_line) std::cerr << ":" << script.error_line;
            std::cerr << ": " << script.error << "\n";
            return 2;
        }
        PageScriptHost h(std::move(script.script));
        return run_on(m, h, main, program);
    }
    WebHost h;
    return run_on(m, h, main, program);
}

}  // namespace

int run_in_page(int argc, char** argv, const char* program, GameMain main) {
    const int code = run_here(argc, argv, program, main);
    page::ended(code);
    return code;
}

}  // namespace host
