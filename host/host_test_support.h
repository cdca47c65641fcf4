// Helpers of the hosts' tests: a scratch folder, environment variables set
// for a while, running host::run or a program with arguments, reading WAV
// captures.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/run.h"

namespace host::testing {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("kl_host_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return file(name);
    }
};

// Sets environment variables for the life of the object (a null value
// unsets one), and puts them back as they were after it.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv({{name, value.c_str()}}) {}
    ~ScopedEnv() {
        for (auto at = saved_.rbegin(); at != saved_.rend(); ++at) {
            if (at->second) setenv(at->first, at->second->c_str(), 1);
            else unsetenv(at->first);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Makes `folder` the current folder for the life of the object.
struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() {
        std::error_code ec;
        std::filesystem::current_path(before, ec);
    }
};

inline int run_main(std::vector<std::string> args, GameMain main) {
    args.insert(args.begin(), "test_program");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return host::run(int(argv.size()), argv.data(), "test_program", main);
}

inline std::string read_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The samples of a 16-bit mono WAV written by the hosts; empty when the
// header is not theirs.
// The samples a WAV file's header counts. `exact`: the file holds exactly
// those; otherwise it may hold more after them (a capture cut between
// writing a piece of sound and counting it in the header).
inline std::vector<int16_t> wav_samples(const std::string& file, int* rate = nullptr, bool exact = true) {
    std::string b = read_file(file);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0)
        return {};
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    if (rate) *rate = int(u32(24));
    uint32_t bytes = u32(40);
    if (exact ? bytes != b.size() - 44 : bytes > b.size() - 44) return {};
    std::vector<int16_t> s(bytes / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint16_t(uint8_t(b[44 + 2 * i])) | uint16_t(uint8_t(b[45 + 2 * i])) << 8);
    return s;
}

// Zero crossings of samples [from, to) as a frequency.
template <class Sample>
double crossing_frequency(const std::vector<Sample>& s, size_t from, size_t to, int rate) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (double(to - from) / rate);
}

// Runs a shell command; its exit code (-1 when it did not exit).
inline int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string demo_program() { return std::string(KL_BINARY_DIR) + "/host/pc_demo"; }

}  // namespace host::testing
