/*
 * Checks the shared handling of command lines: which arguments end a tool at once and with what
 * text, how the help page is laid out, and which job counts are accepted. The first test goes
 * through take(), which builds an argv, captures both output streams and returns them with the
 * code; the others call help_text and parse_jobs directly. An empty code means that the tool goes
 * on with its own work.
 */
#include "tools/common/tool_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace tools {
namespace {

const ToolUsage usage{"demo", "demo [--out FILE] [--jobs N] DATA", "  DATA  the data folder\n"};

struct Taken {
    std::optional<int> code;
    std::string out, err;
};

Taken take(std::vector<std::string> words) {
    words.insert(words.begin(), "demo");
    // These pointers lead into the strings of `words`, which must not change from here on: a
    // string that moved would leave its pointer dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Taken t;
    // Both options are listed as taking one value, which is why "-weird-name" after --out is
    // passed over and not refused as an unknown option.
    t.code = take_help(int(argv.size()), argv.data(), usage, {{"--out", 1}, {"--jobs", 1}});
    t.out = testing::internal::GetCapturedStdout();
    t.err = testing::internal::GetCapturedStderr();
    return t;
}

TEST(ToolArgs, HelpUnknownOptionsAndTheRest) {
    const std::string help = "usage: demo [--out FILE] [--jobs N] DATA\n\n  DATA  the data folder\n";
    const struct {
        std::vector<std::string> words;
        std::optional<int> code;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, help, ""},
        {{"-h"}, 0, help, ""},
        {{"data", "--frob", "--help"}, 0, help, ""},
        {{"--frob"}, 2, "", "demo: unknown option --frob (see --help)\n"},
        {{"data", "-x"}, 2, "", "demo: unknown option -x (see --help)\n"},
        // Values of known options and negative numbers are the tool's to judge.
        {{"--out", "-weird-name", "data"}, std::nullopt, "", ""},
        {{"--jobs", "-3", "data"}, std::nullopt, "", ""},
        {{"data", "-5"}, std::nullopt, "", ""},
        {{"data", "-"}, std::nullopt, "", ""},
        {{}, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        const Taken t = take(c.words);
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        EXPECT_EQ(t.code, c.code) << line;
        EXPECT_EQ(t.out, c.out) << line;
        EXPECT_EQ(t.err, c.err) << line;
    }
}

// A tool's table of options, listed under the details with each help at
// its column, a line of help broken where it says, and a long head on a
// line of its own.
TEST(ToolArgs, HelpListsTheOptionsOfTheTable) {
    const ToolUsage listed{"demo",
                           "demo [--out FILE] N",
                           "Does N.\n\n",
                           {{"--out", 1, "FILE", "writes FILE\ntoo"},
                            {"--a-rather-long-option", 2, "FIRST LAST", "long"},
                            {"--quiet", 0, nullptr, "says nothing"}},
                           "Exit code 0.\n"};
    // Each help starts at the column; a head too long for it stands alone.
    const std::string column(option_help_column, ' ');
    // Pads a head to the help column: "  --out FILE" has 12 characters and gets option_help_column
    // - 12 spaces. substr throws for a head longer than the column, so the long option is written
    // without this.
    auto at_column = [&](const std::string& head) { return head + column.substr(head.size()); };
    const std::string expected = "usage: demo [--out FILE] N\n\nDoes N.\n\n" + at_column("  --out FILE") +
                                 "writes FILE\n" + column + "too\n" + "  --a-rather-long-option FIRST LAST\n" +
                                 column + "long\n" + at_column("  --quiet") + "says nothing\n" + "Exit code 0.\n";
    EXPECT_EQ(help_text(listed), expected);
}

TEST(ToolArgs, JobsAreOneToTheLimit) {
    // None of the accepted texts below gives 7, so a refused text that still wrote to `jobs` would
    // show.
    int jobs = 7;
    for (const char* bad : {"", "0", "-1", "x", "2x", "1025", "99999"})
        EXPECT_FALSE(parse_jobs(bad, jobs)) << bad;
    EXPECT_EQ(jobs, 7);
    for (auto [text, n] : {std::pair{"1", 1}, {"16", 16}, {"1024", max_jobs}}) {
        ASSERT_TRUE(parse_jobs(text, jobs)) << text;
        EXPECT_EQ(jobs, n);
    }
}

}  // namespace
}  // namespace tools
