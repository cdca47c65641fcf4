// The game's own files stand on the virtual PC alone: none includes a
// host, SDL or test header. Test files and the headers only tests use are
// named *_test.cpp, *_test_support.h and *_test_cases.h. The shared code
// includes neither build's drawing folder (render/cga/, render/ega/), and
// a build's folder does not include the other's.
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

constexpr const char* build_folders[] = {"render/cga/", "render/ega/"};

// A build's folder that `file` (relative to the source tree) may not
// include from: both for the shared code, the other one for a build's own.
bool foreign_build_header(const std::string& file, const std::string& header) {
    for (const char* folder : build_folders)
        if (starts(header, folder) && !starts(file, folder)) return true;
    return false;
}

// Every #include line of the game's own files (not the tests'), with the
// file's path from the source tree; returns how many files there are.
template <class F>
int for_each_include(F check) {
    int files = 0;
    for (const char* folder : {"flow", "platform", "world", "play", "render"}) {
        fs::path dir = fs::path(KL_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") || test_file(name)) continue;
            ++files;
            const std::string file = fs::relative(entry.path(), KL_SOURCE_DIR).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (const std::string header = included(line); !header.empty()) check(file, n, header);
        }
    }
    return files;
}

TEST(GameSources, IncludeNoHostSdlOrTestHeaders) {
    const int files = for_each_include([](const std::string& file, int n, const std::string& header) {
        EXPECT_FALSE(forbidden(header)) << file << ":" << n << ": " << header;
    });
    EXPECT_GT(files, 0);
}

TEST(GameSources, SharedCodeIncludesNeitherBuildsFolderNorABuildTheOthers) {
    int build_includes = 0;
    for_each_include([&](const std::string& file, int n, const std::string& header) {
        EXPECT_FALSE(foreign_build_header(file, header)) << file << ":" << n << ": " << header;
        build_includes += starts(header, build_folders[0]) || starts(header, build_folders[1]);
    });
    EXPECT_GT(build_includes, 0) << "the builds' own files are among those read";
}

}  // namespace
