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
// (KL_INSTALLED_DATA, ../share/games/kestralunde), wherever the install was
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
    o.speed_given = true;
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
     [](Options& o, const std::string&, std::string&) { return o.mouse = false, o.mouse_given = true, true; }},
    {"--speed", "period|fast",
     "period (the default): a frame takes as long to draw as it did on the machines of the time; "
     "fast: drawing is free",
     set_speed},
    {"--wav", "FILE", "write everything the speaker played to FILE (16-bit mono WAV)",
     [](Options& o, const std::string& v, std::string&) { return o.wav = v, true; }},
    {"--record", "FILE",
     "write every input the game is given, with its time, to FILE: an input script that --headless "
     "plays again to the same game",
     [](Options& o, const std::string& v, std::string&) { return o.record = v, true; }},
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
    return out + "In the window: Alt+Enter toggles full screen, Ctrl+F10 releases the mouse, Ctrl+F5 saves\n"
                 "the picture in your pictures folder.\n";
}

std::string Program::recording_name() const {
    if (recorded_as) return recorded_as;
    return std::filesystem::path(name).filename().string();
}

RecordingHeader recording_header(const Program& program, const pc::MachineOptions& machine, pc::DosDrive& drive) {
    RecordingHeader h;
    h.program = program.recording_name();
    h.speed = machine.speed;
    h.mouse = machine.mouse;
    h.best = read_progress_word(drive, program.progress);
    return h;
}

bool open_recording(RecordingWriter& writer, const Options& o, const Program& program,
                    const pc::MachineOptions& machine, pc::DosDrive& drive) {
    if (o.record.empty()) return true;
    std::string error;
    if (writer.open(o.record, recording_header(program, machine, drive), error)) return true;
    std::cerr << program.name << ": --record: cannot write " << printable(o.record, 200) << ": " << error << "\n";
    return false;
}

namespace {

// What a recording's header asks of the run, against the options given:
// the machine as the recording had it, or the line it cannot be replayed
// for.
ScriptParse take_header(const ScriptHeader& h, const Options& o, const Program& program,
                        pc::MachineOptions& mo) {
    ScriptParse r;
    auto refuse = [&](int line, const std::string& why) {
        r.error_line = line;
        r.error = why;
        return r;
    };
    const char* speed_names[] = {"period", "fast"};
    if (h.program_line && h.program != program.recording_name())
        return refuse(h.program_line, "a recording of " + printable(h.program) + ", which " +
                                          program.recording_name() + " cannot play; play it with " +
                                          printable(h.program));
    if (h.speed_line) {
        if (o.speed_given && o.speed != h.speed)
            return refuse(h.speed_line, std::string("recorded at --speed ") + speed_names[int(h.speed)] +
                                            ", which --speed " + speed_names[int(o.speed)] + " would not replay");
        mo.speed = h.speed;
    }
    if (h.mouse_line) {
        if (o.mouse_given && h.mouse)
            return refuse(h.mouse_line, "recorded with a mouse, which --no-mouse would not replay");
        mo.mouse = h.mouse;
    }
    if (h.best_line && !program.progress.file)
        return refuse(h.best_line, "best: " + program.recording_name() + " keeps no progress record");
    return r;
}

}  // namespace

int run(int argc, char** argv, const char* program, GameMain main, WindowRun window) {
    return run(argc, argv, Program{program, main, window});
}

std::optional<int> take_options(int argc, char** argv, const char* program, Options& options) {
    OptionsParse parsed = parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << program << ": " << parsed.error << " (see --help)\n";
        return 2;
    }
    options = std::move(parsed.options);
    if (!options.help) return std::nullopt;
    std::cout << options_help(program);
    return 0;
}

pc::MachineOptions machine_options(const Options& o) {
    pc::MachineOptions mo;
    mo.mouse = o.mouse;
    mo.speed = o.speed;
    mo.data_folder = o.data;
    return mo;
}

int script_fault(const char* program, const std::string& file, const ScriptParse& fault) {
    std::cerr << program << ": " << printable(file, 200);
    if (fault.error_line) std::cerr << ":" << fault.error_line;
    std::cerr << ": " << fault.error << "\n";
    return 2;
}

int run(int argc, char** argv, const Program& p) {
    const char* program = p.name;
    Options o;
    if (std::optional<int> code = take_options(argc, argv, program, o)) return *code;
    pc::MachineOptions mo = machine_options(o);

    if (o.headless) {
        // A script gives the same run on every machine: progress is read
        // and written in the data folder given, never in the user's copy
        // (the machine has no folder for copies).
        auto script_error = [&](const ScriptParse& fault) { return script_fault(program, o.script, fault); };
        ScriptParse script = load_script(o.script);
        if (!script.ok()) return script_error(script);
        const ScriptHeader& header = script.script.header;
        if (ScriptParse bad = take_header(header, o, p, mo); !bad.ok()) return script_error(bad);
        // A recording starts from the best world it names, in a scratch
        // copy of the progress file that takes the replay's saves too.
        ReplayProgress progress;
        std::string error;
        if (header.best_line && !progress.prepare(o.data, p.progress, header.best, error)) {
            std::cerr << program << ": " << error << "\n";
            return 1;
        }
        mo.overlay_folder = progress.folder();
        pc::Machine m(mo);
        if (!progress.folder().empty()) m.dos().set_data_read_only(true);
        reporting_to_terminal(m, program);
        if (ScriptParse bad = check_failures(script.script, m.dos(), o.data.string()); !bad.ok())
            return script_error(bad);
        RecordingWriter recording;
        if (!open_recording(recording, o, p, mo, m.dos())) return 2;
        HeadlessHost h(std::move(script.script));
        if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
            std::cerr << program << ": --wav: cannot write " << o.wav << ": " << error << "\n";
            return 2;
        }
        if (recording.is_open()) h.record_to(&recording, o.record);
        m.make_current();
        return run_on(m, h, p.main, program);
    }

    if (!p.window) {
        std::cerr << program << ": no window in this program; run it with --headless SCRIPT\n";
        return 1;
    }
    return p.window(o, mo, p);
}

}  // namespace host
