// How a program starts: its main() hands its arguments and its game's main
// routine to run(), which takes the host's options (option_table, run.cpp),
// builds the virtual PC, runs the game on it and returns the exit code.
//
// Exit code: the program's own (DOS function 4Ch), 0 when a script ends or
// the window is closed, 1 when the host cannot run (no display, or no
// window host in this program), 2 for a bad option or script.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/recording.h"
#include "pc/machine.h"

namespace host {

using GameMain = void (*)();

struct Options;
struct Program;

// The window host's half of run(): given by a program that shows a window
// (host/sdl/window_run.h), so that the headless host and the programs and
// tests that use only it need no window system. Without it, run() takes
// only --headless.
using WindowRun = int (*)(const Options& options, const pc::MachineOptions& machine, const Program& program);

// A program as run() runs it.
struct Program {
    const char* name;            // on the terminal: "play_ega"
    GameMain main;
    WindowRun window = nullptr;  // none: only --headless
    // The name its recordings give it, which only a program of that name
    // replays (default: `name` without its folder).
    const char* recorded_as = nullptr;
    ProgressWord progress{};     // where the game keeps its best world, if it does
    std::string recording_name() const;
};

int run(int argc, char** argv, const Program& program);
int run(int argc, char** argv, const char* program, GameMain main, WindowRun window = nullptr);

struct Options {
    bool help = false;
    bool headless = false;
    std::string script;
    std::filesystem::path data;
    bool data_given = false;
    bool mouse = true;
    bool mouse_given = false;
    std::string wav;
    std::string record;
    pc::Speed speed = pc::Speed::period;
    bool speed_given = false;
    // The window at its start: full screen or not (none: as it was left),
    // its size in multiples of 320 x 240 (0: as it was left).
    std::optional<bool> fullscreen;
    int scale = 0;
    int volume = 100;              // the loudness of the window's sound, 0..100
    std::filesystem::path config;  // --config
    bool no_config = false;
    bool write_config = false;
    // The settings file this run took its settings from (or would have,
    // were it there), beside which the window's state is kept; empty when
    // it reads none.
    std::filesystem::path settings_file;
};

// The header of a recording of a run with these options.
RecordingHeader recording_header(const Program& program, const pc::MachineOptions& machine, pc::DosDrive& drive);
// Opens `options.record` for a run; false (the error said in one line,
// for exit code 2) when it cannot be written.
bool open_recording(RecordingWriter& writer, const Options& options, const Program& program,
                    const pc::MachineOptions& machine, pc::DosDrive& drive);

struct OptionsParse {
    Options options;
    std::string error;  // empty when the options are good
};

// Where run() looks for the data unless told otherwise: beside an installed
// program (<its folder>/../share/games/kestralunde), else the build's data folder.
std::filesystem::path default_data_folder();
// The command line alone, over the defaults.
OptionsParse parse_options(int argc, char** argv);
// Whether a run reads the player's settings file: the programs do (a
// headless run only the one --config names), the page has none.
enum class Settings { none, read };
// The first step of every run: the options parsed into `options` (the
// settings file's first, when `settings` says so, then the command line's),
// or the exit code of a run that ends there (0 after --help or
// --write-config, 1 when --write-config cannot write, 2 after one line
// naming the bad option). A bad line of the settings file is said in one
// line and left out; it never ends the run.
std::optional<int> take_options(int argc, char** argv, const char* program, Options& options,
                                Settings settings = Settings::none);
// The machine the options ask for (before a recording's header has its say).
pc::MachineOptions machine_options(const Options& options);
// What a script's header (a recording's first lines) asks of the run,
// against the options given: `machine` as the recording had it, or the
// line it cannot be replayed for.
ScriptParse take_script_header(const ScriptHeader& header, const Options& options, const Program& program,
                               pc::MachineOptions& machine);
// One line naming a script's fault (its file, the line, what is wrong);
// returns the exit code, 2.
int script_fault(const char* program, const std::string& file, const ScriptParse& fault);

// One option: its name, the name of its value (null when it takes none),
// what it does (--help shows it; {data} stands for the default data
// folder, {config} for the default settings file), and how it sets the
// options (false, with `error`, for a bad value). An option without a value
// is given "yes" on the command line, and "yes" or "no" in a settings file
// (where "no" undoes it).
//
// In a settings file an option is its name without the dashes; `in_file`
// is the default --write-config writes for it ({data} as in `help`), or
// null for an option of the command line alone, `why_not` saying why.
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    bool (*apply)(Options& options, const std::string& value, std::string& error);
    const char* in_file;
    const char* why_not = nullptr;
};
extern const OptionSpec option_table[];
extern const size_t option_count;
// The option of that name ("--data"; "-h" is --help), or null.
const OptionSpec* find_option(const std::string& name);
// `help` with {data} and {config} filled in: with the default data folder
// and settings file, or with the words given (the manual page's).
std::string option_help_text(const OptionSpec& spec);
std::string option_help_text(const OptionSpec& spec, const std::string& data, const std::string& config);
// `text` as lines of at most `width` columns, each after `indent` (the
// first line's indent is the caller's: it starts at column `column`).
std::string wrap_words(const std::string& text, size_t column, const std::string& indent, size_t width);
// What --help shows: the usage, the options, the settings file, the
// window's keys, and last the line of see_also("kestralunde").
std::string options_help(const char* program);
// The player's guide: among an installed program's documents, else in the
// source tree (empty where there is none to name).
std::filesystem::path guide_file();
// The line a program's --help ends with: its manual page (section 6) and
// the guide.
std::string see_also(const char* page);

}  // namespace host
