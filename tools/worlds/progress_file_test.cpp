/*
 * Pins the byte layout of G.BIN and the way the best world survives a rewrite. The first test
 * works on images in memory, marking the outermost bitmap bytes and trying both edges of the
 * allowed range. The second goes through a real file, which it spoils step by step to see the
 * fallback to 1.
 */
#include "tools/worlds/progress_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace worlds {
namespace {

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(ProgressFile, LayoutAndBestWorld) {
    std::array<LandBitmap, land_bitmap_count> bitmaps{};
    bitmaps[0][0] = 0x11;
    // The last byte of the last bitmap: 19 * 2048 = 38912, plus 2047 is 40959, right before the
    // progress word.
    bitmaps[19][2047] = 0x22;
    // 0xABCD has two different bytes, which shows their order, and as 43981 it also trips the
    // range check.
    std::vector<uint8_t> bytes = progress_file_bytes(bitmaps, 0xABCD);
    ASSERT_EQ(bytes.size(), 40962u);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[38912 + 2047], 0x22);
    EXPECT_EQ(bytes[40960], 0xCD);  // little-endian
    EXPECT_EQ(bytes[40961], 0xAB);
    EXPECT_TRUE(mentions(check_progress_bytes(bytes), "best_world 43981 outside 1..9999"));

    EXPECT_TRUE(check_progress_bytes(progress_file_bytes(bitmaps, 1)).empty());
    EXPECT_TRUE(check_progress_bytes(progress_file_bytes(bitmaps, 9999)).empty());
    EXPECT_FALSE(check_progress_bytes(progress_file_bytes(bitmaps, 0)).empty());
    EXPECT_FALSE(check_progress_bytes(progress_file_bytes(bitmaps, 10000)).empty());
    bytes.pop_back();
    EXPECT_TRUE(mentions(check_progress_bytes(bytes), "G.BIN: size 40961"));
}

TEST(ProgressFile, RewritingKeepsTheBestWorldReached) {
    // The process id in the name keeps test runs at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kl_progress_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path g = dir / "G.BIN";
    static const std::array<LandBitmap, land_bitmap_count> empty{};
    std::string error;

    EXPECT_EQ(kept_best_world(g), 1);  // no file yet
    ASSERT_TRUE(write_progress_file(g, empty, 417, error)) << error;
    EXPECT_EQ(kept_best_world(g), 417);
    ASSERT_TRUE(write_progress_file(g, empty, 0, error)) << error;  // out of range: not kept
    EXPECT_EQ(kept_best_world(g), 1);
    std::filesystem::resize_file(g, 100);  // a damaged file: not kept
    EXPECT_EQ(kept_best_world(g), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace worlds
