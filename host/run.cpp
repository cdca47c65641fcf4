/*
 * Turns a command line into a run of the game, either headless under an input script or through
 * the program's window function. The table of options drives both parsing and help: arguments are
 * first paired with its entries, then each entry's function changes an Options. Settings are
 * layered in a fixed order, defaults first, then the settings file, then the command line. In a
 * headless run the script's header is weighed against those options before the machine is built,
 * since it can change the speed, the mouse and the progress file the machine starts with. Faults
 * found on the way are reported and end the run before the game's main function is called.
 */
#include "host/run.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "host/controller.h"
#include "host/headless/headless_host.h"
#include "host/run_on.h"
#include "host/settings.h"
#include "host/user_folders.h"
#include "pc/machine.h"

namespace host {

namespace {

// Where an installed program's data folder is, from its own folder
// (KL_INSTALLED_DATA, ../share/games/kestralunde), wherever the install was
// moved; none for a program of the build tree, which has none there.
std::optional<std::filesystem::path> installed_data_folder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link that Linux keeps to the running executable, so the answer depends neither on the
    // current folder nor on how the program was called.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // Folds the ".." away by text alone: /opt/kl/bin/../share/games/kestralunde becomes
    // /opt/kl/share/games/kestralunde.
    const fs::path installed = (program.parent_path() / KL_INSTALLED_DATA).lexically_normal();
    // With an error code, a folder that cannot be examined counts as not installed instead of
    // throwing.
    if (!fs::is_directory(installed, ec)) return std::nullopt;
    return installed;
}

}  // namespace

// KL_DATA_DIR is handed back without a look at the disk; check_data_folder reports a missing
// folder later, once the options have had their say.
std::filesystem::path default_data_folder() { return installed_data_folder().value_or(KL_DATA_DIR); }

// The guide is installed with the documents, KL_INSTALLED_GUIDE from the
// program's folder (../share/doc/kestralunde/guide.md); the page's build
// installs none and names none.
std::filesystem::path guide_file() {
#if defined(KL_INSTALLED_GUIDE) && defined(KL_SOURCE_GUIDE)
    namespace fs = std::filesystem;
    std::error_code ec;
    // The installed data folder is the sign of an installed program; the guide's own presence is
    // not tested.
    if (const fs::path program = fs::read_symlink("/proc/self/exe", ec); !ec && installed_data_folder())
        return (program.parent_path() / KL_INSTALLED_GUIDE).lexically_normal();
    return KL_SOURCE_GUIDE;
#else
    // see_also takes an empty path to mean that there is no guide to name.
    return {};
#endif
}

// One line, however long the path: a terminal wraps it, and a reader can
// take the path whole.
std::string see_also(const char* page) {
    const std::filesystem::path guide = guide_file();
    return std::string("See also: man 6 ") + page +
           (guide.empty() ? "" : ", and the player's guide " + guide.string()) + "\n";
}

namespace {

bool set_speed(Options& o, const std::string& v, std::string& error) {
    if (v == "period") o.speed = pc::Speed::period;
    else if (v == "fast") o.speed = pc::Speed::fast;
    else error = "--speed: period or fast, not " + printable(v);
    // Marks the speed as asked for, so that take_script_header refuses a recording made at the
    // other speed instead of quietly following it.
    o.speed_given = true;
    // Relies on `error` being empty on entry, which holds because apply_command_line stops at the
    // first failure.
    return error.empty();
}

// A whole number from `low` to `high` into `to`.
bool set_number(int& to, int low, int high, const char* option, const std::string& v, std::string& error) {
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character that is no digit, so "3x" gives n = 3 with `end` on
    // the x; comparing `end` with the end of the text is what refuses it.
    if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) {
        error = std::string(option) + ": a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not " + printable(v);
        return false;
    }
    // Written only after every check, so a refused value leaves the earlier one in place.
    to = n;
    return true;
}

// The help text of --scale states this limit in words, so the two have to change together.
constexpr int kMaxScale = 10;

// A flag on the command line arrives as "yes" from read_command_line; any other text counts as no.
bool yes(const std::string& v) { return v == "yes"; }

}  // namespace

// Every option, once: parsing, --help, the settings file, --write-config
// and the README's table follow it.
const OptionSpec option_table[] = {
    {"--headless", "SCRIPT",
     "run without a window, in simulated time, driven by an input script; ends when the script does",
     [](Options& o, const std::string& v, std::string&) { return o.headless = true, o.script = v, true; },
     nullptr, "every start would run the script, never the window"},
    {"--data", "DIR", "the game's data folder (default: {data})",
     [](Options& o, const std::string& v, std::string&) { return o.data = v, o.data_given = true, true; },
     "{data}"},
    {"--no-mouse", nullptr, "run as if no mouse driver were installed",
     [](Options& o, const std::string& v, std::string&) {
         // A "no" leaves mouse_given false, so only a real request for no mouse can clash with a
         // recording that had one.
         return o.mouse = !yes(v), o.mouse_given = yes(v), true;
     },
     "no"},
    {"--speed", "period|fast",
     "period (the default): a frame takes as long to draw as it did on the machines of the time; "
     "fast: drawing is free",
     set_speed, "period"},
    {"--fullscreen", nullptr,
     "start in full screen (Alt+Enter toggles it); with neither this nor --window, the window starts as it "
     "was left",
     [](Options& o, const std::string& v, std::string&) { return o.fullscreen = yes(v), true; }, "no"},
    {"--window", nullptr, "start in a window, not in full screen",
     [](Options& o, const std::string& v, std::string&) { return o.fullscreen = !yes(v), true; }, "yes"},
    {"--scale", "N",
     "the window's size at start: N times 320 x 240, 1 to 10, or the largest that fits the screen "
     "(default: the size it was left at, else 3)",
     [](Options& o, const std::string& v, std::string& e) {
         return set_number(o.scale, 1, kMaxScale, "--scale", v, e);
     },
     "3"},
    {"--volume", "0..100",
     "the loudness of the sound in the window (default: 100); 0 is silent; F7 still turns the game's "
     "sound on and off",
     [](Options& o, const std::string& v, std::string& e) {
         return set_number(o.volume, 0, 100, "--volume", v, e);
     },
     "100"},
    {"--wav", "FILE",
     "write everything the speaker played to FILE (16-bit mono WAV), at full loudness whatever --volume says",
     [](Options& o, const std::string& v, std::string&) { return o.wav = v, true; }, nullptr,
     "every start would write over the last capture"},
    {"--record", "FILE",
     "write every input the game is given, with its time, to FILE: an input script that --headless "
     "plays again to the same game",
     [](Options& o, const std::string& v, std::string&) { return o.record = v, true; }, nullptr,
     "every start would write over the last recording"},
    {"--config", "FILE",
     "read the settings from FILE instead of {config} (a --headless run reads none unless this names one)",
     [](Options& o, const std::string& v, std::string&) { return o.config = v, true; }, nullptr,
     "a settings file names no other"},
    {"--no-config", nullptr, "read no settings file, and leave the remembered window as it was",
     [](Options& o, const std::string& v, std::string&) { return o.no_config = yes(v), true; }, nullptr,
     "a settings file names no other"},
    {"--write-config", nullptr,
     "write a settings file that lists every setting at its default (to the file --config names, else "
     "{config}) and end; an existing file is never written over",
     [](Options& o, const std::string& v, std::string&) { return o.write_config = yes(v), true; }, nullptr,
     "it writes the settings file"},
    {"--help", nullptr, "show this list",
     [](Options& o, const std::string&, std::string&) { return o.help = true, true; }, nullptr,
     "it only shows this list"},
};
const size_t option_count = std::size(option_table);

const OptionSpec* find_option(const std::string& name) {
    // The pointer returned is into the table itself, so it stays good for the whole run and a
    // CommandLine can hold on to it.
    for (const OptionSpec& spec : option_table)
        if (name == spec.name || (name == "-h" && std::string(spec.name) == "--help")) return &spec;
    return nullptr;
}

namespace {

// The command line as options and values, each checked for its form
// (an option that exists, with a value when it takes one) but not applied.
struct CommandLine {
    // In the order typed, repeats included. They are applied in that order, so the last one wins:
    // --scale 2 --scale 4 gives 4.
    std::vector<std::pair<const OptionSpec*, std::string>> given;
    std::string error;
};

CommandLine read_command_line(int argc, char** argv) {
    CommandLine r;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        // Only the first "=" splits, and only after a leading "--": --data=a=b names the folder
        // a=b.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionSpec* spec = find_option(arg);
        if (!spec) {
            r.error = arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument \"" + arg + "\"";
            return r;
        }
        // What an option without a value hands to its function.
        std::string value = "yes";
        if (spec->value) {
            value.clear();
            // An inline value counts even when empty, so "--data=" is refused below and does not
            // swallow the next argument. Without one, the next argument is taken whatever it looks
            // like: --wav --help names a file called --help.
            if (inline_value) value = *inline_value;
            else if (i + 1 < argc) value = argv[++i];
            if (value.empty()) {
                r.error = arg + " needs a value";
                return r;
            }
        } else if (inline_value) {
            r.error = arg + " takes no value";
            return r;
        }
        r.given.emplace_back(spec, value);
    }
    return r;
}

// The command line's options applied to `o`; false, with `error`, at the
// first bad value.
bool apply_command_line(const CommandLine& line, Options& o, std::string& error) {
    for (const auto& [spec, value] : line.given)
        if (!spec->apply(o, value, error)) return false;
    return true;
}

Options default_options() {
    Options o;
    o.data = default_data_folder();
    return o;
}

std::string check_data_folder(const Options& o) {
    // --help and --write-config end before a game starts, so they must work without a data folder.
    if (o.help || o.write_config || std::filesystem::is_directory(o.data)) return "";
    return (o.data_given ? "--data: no folder " : "no data folder ") + o.data.string();
}

}  // namespace

// Looks at the command line alone, with no settings file, and prints nothing: --help shows only as
// options.help, and the first fault found is left in `error`.
OptionsParse parse_options(int argc, char** argv) {
    OptionsParse r;
    r.options = default_options();
    const CommandLine line = read_command_line(argc, argv);
    r.error = line.error;
    if (r.error.empty() && apply_command_line(line, r.options, r.error))
        r.error = check_data_folder(r.options);
    return r;
}

// `column` is where the first word will stand, and that word is never moved. A word wider than the
// line gets a line of its own and is not split.
std::string wrap_words(const std::string& text, size_t column, const std::string& indent, size_t width) {
    std::istringstream words(text);
    std::string out, word;
    bool first = true;
    while (words >> word) {
        // The 1 is the space before the word. With a width of 79 and the column at 70, a word of
        // eight letters just fits and one of nine starts a new line.
        if (!first && column + 1 + word.size() > width) {
            out += "\n" + indent;
            column = indent.size();
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

std::string option_help_text(const OptionSpec& spec, const std::string& data, const std::string& config) {
    std::string text = spec.help;
    // Each mark is replaced at its first place only, which is enough because no help text in the
    // table holds the same mark twice.
    for (const auto& [mark, value] : {std::pair{"{data}", data}, {"{config}", config}})
        if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, std::strlen(mark), value);
    return text;
}

std::string option_help_text(const OptionSpec& spec) {
    return option_help_text(spec, default_data_folder().string(), user_settings_file().string());
}

// The options as --help lists them: the name and value on the left, what
// it does on the right, wrapped at 79 columns.
std::string options_help(const char* program) {
    constexpr size_t left = 22, width = 79;
    std::string out = std::string("usage: ") + program + " [options]\n";
    for (const OptionSpec& spec : option_table) {
        std::string head = std::string("  ") + spec.name + (spec.value ? std::string(" ") + spec.value : "");
        // At least two spaces must separate the name from its text. "--headless SCRIPT" is 19 wide
        // with its indent and is padded to 22; "--speed period|fast" is 21 and gets a line to
        // itself, with the text starting below.
        std::string line = head.size() + 1 < left ? head + std::string(left - head.size(), ' ') : head + "\n" + std::string(left, ' ');
        // Counts from the last line break. When there is none, rfind gives npos and the unsigned
        // arithmetic wraps round to the full size, so both forms yield 22.
        const size_t column = line.size() - line.rfind('\n') - 1;
        out += line + wrap_words(option_help_text(spec), column, std::string(left, ' '), width) + "\n";
    }
    std::string only;
    // An entry without an in_file value cannot stand in the settings file, so this sentence
    // follows the table by itself.
    for (const OptionSpec& spec : option_table)
        if (!spec.in_file) only += std::string(only.empty() ? "" : ", ") + spec.name;
    out +=
        wrap_words("The settings file (" + user_settings_file().string() +
                       ") takes the others as name = value lines (scale = 2); the command line wins over it. "
                       "Only on the command line: " +
                       only + ".",
                   0, "", width) +
        "\n";
    out += "In the window: Alt+Enter toggles full screen, Ctrl+F10 releases the mouse, Ctrl+F5 saves\n"
           "the picture in your pictures folder.\n";
    return out + "A game controller, plugged in before or during play, gives the game:\n" +
           pad_controls_help(width) + see_also("kestralunde");
}

std::string Program::recording_name() const {
    if (recorded_as) return recorded_as;
    // Only the last part of the path, so a program started as ./build/play_ega records as play_ega
    // and its recordings play from any folder.
    return std::filesystem::path(name).filename().string();
}

RecordingHeader recording_header(const Program& program, const pc::MachineOptions& machine, pc::DosDrive& drive) {
    RecordingHeader h;
    h.program = program.recording_name();
    // Speed and mouse come from the machine's options and not from the command line's, because a
    // script's header may have changed them by now.
    h.speed = machine.speed;
    h.mouse = machine.mouse;
    // Has to be read before the game runs, since a save during play would change the word and the
    // replay would start from the wrong world.
    h.best = read_progress_word(drive, program.progress);
    return h;
}

bool open_recording(RecordingWriter& writer, const Options& o, const Program& program,
                    const pc::MachineOptions& machine, pc::DosDrive& drive) {
    // No --record is a success that leaves the writer closed; run tells the two cases apart by
    // is_open.
    if (o.record.empty()) return true;
    std::string error;
    if (writer.open(o.record, recording_header(program, machine, drive), error)) return true;
    std::cerr << program.name << ": --record: cannot write " << printable(o.record, 200) << ": " << error << "\n";
    return false;
}

// A line number of 0 means the header lacks that line, and nothing is then checked or changed. The
// result carries an error only on refusal; `mo` may already be partly changed by then, so a
// refused one must not be used.
ScriptParse take_script_header(const ScriptHeader& h, const Options& o, const Program& program,
                               pc::MachineOptions& mo) {
    ScriptParse r;
    auto refuse = [&](int line, const std::string& why) {
        r.error_line = line;
        r.error = why;
        return r;
    };
    // Indexed by the value of pc::Speed, so the order here must match the enumeration.
    const char* speed_names[] = {"period", "fast"};
    if (h.program_line && h.program != program.recording_name())
        return refuse(h.program_line, "a recording of " + printable(h.program) + ", which " +
                                          program.recording_name() + " cannot play; play it with " +
                                          printable(h.program));
    if (h.speed_line) {
        // A speed that was merely the default gives way to the recorded one; only one that was
        // asked for can clash.
        if (o.speed_given && o.speed != h.speed)
            return refuse(h.speed_line, std::string("recorded at --speed ") + speed_names[int(h.speed)] +
                                            ", which --speed " + speed_names[int(o.speed)] + " would not replay");
        mo.speed = h.speed;
    }
    if (h.mouse_line) {
        // --no-mouse is the only request about the mouse there is, so a recording made without one
        // can never clash.
        if (o.mouse_given && h.mouse)
            return refuse(h.mouse_line, "recorded with a mouse, which --no-mouse would not replay");
        mo.mouse = h.mouse;
    }
    // Without a progress file, ReplayProgress::prepare would have nowhere to put the word.
    if (h.best_line && !program.progress.file)
        return refuse(h.best_line, "best: " + program.recording_name() + " keeps no progress record");
    return r;
}

namespace {

// The folder a script's shots go to (empty when the system cannot say).
std::filesystem::path working_folder() {
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace

int run(int argc, char** argv, const char* program, GameMain main, WindowRun window) {
    return run(argc, argv, Program{program, main, window});
}

// Returns an exit code when the program should end now, and nothing when it should go on.
// `options` is written only in the second case.
std::optional<int> take_options(int argc, char** argv, const char* program, Options& options,
                                Settings settings) {
    auto refuse = [&](const std::string& error) {
        std::cerr << program << ": " << error << " (see --help)\n";
        return 2;
    };
    const CommandLine line = read_command_line(argc, argv);
    if (!line.error.empty()) return refuse(line.error);
    // The command line alone first: what it says of the settings file.
    Options given = default_options();
    std::string error;
    if (!apply_command_line(line, given, error)) return refuse(error);
    // Answered before any settings file is opened, so a faulty file cannot keep the help from
    // showing.
    if (given.help) {
        std::cout << options_help(program);
        return 0;
    }
    if (!given.config.empty() && given.no_config) return refuse("--config and --no-config: one or the other");
    if (settings == Settings::read) {
        const std::filesystem::path file = !given.config.empty() ? given.config : user_settings_file();
        if (given.write_config) {
            if (given.no_config) return refuse("--write-config: --no-config leaves no file to write");
            // Reached when no --config was given and user_settings_file has no path to offer.
            if (file.empty()) {
                std::cerr << program
                          << ": --write-config: no home folder for the settings; name a file with --config\n";
                return 1;
            }
            return write_settings_file(program, file);
        }
        // Starts afresh because `given` already holds the command line's values and the file has
        // to go underneath them. With scale = 2 in the file and --scale 4 typed, the scale goes
        // from 2 to 4.
        Options o = default_options();
        // A script must give the same run for every user, so the usual settings file is passed
        // over when headless and only one named by --config is read.
        if (!given.no_config && (!given.headless || !given.config.empty())) {
            o.settings_file = file;
            // What comes back is printed for the user but does not stop the run.
            for (const std::string& said : apply_settings_file(file, !given.config.empty(), o))
                std::cerr << program << ": " << said << "\n";
        }
        // The result needs no check: the same values were applied to `given` without an error
        // above.
        apply_command_line(line, o, error);
        given = std::move(o);
    } else if (given.write_config || !given.config.empty() || given.no_config) {
        // A program that reads no settings refuses these options outright, so that nobody believes
        // a file was used.
        return refuse(std::string(given.write_config ? "--write-config"
                                  : given.no_config  ? "--no-config"
                                                     : "--config") +
                      ": " + program + " reads no settings file");
    }
    // Comes last because the data folder may have been set by the settings file as well as by the
    // command line.
    error = check_data_folder(given);
    if (!error.empty()) return refuse(error);
    options = std::move(given);
    return std::nullopt;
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
    // A line number of 0 marks a fault of the file as a whole, and the message then names the file
    // alone.
    if (fault.error_line) std::cerr << ":" << fault.error_line;
    std::cerr << ": " << fault.error << "\n";
    return 2;
}

int run(int argc, char** argv, const Program& p) {
    const char* program = p.name;
    Options o;
    if (std::optional<int> code = take_options(argc, argv, program, o, Settings::read)) return *code;
    pc::MachineOptions mo = machine_options(o);

    if (o.headless) {
        // A script gives the same run on every machine: progress is read
        // and written in the data folder given, never in the user's copy
        // (the machine has no folder for copies).
        auto script_error = [&](const ScriptParse& fault) { return script_fault(program, o.script, fault); };
        ScriptParse script = load_script(o.script);
        if (!script.ok()) return script_error(script);
        // A reference into `script`, whose contents are moved into the host further down; it must
        // not be used after that.
        const ScriptHeader& header = script.script.header;
        // Changes the speed and mouse in `mo`, so it has to come before the machine is built from
        // it.
        if (ScriptParse bad = take_script_header(header, o, p, mo); !bad.ok()) return script_error(bad);
        if (ScriptParse bad = check_shots(script.script, working_folder()); !bad.ok())
            return script_error(bad);
        // A recording starts from the best world it names, in a scratch
        // copy of the progress file that takes the replay's saves too.
        ReplayProgress progress;
        std::string error;
        if (header.best_line && !progress.prepare(o.data, p.progress, header.best, error)) {
            std::cerr << program << ": " << error << "\n";
            return 1;
        }
        // Empty when nothing was prepared, which leaves the machine without a folder for copies.
        // `progress` is declared before the machine and so outlives it, keeping the scratch folder
        // in place while the drive can still use it.
        mo.overlay_folder = progress.folder();
        pc::Machine m(mo);
        // A replay never writes the data folder, scratch copy or none.
        if (header.best_line) m.dos().set_data_read_only(true);
        reporting_to_terminal(m, program);
        // Needs the machine's drive, so this check of the script cannot join the earlier ones.
        if (ScriptParse bad = check_failures(script.script, m.dos(), o.data.string()); !bad.ok())
            return script_error(bad);
        RecordingWriter recording;
        // Opened only now that the drive has its folders, so a recording made during a replay
        // names the best world that replay starts from.
        if (!open_recording(recording, o, p, mo, m.dos())) return 2;
        HeadlessHost h(std::move(script.script));
        if (!o.wav.empty() && !h.capture_sound(o.wav, error)) {
            std::cerr << program << ": --wav: cannot write " << o.wav << ": " << error << "\n";
            return 2;
        }
        // The host keeps a pointer to the writer, which is declared first and therefore outlives
        // it.
        if (recording.is_open()) h.record_to(&recording, o.record);
        m.make_current();
        return run_on(m, h, p.main, program);
    }

    // Checked only after the headless branch, so a program without a window can still run scripts.
    if (!p.window) {
        std::cerr << program << ": no window in this program; run it with --headless SCRIPT\n";
        return 1;
    }
    return p.window(o, mo, p);
}

}  // namespace host
