// Every program under tools/ answers --help with its usage and exit code 0,
// and an option it does not know with one line and exit code 2; each tool
// that reads the data folder names a data file it cannot read, with the
// system's reason, in one line and exits with code 2.
#include "tool_programs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so it looks the same as no output.
std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

Outcome run(const std::string& program, const std::string& args) {
    // The process id keeps apart test processes that run at the same time. Within one process the
    // runs follow one another and can use the same two names.
    const fs::path base = fs::path(KL_BINARY_DIR) / ("tool_programs_test_" + std::to_string(getpid()));
    // The shell splits `args` at its spaces and does the redirection. Nothing is quoted, so the
    // paths put in here must be free of spaces and shell characters. The call returns when the
    // program has ended, so both files are complete when they are read.
    const int status = std::system(
        (program + " " + args + " >" + base.string() + ".out 2>" + base.string() + ".err").c_str());
    // system gives a wait status, from which the exit code has to be taken; -1 stands for anything
    // but a normal exit.
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text_of(base.string() + ".out"),
              text_of(base.string() + ".err")};
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return r;
}

std::string path_of(const std::string& name) {
    for (const auto& p : tool_programs)
        if (p.name == name) return p.path;
    // The test goes on with the command "false", which prints nothing and exits with code 1, so
    // the caller's check for code 2 fails as well.
    ADD_FAILURE() << "no program " << name;
    return "false";
}

TEST(ToolPrograms, HelpIsTheUsageAndAnUnknownOptionOneLine) {
    for (const auto& p : tool_programs) {
        Outcome help = run(p.path, "--help");
        EXPECT_EQ(help.code, 0) << p.name;
        // From position 0, rfind can match only at the very start of the text.
        EXPECT_EQ(help.out.rfind("usage: ", 0), 0u) << p.name << ": " << help.out;
        // The program's name has to be in the first line, not just somewhere in the help.
        EXPECT_NE(help.out.substr(0, help.out.find('\n')).find(p.name), std::string::npos) << p.name;
        EXPECT_EQ(help.err, "") << p.name;
        Outcome unknown = run(p.path, "--frob");
        EXPECT_EQ(unknown.code, 2) << p.name;
        EXPECT_EQ(unknown.out, "") << p.name;
        EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1)
            << p.name << ": " << unknown.err;
        EXPECT_NE(unknown.err.find(": unknown option --frob"), std::string::npos)
            << p.name << ": " << unknown.err;
    }
}

// A data folder in which every data file is a folder.
TEST(ToolPrograms, ADataFileThatIsAFolderIsNamedWithTheReason) {
    // Reading a folder as a file fails for every user, while a file without read permission could
    // still be read by root.
    const fs::path dir = fs::path(KL_BINARY_DIR) / "tool_programs_test_folders";
    fs::remove_all(dir);
    for (const char* name :
         {"A.BIN", "B.BIN", "C.BIN", "D.BIN", "E.BIN", "F.BIN", "G.BIN", "H.BIN", "J.BIN", "K.BIN"})
        fs::create_directories(dir / name);
    const std::string d = dir.string(), sources = std::string(KL_SOURCE_DIR) + "/worlds";
    const struct {
        const char* tool;
        std::string args, line;
    } cases[] = {
        {"make_tables", "check " + d, "make_tables: " + d + "/A.BIN: Is a directory"},
        {"make_tables", "write " + d, "make_tables: cannot write " + d + "/A.BIN: Is a directory"},
        {"make_worlds", "check " + sources + " " + d, "make_worlds: " + d + "/F.BIN: Is a directory"},
        {"make_worlds", "write " + sources + " " + d,
         "make_worlds: cannot write " + d + "/F.BIN: Is a directory"},
        {"check_worlds", d, "check_worlds: " + d + "/F.BIN: Is a directory"},
        {"check_worlds", d + " 101 110", "check_worlds: " + d + "/F.BIN: Is a directory"},
        {"world_info", "--data " + d + " 3",
         "world_info: cannot build world 3: " + d + "/F.BIN: Is a directory"},
        {"make_pictures", "--check " + std::string(KL_SOURCE_DIR) + "/art " + d,
         "make_pictures: " + d + "/J.BIN: Is a directory"},
        {"picture_sheet", d + " " + d, "picture_sheet: " + d + "/J.BIN: Is a directory"},
    };
    // Every data file is unreadable here and yet one line is expected, so a tool has to stop at
    // the first file that fails.
    for (const auto& c : cases) {
        Outcome r = run(path_of(c.tool), c.args);
        EXPECT_EQ(r.code, 2) << c.tool << " " << c.args;
        EXPECT_EQ(r.err, c.line + "\n") << c.tool << " " << c.args;
    }
    fs::remove_all(dir);
}

}  // namespace
