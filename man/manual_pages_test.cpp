// The manual pages as man reads them: without a warning, with a NAME line
// the whatis database takes, and listing every option of the tables that
// parsing and --help follow, with what each does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/controller.h"
#include "host/run.h"
#include "tools/world_info/world_info_usage.h"
#include "tools/world_info/world_report.h"

namespace {

const std::string man_dir = KL_MAN_DIR;

struct Ran {
    int status = -1;
    std::string out;
};

// A shell command's standard output and exit status.
Ran run(const std::string& command) {
    Ran r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
    r.status = pclose(p);
    return r;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The page as text, 80 columns wide, its lines as they are (the page
// breaks no word at a hyphen).
std::string page_text(const std::string& file) {
    return run("gzip -dc " + quoted(man_dir + "/" + file) + " | groff -t -man -Tascii -rLL=78n -P-cbou 2>&1")
        .out;
}

// Runs of blanks and line ends as one space.
std::string flowed(const std::string& text) {
    std::istringstream words(text);
    std::string out, word;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The page's lines, their blanks around them taken away.
std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t b = line.find_first_not_of(' '), e = line.find_last_not_of(' ');
        lines.push_back(b == std::string::npos ? "" : line.substr(b, e - b + 1));
    }
    return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

const char* const pages[] = {"kestralunde.6.gz", "play_ega.6.gz", "play_cga.6.gz", "world_info.6.gz"};

TEST(ManualPages, ReadWithoutAWarning) {
    for (const char* page : pages) {
        const std::string file = quoted(man_dir + "/" + page);
        // Only the warnings: what the page shows goes nowhere.
        Ran man = run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + file + " 2>&1 >/dev/null");
        EXPECT_EQ(man.status, 0) << page;
        EXPECT_EQ(man.out, "") << page;
        Ran groff = run("gzip -dc " + file + " | groff -ww -z -t -man 2>&1");
        EXPECT_EQ(groff.status, 0) << page;
        EXPECT_EQ(groff.out, "") << page;
        // The NAME line as the whatis database (and lintian) reads it.
        Ran whatis = run("lexgrog " + file + " 2>&1");
        EXPECT_EQ(whatis.status, 0) << page << ": " << whatis.out;
        EXPECT_NE(whatis.out.find(" - "), std::string::npos) << page << ": " << whatis.out;
    }
}

// A help text's pieces around its marks ({data}, {config}), which the
// page words its own way.
std::vector<std::string> pieces_of(const std::string& text) {
    std::vector<std::string> pieces;
    std::string rest = text;
    for (size_t at; (at = rest.find('{')) != std::string::npos;) {
        pieces.push_back(rest.substr(0, at));
        rest = rest.substr(rest.find('}', at) + 1);
    }
    pieces.push_back(rest);
    return pieces;
}

TEST(ManualPages, TheGamesPageListsEveryOptionWithWhatItDoes) {
    const std::string text = page_text("kestralunde.6.gz");
    const std::vector<std::string> lines = trimmed_lines(text);
    const std::string flow = flowed(text);
    ASSERT_NE(flow.find("OPTIONS"), std::string::npos) << text;
    for (size_t i = 0; i < host::option_count; ++i) {
        const host::OptionSpec& spec = host::option_table[i];
        const std::string head = std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : "");
        EXPECT_TRUE(has_line(lines, head)) << head;
        for (const std::string& piece : pieces_of(spec.help))
            EXPECT_NE(flow.find(flowed(piece)), std::string::npos) << spec.name << ": \"" << piece << "\"";
        if (!spec.in_file) {
            EXPECT_NE(flow.find(std::string("Command line only: ") + spec.why_not), std::string::npos)
                << spec.name;
        }
    }
    // The marks are the page's own words, not this machine's paths.
    EXPECT_EQ(flow.find(KL_SOURCE_DIR), std::string::npos);
    EXPECT_EQ(flow.find('{'), std::string::npos);
}

TEST(ManualPages, TheGamesPageListsEveryControllerControl) {
    const std::string text = page_text("kestralunde.6.gz");
    const std::vector<std::string> lines = trimmed_lines(text);
    const std::string flow = flowed(text);
    for (size_t i = 0; i < host::pad_control_count; ++i) {
        const host::PadControl& c = host::pad_controls[i];
        EXPECT_TRUE(has_line(lines, c.control)) << c.control;
        EXPECT_NE(flow.find(flowed(c.gives)), std::string::npos) << c.control << ": \"" << c.gives << "\"";
    }
}

TEST(ManualPages, WorldInfosPageListsItsOptionsAndFields) {
    const std::string text = page_text("world_info.6.gz");
    const std::vector<std::string> lines = trimmed_lines(text);
    const std::string flow = flowed(text);
    EXPECT_NE(flow.find(flowed(world_info_usage.synopsis)), std::string::npos) << text;
    for (const tools::ToolOption& o : world_info_usage.options) {
        const std::string head =
            std::string(o.name) + (o.value_names ? std::string(" ") + o.value_names : "");
        EXPECT_TRUE(has_line(lines, head)) << head;
        EXPECT_NE(flow.find(flowed(o.help)), std::string::npos) << o.name;
    }
    for (const char* field : world_field_names) EXPECT_NE(flow.find(field), std::string::npos) << field;
    for (const char* field : tick_field_names) EXPECT_NE(flow.find(field), std::string::npos) << field;
}

}  // namespace
