#include "host/run.h"

#include <cstdio>
#include <exception>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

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

namespace {

bool set_speed(Options& o, const std::string& v, std::string& error) {
    if (v == "period") o.speed = pc::Speed::period;
    else if (v == "fast") o.speed = pc::Speed::fast;
    else error = "--speed: period or fast, not " + v;
    return error.empty();
}

}  // namespace

// Every option, once: parsing, --help and the README's table follow it.
const OptionSpec option_table[] = {
    {"--headless", "SCRIPT",
     "run without a window, in simulated time, driven by an input script; ends when the script does",
     [](Options& o, const std::string& v, std::string&) { return o.headless = true, o.script = v, true; }},
    {"--data", "DIR", "the game's data folder (default: {data})",
     [](Options& o, const std::string& v, std::string&) { return o.data = v, o.data_given = true, true; }},
    {"--no-mouse", nullptr, "run as if no mouse driver were installed",
     [](Options& o, const std::string&, std::string&) { return o.mouse = false, true; }},
    {"--speed", "period|fast",
     "period (the default): a frame takes as long to draw as it did on the machines of the time; "
     "fast: drawing is free",
     set_speed},
    {"--wav", "FILE", "write everything the speaker played to FILE (16-bit mono WAV)",
     [](Options& o, const std::string& v, std::string&) { return o.wav = v, true; }},
    {"--help", nullptr, "show this list",
     [](Options& o, const std::string&, std::string&) { return o.help = true, true; }},
};
const size_t option_count = std::size(option_table);

const OptionSpec* find_option(const std::string& name) {
    for (const OptionSpec& spec : option_table)
        if (name == spec.name || (name == "-h" && std::string(spec.name) == "--help")) return &spec;
    return nullptr;
}

OptionsParse parse_options(int argc, char** argv) {
    OptionsParse r;
    Options& o = r.options;
    o.data = default_data_folder();
    for (int i = 1; i < argc && r.error.empty(); ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionSpec* spec = find_option(arg);
        if (!spec) {
            r.error = arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument \"" + arg + "\"";
            break;
        }
        std::string value;
        if (spec->value) {
            if (inline_value) value = *inline_value;
            else if (i + 1 < argc) value = argv[++i];
            if (value.empty()) {
                r.error = arg + " needs a value";
                break;
            }
        } else if (inline_value) {
            r.error = arg + " takes no value";
            break;
        }
        spec->apply(o, value, r.error);
    }
    if (r.error.empty() && !o.help && !std::filesystem::is_directory(o.data))
        r.error = (o.data_given ? "--data: no folder " : "no data folder ") + o.data.string();
    return r;
}

// The options as --help lists them: the name and value on the left, what
// it does on the right, wrapped at 79 columns.
std::string options_help(const char* program) {
    constexpr size_t left = 22, width = 79;
    std::string out = std::string("usage: ") + program + " [options]\n";
    for (const OptionSpec& spec : option_table) {
        std::string head = std::string("  ") + spec.name + (spec.value ? std::string(" ") + spec.value : "");
        std::string text = spec.help;
        if (size_t at = text.find("{data}"); at != std::string::npos)
            text.replace(at, 6, default_data_folder().string());
        std::string line = head.size() + 1 < left ? head + std::string(left - head.size(), ' ') : head + "\n" + std::string(left, ' ');
        size_t column = line.size() - line.rfind('\n') - 1;
        std::istringstream words(text);
        std::string word;
        bool first = true;
        while (words >> word) {
            if (!first && column + 1 + word.size() > width) {
                line += "\n" + std::string(left, ' ');
                column = left;
            } else if (!first) {
                line += ' ';
                ++column;
            }
            line += word;
            column += word.size();
            first = false;
        }
        out += line + "\n";
    }
    return out + "In the window: Alt+Enter toggles full screen, Ctrl+F10 releases the mouse.\n";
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
        // and written in the data folder given, never in the user's copy
        // (the machine has no folder for copies).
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
