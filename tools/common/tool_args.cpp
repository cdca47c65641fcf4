/*
 * Screens a tool's command line for help requests and unknown options, and builds the help text
 * from the tool's usage record. Nothing is kept between calls, and no function exits the process:
 * results go back as exit codes or flags for the caller to act on.
 */
#include "tools/common/tool_args.h"

#include <cstdio>
#include <cstring>

namespace tools {

namespace {

bool is_help(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

// A lone "-" and words such as "-5" pass as plain words.
bool looks_like_option(const char* word) {
    return word[0] == '-' && word[1] != '\0' && !(word[1] >= '0' && word[1] <= '9');
}

}  // namespace

std::optional<int> take_help(int argc, char** argv, const ToolUsage& usage,
                             const std::vector<ToolOption>& options) {
    // Help wins over everything else on the line, as a reader expects.
    for (int i = 1; i < argc; ++i)
        if (is_help(argv[i])) {
            std::fputs(help_text(usage).c_str(), stdout);
            return 0;
        }
    for (int i = 1; i < argc; ++i) {
        const ToolOption* known = nullptr;
        for (const ToolOption& o : options)
            if (std::strcmp(argv[i], o.name) == 0) known = &o;
        if (known) {
            // Steps over the values, so one that begins with '-' is not taken for an option.
            i += known->values;
        } else if (looks_like_option(argv[i])) {
            std::fprintf(stderr, "%s: unknown option %s (see --help)\n", usage.program, argv[i]);
            return 2;
        }
    }
    return std::nullopt;
}

std::string help_text(const ToolUsage& usage) {
    std::string out = std::string("usage: ") + usage.synopsis + "\n\n" + usage.details;
    const std::string indent(option_help_column, ' ');
    for (const ToolOption& o : usage.options) {
        std::string head =
            std::string("  ") + o.name + (o.value_names ? std::string(" ") + o.value_names : "");
        // At least two spaces part head and help: a 20-character head gets two, a 21-character one
        // sends its help to the next line.
        head += head.size() + 2 <= option_help_column ? std::string(option_help_column - head.size(), ' ')
                                                      : "\n" + indent;
        out += head;
        for (const char* c = o.help ? o.help : ""; *c; ++c)
            out += *c == '\n' ? "\n" + indent : std::string(1, *c);
        out += "\n";
    }
    return out + usage.notes;
}

int bad_usage(const ToolUsage& usage) {
    std::fprintf(stderr, "usage: %s (see --help)\n", usage.synopsis);
    return 2;
}

bool parse_jobs(const std::string& text, int& jobs) {
    // Four digits at most keep stoi from overflowing; "0008" gives 8, "00008" is refused. On
    // failure jobs keeps its old value.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(text);
    if (n < 1 || n > max_jobs) return false;
    jobs = n;
    return true;
}

}  // namespace tools
