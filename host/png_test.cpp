#include "host/png.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "host/host_test_support.h"

namespace host {
namespace {

using namespace host::testing;
namespace fs = std::filesystem;

// A picture that compresses badly: every pixel its own colour.
std::vector<uint32_t> noise(int width, int height) {
    std::vector<uint32_t> px(size_t(width) * height);
    uint32_t x = 12345;
    for (uint32_t& p : px) p = (x = x * 1103515245u + 12345u) >> 8;
    return px;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Png, APictureReadsBackAndLeavesNothingElseBehind) {
    TempDir dir;
    const std::vector<uint32_t> px = noise(64, 40);
    std::string error;
    ASSERT_TRUE(write_png(dir.path / "a.png", px.data(), 64, 40, error)) << error;
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(dir.path / "a.png", back, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(back, px);
    // Written again through a link: the picture it names is replaced, the
    // link stays a link.
    fs::create_symlink("a.png", dir.path / "link.png");
    const std::vector<uint32_t> other(16, 0x123456);
    ASSERT_TRUE(write_png(dir.path / "link.png", other.data(), 4, 4, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.png"));
    ASSERT_TRUE(read_png(dir.path / "a.png", back, w, h));
    EXPECT_EQ(back, other);
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"a.png", "link.png"}));
}

// A disk that fills up part way (here a limit on the size of files): the
// write fails with the system's reason, no word of libpng's on the
// terminal, and the old picture is as it was.
TEST(Png, AWriteThatFailsKeepsTheOldPictureAndSaysWhy) {
    TempDir dir;
    const fs::path file = dir.path / "shot.png";
    const std::vector<uint32_t> old_px(320 * 200, 0x00AA00);
    std::string error;
    ASSERT_TRUE(write_png(file, old_px.data(), 320, 200, error)) << error;
    const std::string old_bytes = read_file(file.string());

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    struct sigaction ignore {}, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    const rlimit small{4096, before.rlim_max};
    const std::vector<uint32_t> px = noise(320, 200);
    ::testing::internal::CaptureStderr();
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = write_png(file, px.data(), 320, 200, error);
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &saved, nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(said, "");
    EXPECT_TRUE(read_file(file.string()) == old_bytes) << "the old picture as it was";
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"shot.png"}));
}

// What is no regular file is written in place, not replaced: a device such
// as /dev/full takes the bytes (and fails as it does), and stays a device.
TEST(Png, ADeviceIsWrittenInPlace) {
    const std::vector<uint32_t> px = noise(320, 200);
    std::string error;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write_png("/dev/full", px.data(), 320, 200, error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(write_png("/dev/null", px.data(), 320, 200, error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    TempDir dir;
    EXPECT_FALSE(write_png(dir.path, px.data(), 320, 200, error));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_FALSE(write_png(dir.path / "no" / "such.png", px.data(), 320, 200, error));
    EXPECT_EQ(error, std::strerror(ENOENT));
}

}  // namespace
}  // namespace host
