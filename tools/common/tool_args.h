// The command line every tool shares: --help (or -h) prints the tool's
// usage on stdout and ends with code 0; an option the tool does not know
// is named in one line on stderr and ends with code 2. Each tool then
// reads its own words as it did.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// An option a tool takes, and how many words follow it as its values. A
// tool whose --help and manual page list its options from one table
// (ToolUsage::options) gives each the names of its values and what it does,
// with "\n" where --help breaks the line (the manual page joins the lines).
struct ToolOption {
    const char* name;
    int values = 0;
    const char* value_names = nullptr;  // "FIRST LAST"
    const char* help = nullptr;
};

struct ToolUsage {
    const char* program;                // "check_worlds"
    const char* synopsis;               // one line: "check_worlds DATA [--out FILE] | ..."
    std::string details;                // the lines --help shows under the synopsis
    std::vector<ToolOption> options{};  // listed under the details, each with its help
    std::string notes{};                // the lines --help shows under the options
};

// The first step of a tool's main(): the exit code when the run ends here
// (--help, or an unknown option), otherwise nothing. A word that begins
// with '-' and is neither one of `options` nor a value of one is an
// unknown option, unless it is a negative number (left to the tool to
// refuse as a bad value).
std::optional<int> take_help(int argc, char** argv, const ToolUsage& usage,
                             const std::vector<ToolOption>& options = {});

// What --help prints: "usage: SYNOPSIS", a blank line, the details, the
// options (each at the left, its help from column option_help_column)
// and the notes.
constexpr size_t option_help_column = 22;
std::string help_text(const ToolUsage& usage);

// For a command line that does not fit: "usage: SYNOPSIS (see --help)" on
// stderr; returns 2.
int bad_usage(const ToolUsage& usage);

// --jobs N: a number of worker processes, 1..max_jobs; false otherwise.
constexpr int max_jobs = 1024;
bool parse_jobs(const std::string& text, int& jobs);

}  // namespace tools
