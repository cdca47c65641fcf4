// The example scripts of the README and of docs/ and the commands that
// run them: each
// command runs as written (from a scratch folder, with build/ standing for
// the build folder), ends with code 0, and every picture its script takes
// is the one judged right in programs/expected/. KL_UPDATE_EXPECTED=1
// stores the pictures of this run instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programs/picture_compare.h"

namespace {

namespace fs = std::filesystem;

struct Readme {
    std::map<std::string, std::string> scripts;  // file name -> text
    std::vector<std::string> commands;           // lines that run a program of the build
};

// Code blocks fenced with ```; a block right after "<!-- script NAME -->"
// is the script NAME.
void read_document(const fs::path& file, Readme& r) {
    std::ifstream in(file);
    std::string line, script_name, block;
    bool in_block = false;
    while (std::getline(in, line)) {
        if (!in_block && line.rfind("<!-- script ", 0) == 0) {
            script_name = line.substr(12, line.find(" -->") - 12);
        } else if (line == "```") {
            if (in_block && !script_name.empty()) r.scripts[script_name] = block, script_name.clear();
            in_block = !in_block;
            block.clear();
        } else if (in_block) {
            block += line + "\n";
            if (script_name.empty() && line.rfind("build/", 0) == 0) r.commands.push_back(line);
        }
    }
}

// The README and every document of docs/, in the order of their names.
Readme read_readme() {
    Readme r;
    std::vector<fs::path> files{fs::path(KL_SOURCE_DIR) / "README.md"};
    for (const auto& entry : fs::directory_iterator(fs::path(KL_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin() + 1, files.end());
    for (const fs::path& file : files) read_document(file, r);
    return r;
}

std::vector<std::string> shots_of(const std::string& script) {
    std::vector<std::string> shots;
    std::istringstream in(script);
    std::string word, rest;
    while (in >> word) {
        std::getline(in, rest);
        if (word == "shot") shots.push_back(rest.substr(rest.find_first_not_of(" \t")));
    }
    return shots;
}

TEST(Readme, ExampleScriptsRunAndShowWhatTheySay) {
    const Readme readme = read_readme();
    ASSERT_FALSE(readme.scripts.empty());
    const fs::path work = fs::path(KL_BINARY_DIR) / "readme_test";
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& [name, text] : readme.scripts) std::ofstream(work / name) << text;

    int run = 0;
    for (std::string command : readme.commands) {
        const std::string script = [&] {
            for (const auto& [name, text] : readme.scripts)
                if (command.find(" " + name) != std::string::npos) return name;
            return std::string();
        }();
        if (script.empty()) continue;
        SCOPED_TRACE(command);
        ++run;
        command.replace(0, 6, std::string(KL_BINARY_DIR) + "/");
        const int status = std::system(("cd '" + work.string() + "' && " + command).c_str());
        ASSERT_EQ(status, 0);
        for (const std::string& shot : shots_of(readme.scripts.at(script)))
            expect_same_picture(work / shot, fs::path(KL_SOURCE_DIR) / "programs" / "expected" / ("readme_" + shot));
    }
    EXPECT_EQ(run, int(readme.scripts.size())) << "every example script has a command that runs it";
}

}  // namespace
