#include "tools/pictures/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow/picture_format.h"
#include "tools/pictures/art_files.h"

namespace {

using pictures::Bytes;

class PictureFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lib_ = new art::Library(pictures::read_art_folder(std::string(KL_SOURCE_DIR) + "/art"));
        files_ = new pictures::PictureSet(pictures::make_picture_files(*lib_));
    }
    static void TearDownTestSuite() {
        delete files_;
        delete lib_;
    }

    // Repaints every opaque pixel of sprite set k: at (x, y) of the set the
    // colour index paint(x, y) returns.
    template <class Paint>
    static void repaint(Bytes& file, int k, Paint paint) {
        Bytes px(size_t(picture_width * picture_height));
        decode_picture(file.data(), px.data());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t& c = px[size_t((sprite_set_y(k) + y) * picture_width + sprite_set_x(k) + x)];
                if (c != ega_transparent) c = paint(x, y);
            }
        encode_picture(px.data(), file.data());
    }

    static std::vector<std::string> problems(const pictures::PictureSet& s) {
        return pictures::check_picture_files(s, nullptr, nullptr);
    }
    static bool any(const std::vector<std::string>& list, const std::string& a, const std::string& b) {
        return std::any_of(list.begin(), list.end(), [&](const std::string& p) {
            return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
        });
    }

    static art::Library* lib_;
    static pictures::PictureSet* files_;
};
art::Library* PictureFilesTest::lib_ = nullptr;
pictures::PictureSet* PictureFilesTest::files_ = nullptr;

TEST_F(PictureFilesTest, TheArtworkPassesEveryCheck) {
    art::Artwork a;
    art::compose_artwork(*lib_, a);
    auto list = pictures::check_picture_files(*files_, &a, lib_);
    EXPECT_TRUE(list.empty()) << list.front();
}

// A crown in the sky's own colours, cyan and white, is lost against the sky
// however well it shows on the land.
TEST_F(PictureFilesTest, ACgaCrownInTheSkysColoursIsReported) {
    pictures::PictureSet s = *files_;
    repaint(s.j, 4, [](int x, int y) { return pictures::cga_index(((x + y) & 1) ? 1 : 3); });
    auto list = problems(s);
    EXPECT_TRUE(any(list, "J.BIN: set 4 at 32 pixels", "from the sky (3/1)"));
    EXPECT_FALSE(any(list, "set 4 at 32 pixels", "from land (0/2)"));
}

// The ground objects need not stand out from the sky, but from every land.
TEST_F(PictureFilesTest, ACgaStoneInTheLandsColoursIsReported) {
    pictures::PictureSet s = *files_;
    repaint(s.j, 16, [](int x, int y) { return pictures::cga_index(((x + y) & 1) ? 0 : 2); });
    auto list = problems(s);
    EXPECT_TRUE(any(list, "J.BIN: set 16 at 16 pixels", "from land (0/2)"));
    EXPECT_FALSE(any(list, "set 16", "sky"));
}

TEST_F(PictureFilesTest, AnEgaObeliskTopAsGreyAsTheDarkSkyIsReported) {
    pictures::PictureSet s = *files_;
    repaint(s.e, 28, [](int, int) { return uint8_t(12); });
    EXPECT_TRUE(any(problems(s), "E.BIN: set 28 at 4 pixels", "from the dark sky (12)"));
}

// A set drawn in rows that a size leaves out shows nothing at that size.
TEST_F(PictureFilesTest, ASetThatVanishesAtASizeIsReported) {
    pictures::PictureSet s = *files_;
    Bytes px(size_t(picture_width * picture_height));
    decode_picture(s.j.data(), px.data());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px[size_t((sprite_set_y(31) + y) * picture_width + sprite_set_x(31) + x)] =
                y == 0 ? pictures::cga_index(3) : ega_transparent;
    encode_picture(px.data(), s.j.data());
    auto list = problems(s);
    EXPECT_TRUE(any(list, "J.BIN: set 31 at 4 pixels", "shows nothing"));  // 4 pixels keep rows 3, 11, 19, 26
    EXPECT_FALSE(any(list, "set 31 at 32 pixels", "shows nothing"));
}

TEST_F(PictureFilesTest, TextColourInTheCalmBandOfATitleIsReported) {
    pictures::PictureSet s = *files_;
    // Fill CGA title lines 60..69 with colour 2 (the text's own colour).
    for (int y = 60; y < 70; ++y)
        for (int b = 0; b < cga_title_line_bytes; ++b) s.k[size_t(cga_title_header_size + y * cga_title_line_bytes + b)] = 0xAA;
    EXPECT_TRUE(any(problems(s), "K.BIN: lines 40..89", "not calm"));
}

}  // namespace
