// label_picture: the picture twice as large with its labels over it, and
// every bad line of a labels file named with its number.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/png.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string err;
};

// A folder for each test: ctest runs them at the same time.
fs::path work_folder() {
    return fs::path(KL_BINARY_DIR) / "label_picture_test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

Outcome label(const std::string& labels_text, const std::string& in = "in.png") {
    const fs::path work = work_folder();
    std::ofstream(work / "labels") << labels_text;
    const std::string command = "cd '" + work.string() + "' && '" + KL_LABEL_PICTURE + "' " + in +
                                " labels out.png 2>err";
    const int status = std::system(command.c_str());
    std::ifstream err(work / "err");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {std::istreambuf_iterator<char>(err), {}}};
}

struct LabelPicture : ::testing::Test {
    static constexpr int w = 40, h = 30;
    static constexpr uint32_t ground = 0x123456;
    const fs::path work = work_folder();
    void SetUp() override {
        fs::remove_all(work);
        fs::create_directories(work);
        std::vector<uint32_t> px(w * h, ground);
        px[5 * w + 7] = 0xABCDEF;  // one pixel of its own, far from the labels
        std::string error;
        ASSERT_TRUE(host::write_png(work / "in.png", px.data(), w, h, error)) << error;
    }
};

TEST_F(LabelPicture, DoublesThePictureAndDrawsTheBoxOverIt) {
    ASSERT_EQ(label("# a comment\nlabel 30 25 20 2 AB\nframe 1 20 10 28\n").code, 0);
    std::vector<uint32_t> out;
    int ow = 0, oh = 0;
    ASSERT_TRUE(host::read_png(work / "out.png", out, ow, oh));
    ASSERT_EQ(ow, 2 * w);
    ASSERT_EQ(oh, 2 * h);
    // Each pixel is a 2 x 2 block where nothing is drawn.
    for (int y : {10, 11})
        for (int x : {14, 15}) EXPECT_EQ(out[size_t(y * ow + x)], 0xABCDEFu) << x << " " << y;
    // The box at (20, 2) picture pixels: its white edge one pixel outside
    // (40, 4), black inside, the text's first glyph after a margin.
    EXPECT_EQ(out[size_t(3 * ow + 39)], 0xFFFFFFu);
    EXPECT_EQ(out[size_t(4 * ow + 40)], 0x000000u);
    // The frame's corner, just outside pixel (1, 20).
    EXPECT_NE(out[size_t(39 * ow + 1)], ground);
}

TEST_F(LabelPicture, EveryBadLineIsNamedAndNothingIsWritten) {
    const Outcome r = label("label 1 2 3 4 OK\nlabel 1 2 X\nframe 1 2 3\nlabel 1 2 3 4 a,b\nbox 1 2\n");
    EXPECT_EQ(r.code, 1);
    for (const char* line :
         {"labels:2: label takes X Y BOX_X BOX_Y TEXT", "labels:3: frame takes X0 Y0 X1 Y1",
          "labels:4: the font has no ','", "labels:5: unknown item \"box\""})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in:\n" << r.err;
    EXPECT_EQ(r.err.find("labels:1:"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work / "out.png"));
    EXPECT_EQ(label("label 1 2 3 4 OK\n", "missing.png").code, 2);
}

}  // namespace
