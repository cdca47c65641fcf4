// The player's settings file: the options of the command line kept in a
// file, read at every start before the command line (which wins over it).
//
//   # the window twice as large, and quieter
//   scale = 2
//   volume = 40
//   fullscreen = no
//
// One setting a line: an option's name without its dashes, "=", and its
// value; "yes" or "no" for an option that takes none on the command line
// ("no" undoes it). Blanks around the name and the value go; "#" starts a
// comment at the start of a line or after a blank, as in input scripts. A
// folder is a plain path, taken as written (no ~, $ or quotes), from the
// settings file's own folder when it is relative. The options that make
// sense only on the command line (OptionSpec::why_not) are refused here.
//
// A settings file never stops the game: a bad line is said in one line
// (the file, the line's number, why) and left out, and a file that cannot
// be read is said and done without.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/run.h"

namespace host {

struct SettingsLine {
    int number;  // from 1
    std::string name, value;
};
struct SettingsFault {
    int number;
    std::string why;
};
struct SettingsText {
    std::vector<SettingsLine> lines;
    std::vector<SettingsFault> faults;  // the lines that are no "name = value"
};

// The settings of a file's text, in order: its "name = value" lines; the
// other lines that are not blank or a comment are faults.
SettingsText split_settings(std::string_view text);

// The most a settings file may hold.
constexpr size_t kMaxSettingsBytes = 1 << 20;

// The text of `file`; false, with why in `error` ("" when there is no such
// file), when it cannot be read or is no settings file (a folder, a
// device, longer than kMaxSettingsBytes).
bool read_settings_text(const std::filesystem::path& file, std::string& text, std::string& error);

// Applies the settings of `file` to `options` one line after the other, and
// returns the lines to say: each line left out and why; the file when it
// cannot be read, or when it is not there and was `named` by --config.
std::vector<std::string> apply_settings_file(const std::filesystem::path& file, bool named, Options& options);

// Where the window's size, place and full screen are kept for the next
// start: beside the settings file, under its name with ".state" for its
// extension (kestralunde.conf: kestralunde.state).
std::filesystem::path window_state_file(const std::filesystem::path& settings_file);

// What --write-config writes as `file`: every option a settings file may
// hold, each with its help as a comment, at its default, commented out.
std::string settings_template(const std::filesystem::path& file);
// --write-config: the template written as `file` (and its folder made),
// never over a file that is there; says where or why not, and returns the
// exit code (0, or 1 when it was not written).
int write_settings_file(const char* program, const std::filesystem::path& file);

}  // namespace host
