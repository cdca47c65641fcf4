// docs/mends.md lists every place where the game mends a fault of the
// original or keeps an oddity of it on purpose: one line for each comment
// in the tree that opens with one of the two tags, naming its file. A
// comment without its line, or a line for a file that holds no such
// comment (or fewer), fails, and the message says which.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Key = std::pair<std::string, std::string>;  // tag, file from the top folder
using Counts = std::map<Key, int>;

// Folders that hold no source of ours: git's and the tools', the build
// folders, the page's installed packages.
bool skipped_folder(const fs::path& folder, const fs::path& top) {
    const std::string name = folder.filename().string();
    if (name.rfind('.', 0) == 0 || name == "node_modules") return true;
    if (folder.parent_path() == top && name.rfind("build", 0) == 0) return true;
    std::error_code ec;
    return fs::equivalent(folder, KL_BINARY_DIR, ec);
}

// What is not code: the documents (which talk about the tags) and pictures,
// data and sound.
bool skipped_file(const fs::path& file) {
    static const char* const kinds[] = {".md", ".png", ".bin", ".BIN", ".wav", ".tsv"};
    for (const char* k : kinds)
        if (file.extension() == k) return true;
    return false;
}

// A tag opens a comment: after //, #, /* or the * of a block comment's line.
Counts tags_in_tree() {
    const fs::path top = fs::path(KL_SOURCE_DIR);
    const std::regex tag(R"((//|#|/\*|^\s*\*)[ \t]*(MEND|FAITHFUL):)");
    Counts counts;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory()) {
            if (skipped_folder(it->path(), top)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || skipped_file(it->path())) continue;
        std::ifstream in(it->path());
        const std::string file = fs::relative(it->path(), top).generic_string();
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, tag)) ++counts[{m[2], file}];
        }
    }
    return counts;
}

// The table's lines: | TAG | `FILE` | what | why |. A line of the table
// that opens with a tag but is not of that form is a fault.
Counts lines_in_mends(std::vector<std::string>& faults) {
    std::ifstream in(fs::path(KL_SOURCE_DIR) / "docs" / "mends.md");
    const std::regex row(R"(^\|\s*(MEND|FAITHFUL)\s*\|\s*`([^`]+)`\s*\|[^|]*\S[^|]*\|[^|]*\S[^|]*\|\s*$)");
    const std::regex tagged(R"(^\|\s*(MEND|FAITHFUL)\s*\|)");
    Counts counts;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::smatch m;
        if (std::regex_match(line, m, row)) ++counts[{m[1], m[2]}];
        else if (std::regex_search(line, tagged))
            faults.push_back("docs/mends.md:" + std::to_string(n) + ": not a line | TAG | `FILE` | what | why |");
    }
    return counts;
}

TEST(Mends, EveryTaggedCommentHasItsLineAndEveryLineItsComment) {
    std::vector<std::string> faults;
    const Counts in_tree = tags_in_tree(), in_mends = lines_in_mends(faults);
    ASSERT_FALSE(in_tree.empty()) << "no tagged comment found under " << KL_SOURCE_DIR;
    for (const std::string& f : faults) ADD_FAILURE() << f;
    for (const auto& [key, count] : in_tree) {
        const auto it = in_mends.find(key);
        const int lines = it == in_mends.end() ? 0 : it->second;
        EXPECT_LE(count, lines) << key.second << " holds " << count << " " << key.first << ": comment(s), and "
                                << "docs/mends.md has " << lines << " line(s) for them: add one for each";
    }
    for (const auto& [key, lines] : in_mends) {
        const auto it = in_tree.find(key);
        const int count = it == in_tree.end() ? 0 : it->second;
        EXPECT_LE(lines, count) << "docs/mends.md has " << lines << " " << key.first << " line(s) for "
                                << key.second << ", which holds " << count << " such comment(s)";
    }
}

}  // namespace
