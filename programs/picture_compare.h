// Pictures a test makes, compared with the ones judged right and kept in
// the repository: alike pixel for pixel. With KL_UPDATE_EXPECTED=1 in the
// environment the picture made is stored as the judged one instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/png.h"

inline void expect_same_picture(const std::filesystem::path& got, const std::filesystem::path& expected) {
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(host::read_png(got, a, aw, ah)) << got;
    if (std::getenv("KL_UPDATE_EXPECTED")) {
        std::filesystem::create_directories(expected.parent_path());
        std::filesystem::copy_file(got, expected, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(host::read_png(expected, b, bw, bh)) << "no judged picture " << expected;
    ASSERT_EQ(aw, bw) << got;
    ASSERT_EQ(ah, bh) << got;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_EQ(differ, 0) << got << " differs from " << expected << " in " << differ << " pixels";
}
