/*
 * Checks reading and writing of whole files against a real folder, with failures of two kinds:
 * real ones, such as a missing file, a folder or a pipe, and ones a hook puts in place of a host
 * call. Each test makes a Folder first, which clears its place on disk and at the end takes the
 * hook off again. The tests compare the full error text, and count the folder's entries to find
 * temporary files left behind.
 */
#include "tools/common/tool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

namespace tools {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test (they run at the same time).
struct Folder {
    fs::path path = fs::path(KL_BINARY_DIR) / (std::string("tool_files_test_") +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was stopped may have left files here, and the tests count the entries.
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        // The hook belongs to the whole process. Taking it off here also covers a test that an
        // ASSERT ends early.
        set_file_hook({});
        fs::remove_all(path);
    }
};

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ToolFiles, ReadsBackWhatItWrote) {
    Folder f;
    std::string error;
    ASSERT_TRUE(write_file(f.path / "A.BIN", bytes_of("first"), error)) << error;
    ASSERT_TRUE(write_file(f.path / "A.BIN", bytes_of("second"), error)) << error;
    std::vector<uint8_t> got;
    ASSERT_TRUE(read_file(f.path / "A.BIN", got, error)) << error;
    EXPECT_EQ(got, bytes_of("second"));
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.path), fs::directory_iterator()), 1);
}

// Each file that cannot be read is named with the system's reason.
TEST(ToolFiles, AFileThatCannotBeReadIsNamedWithTheReason) {
    Folder f;
    fs::create_directories(f.path / "folder.bin");
    // A plain open for reading waits on a pipe that has no writer, so this case also shows that
    // read_file comes back.
    ASSERT_EQ(mkfifo((f.path / "pipe.bin").c_str(), 0600), 0);
    std::ofstream(f.path / "failing.bin") << "data";
    // Fails the read call of one file only; 0 lets every other call go ahead.
    set_file_hook([](pc::HostCall call, const fs::path& p) {
        return call == pc::HostCall::read && p.filename() == "failing.bin" ? EIO : 0;
    });
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.bin", "No such file or directory"},
        {"folder.bin", "Is a directory"},
        {"pipe.bin", "not a regular file"},
        {"failing.bin", "Input/output error"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that the last check shows that a failed read empties the vector.
        std::vector<uint8_t> got{1, 2, 3};
        std::string error;
        EXPECT_FALSE(read_file(f.path / c.name, got, error)) << c.name;
        EXPECT_EQ(error, (f.path / c.name).string() + ": " + c.reason);
        EXPECT_TRUE(got.empty()) << c.name;
    }
}

TEST(ToolFiles, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    Folder f;
    std::string error;
    ASSERT_TRUE(write_file(f.path / "F.BIN", bytes_of("old"), error)) << error;
    set_file_hook(
        [](pc::HostCall call, const fs::path&) { return call == pc::HostCall::write ? ENOSPC : 0; });
    EXPECT_FALSE(write_file(f.path / "F.BIN", bytes_of("new"), error));
    EXPECT_EQ(error, "cannot write " + (f.path / "F.BIN").string() + ": No space left on device");
    // The read needs no hook, and the two writes at the end must fail for reasons of their own,
    // not with ENOSPC.
    set_file_hook({});
    std::vector<uint8_t> got;
    ASSERT_TRUE(read_file(f.path / "F.BIN", got, error));
    EXPECT_EQ(got, bytes_of("old"));
    // Counted before G.BIN is made: F.BIN alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.path), fs::directory_iterator()), 1);

    // A folder where the file should go, or no folder at all.
    fs::create_directories(f.path / "G.BIN");
    EXPECT_FALSE(write_file(f.path / "G.BIN", bytes_of("x"), error));
    EXPECT_EQ(error, "cannot write " + (f.path / "G.BIN").string() + ": Is a directory");
    // write_file does not make the missing parent folder.
    EXPECT_FALSE(write_file(f.path / "none" / "G.BIN", bytes_of("x"), error));
    EXPECT_EQ(error, "cannot write " + (f.path / "none" / "G.BIN").string() + ": No such file or directory");
}

}  // namespace
}  // namespace tools
