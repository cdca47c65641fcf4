#include "host/run.h"

#include <cstdio>
#include <exception>
#include <cstring>
#include <iostream>
#include <optional>

#include "host/headless/headless_host.h"
#include "host/run_on.h"
#include "pc/machine.h"

namespace host {

// An installed program finds its data relative to its own folder
// (KL_INSTALLED_DATA, ../share/kestralunde), wherever the install was
// moved; a program of the build tree has none there and takes the build's.
std::filesystem::path default_data_folder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (program.parent_path() / KL_INSTALLED_DATA).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    return KL_DATA_DIR;
}

OptionsParse parse_options(int argc, char** argv) {
    OptionsParse r;
    Options& o = r.options;
    o.data = default_data_folder();
    bool data_given = false;
    for (int i = 1; i < argc && r.error.empty(); ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // The value of an option that takes one.
        auto value = [&](std::string& out) {
            if (inline_value) out = *inline_value;
            else if (i + 1 < argc) out = argv[++i];
            else {
                r.error = arg + " needs a value";
                return false;
            }
            if (out.empty()) r.error = arg + " needs a value";
            return !out.empty();
        };
        auto no_value = [&] {
            if (inline_value) r.error = arg + " takes no value";
            return !inline_value;
        };
        if (arg == "--help" || arg == "-h") {
            if (no_value()) o.help = true;
        } else if (arg == "--headless") {
            if (value(o.script)) o.headless = true;
        } else if (arg == "--data") {
            std::string d;
            if (value(d)) {
                o.data = d;
                data_given = true;
            }
        } else if (arg == "--no-mouse") {
            if (no_value()) o.mouse = false;
        } else if (arg == "--speed") {
            std::string s;
            if (value(s)) {
                if (s == "period") o.speed = pc::Speed::period;
                else if (s == "fast") o.speed = pc::Speed::fast;
                else r.error = "--speed: period or fast, not " + s;
            }
        } else if (arg == "--wav") {
            value(o.wav);
        } else if (arg.rfind("-", 0) == 0) {
            r.error = "unknown option " + arg;
        } else {
            r.error = "unexpected argument \"" + arg + "\"";
        }
    }
    if (r.error.empty() && !o.help && !std::filesystem::is_directory(o.data))
        r.error = (data_given ? "--data: no folder " : "no data folder ") + o.data.string();
    return r;
}

std::string options_help(const char* program) {
    return std::string("usage: ") + program + " [options]\n" +
           "  --headless SCRIPT  run without a window, in simulated time, driven by an\n"
           "                     input script; ends when the script does\n"
           "  --data DIR         the game's data folder (default " + default_data_folder().string() +
           ")\n"
           "  --no-mouse         run as if no mouse driver were installed\n"
           "  --speed period|fast  period (default): a frame takes as long to draw as it\n"
           "                     did on the machines of the time; fast: drawing is free\n"
           "  --wav FILE         write everything the speaker played to FILE (16-bit mono WAV)\n"
           "  --help             show this list\n"
           "In the window: Alt+Enter toggles full screen, Ctrl+F10 releases the mouse.\n";
}

int run(int argc, char** argv, const char* program, GameMain main, WindowRun window) {
    OptionsParse parsed = parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << program << ": " << parsed.error << " (see --help)\n";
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

    if (o.headless) {
        // A script gives the same run on every machine: progress is read
        // and written in the data folder given, never in the user's copy.
        mo.overlay_folder.clear();
        auto script_error = [&](const ScriptParse& p) {
            std::cerr << program << ": " << printable(o.script, 200);
            if (p.error_line) std::cerr << ":" << p.error_line;
            std::cerr << ": " << p.error << "\n";
            return 2;
        };
        ScriptParse script = load_script(o.script);
        if (!script.ok()) return script_error(script);
        pc::Machine m(mo);
        reporting_to_terminal(m, program);
        if (ScriptParse bad = check_failures(script.script, m.dos(), o.data.string()); !bad.ok())
            return script_error(bad);
        HeadlessHost h(std::move(script.script));
        std::string error;
        if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
            std::cerr << program << ": --wav: cannot write " << o.wav << ": " << error << "\n";
            return 2;
        }
        m.make_current();
        return run_on(m, h, main, program);
    }

    if (!window) {
        std::cerr << program << ": no window in this program; run it with --headless SCRIPT\n";
        return 1;
    }
    return window(o, mo, main, program);
}

}  // namespace host
