// The game's own files stand on the virtual PC alone: none includes a
// host, SDL or test header. Test files and the headers only tests use are
// named *_test.cpp, *_test_support.h and *_test_cases.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

bool test_file(const std::string& name) {
    auto ends = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends("_test.cpp") || ends("_test_support.h") || ends("_test_cases.h");
}

TEST(GameSources, IncludeNoHostSdlOrTestHeaders) {
    const std::regex forbidden(
        R"(^\s*#\s*include\s*[<"](host/|SDL|gtest/|gmock/|benchmark/|[^">]*_test_support\.h|[^">]*_test_cases\.h))");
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
                EXPECT_FALSE(std::regex_search(line, forbidden)) << entry.path().string() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
