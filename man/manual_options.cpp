// manual_options: a program's options as scdoc text, from the table its
// parsing and --help follow, for its manual page (man/make_page.cmake
// splices the text into the page's source):
//
//   manual_options game         the options of play_ega and play_cga (host::option_table)
//   manual_options game controller   the game controller's controls (host::pad_controls)
//   manual_options world_info   world_info's options (world_info_usage)
//   manual_options world_info synopsis   its usage line
//
// Each option is its name in bold and its values' names underlined, then
// what it does as an indented paragraph; in that text the names of options
// are bold and the option's own value names underlined, as in the page's
// own text.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/controller.h"
#include "host/run.h"
#include "tools/world_info/world_info_usage.h"

namespace {

// Text taken as it is: scdoc's marks (* _ \) escaped.
std::string plain(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Whether `word` names one of `names`.
bool one_of(const std::string& word, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (word == n) return true;
    return false;
}

// A value's name in a usage line: capitals ("FILE", "N").
bool is_value_name(const std::string& word) {
    return !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

// `text` with the words that name an option in bold and those in
// `values` underlined; punctuation around a word stays outside the mark.
std::string marked(const std::string& text, const std::vector<std::string>& options,
                   const std::vector<std::string>& values) {
    std::istringstream words(text);
    std::string out, word;
    while (words >> word) {
        const size_t first = word.find_first_not_of("([\"'");
        const size_t last = word.find_last_not_of(")].,;:\"'");
        std::string core =
            first == std::string::npos || last < first ? "" : word.substr(first, last - first + 1);
        if (core.size() > 2 && core.back() == 's' && core[core.size() - 2] == '\'')
            core.resize(core.size() - 2);
        if (!out.empty()) out += ' ';
        const char* mark = one_of(core, options) ? "*" : one_of(core, values) ? "_" : nullptr;
        if (!mark) {
            out += plain(word);
            continue;
        }
        const size_t at = word.find(core);
        out += plain(word.substr(0, at)) + mark + plain(core) + mark + plain(word.substr(at + core.size()));
    }
    return out;
}

// "period|fast" as "_period_|_fast_", "FIRST LAST" as "_FIRST_ _LAST_".
std::string value_names(const std::string& names) {
    std::string out, part;
    for (char c : names + '\n') {
        if (c == '|' || c == ' ' || c == '\n') {
            if (!part.empty()) out += "_" + plain(part) + "_";
            if (c != '\n') out += c;
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

std::vector<std::string> words_of(const std::string& text, const char* separators) {
    std::vector<std::string> out;
    std::string part;
    for (char c : text + separators[0]) {
        if (std::strchr(separators, c)) {
            if (!part.empty()) out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

// One option: its head, then what it does, indented, and a line of `more`.
std::string option_entry(const std::string& name, const char* values, const std::string& help,
                         const std::vector<std::string>& options, const std::string& more = "") {
    std::string out = "*" + plain(name) + "*";
    if (values) out += " " + value_names(values);
    const std::vector<std::string> own = values ? words_of(values, " |") : std::vector<std::string>{};
    out += "\n\t" + marked(help, options, own);
    if (!more.empty()) out += " ++\n" + marked(more, options, own);  // (scdoc keeps a tab after ++)
    return out + "\n\n";
}

// What the page says for the marks of the help texts, which --help fills
// with this machine's paths.
constexpr const char* data_words =
    "_" KL_INSTALLED_DATA "_ from an installed program's folder, else the build's data folder";
constexpr const char* config_words = "the settings file (see *FILES*)";

std::string game_options() {
    std::vector<std::string> names;
    for (size_t i = 0; i < host::option_count; ++i) names.push_back(host::option_table[i].name);
    std::string out;
    for (size_t i = 0; i < host::option_count; ++i) {
        const host::OptionSpec& spec = host::option_table[i];
        // The marks' words are scdoc already: they go in after the rest is marked.
        const std::string help = host::option_help_text(spec, "\x01", "\x02");
        const std::string only = spec.in_file ? "" : std::string("Command line only: ") + spec.why_not + ".";
        std::string entry = option_entry(spec.name, spec.value, help, names, only);
        for (const auto& [mark, words] : {std::pair{"\x01", data_words}, {"\x02", config_words}})
            for (size_t at; (at = entry.find(mark)) != std::string::npos;) entry.replace(at, 1, words);
        out += entry;
    }
    return out;
}

std::vector<std::string> tool_option_names(const tools::ToolUsage& usage) {
    std::vector<std::string> names;
    for (const tools::ToolOption& o : usage.options) names.push_back(o.name);
    return names;
}

std::string tool_options(const tools::ToolUsage& usage) {
    const std::vector<std::string> names = tool_option_names(usage);
    std::string out;
    for (const tools::ToolOption& o : usage.options) {
        std::string help = o.help ? o.help : "";
        for (char& c : help)
            if (c == '\n') c = ' ';
        out += option_entry(o.name, o.value_names, help, names);
    }
    return out;
}

// The usage line: the program and the options in bold, the values
// underlined.
std::string tool_synopsis(const tools::ToolUsage& usage) {
    std::vector<std::string> bold = tool_option_names(usage);
    bold.push_back(usage.program);
    std::string out;
    for (const std::string& w : words_of(usage.synopsis, " ")) {
        size_t open = w.find_first_not_of('['), close = w.find_last_not_of(']');
        const std::string core = open == std::string::npos ? "" : w.substr(open, close - open + 1);
        const char* mark = one_of(core, bold) ? "*" : is_value_name(core) ? "_" : "";
        out += (out.empty() ? "" : " ") + w.substr(0, open) + mark + plain(core) + mark + w.substr(close + 1);
    }
    return out + "\n";
}

// The game controller's controls, as the README and --help list them.
std::string controller_controls() {
    std::string out;
    for (size_t i = 0; i < host::pad_control_count; ++i)
        out += "*" + plain(host::pad_controls[i].control) + "*\n\t" + plain(host::pad_controls[i].gives) + "\n\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string part = argc > 2 ? argv[2] : "options";
    if (argc <= 3 && what == "game" && part == "options") {
        std::fputs(game_options().c_str(), stdout);
    } else if (argc <= 3 && what == "game" && part == "controller") {
        std::fputs(controller_controls().c_str(), stdout);
    } else if (argc <= 3 && what == "world_info" && (part == "options" || part == "synopsis")) {
        std::fputs(
            (part == "options" ? tool_options(world_info_usage) : tool_synopsis(world_info_usage)).c_str(),
            stdout);
    } else {
        std::fputs("usage: manual_options game [options|controller] | world_info [options|synopsis]\n", stderr);
        return 2;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
