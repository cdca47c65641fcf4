// The game's own files stand on the virtual PC alone: none includes a
// host, SDL or test header. Test files and the headers only tests use are
// named *_test.cpp, *_test_support.h and *_test_cases.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool starts(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
bool ends(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool test_file(const std::string& name) {
    return ends(name, "_test.cpp") || ends(name, "_test_support.h") || ends(name, "_test_cases.h");
}

// The header an #include line names, or "" for any other line.
std::string included(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_of("<\"", i + 7);
    if (i == std::string::npos) return "";
    size_t end = line.find_first_of(">\"", i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

bool forbidden(const std::string& header) {
    for (const char* head : {"host/", "SDL", "gtest/", "gmock/", "benchmark/"})
        if (starts(header, head)) return true;
    return test_file(header);
}

TEST(GameSources, IncludeNoHostSdlOrTestHeaders) {
    int files = 0;
    for (const char* folder : {"flow", "platform", "world", "play", "render"}) {
        fs::path dir = fs::path(KL_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") || test_file(name)) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                EXPECT_FALSE(forbidden(included(line))) << entry.path().string() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
