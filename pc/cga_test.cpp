/*
 * Checks the CGA adapter against a plain 16 KiB buffer that stands in for the machine's display
 * memory. The first tests write bytes or a colour select and look at the pixels scanned out at
 * once; the mode tests look at the memory itself. The frame tests go through lent() before they
 * write, as latch_frame compares memory only after a pointer was given out.
 */
#include "pc/cga.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pc {
namespace {

class CgaTest : public ::testing::Test {
protected:
    // Must stay declared before cga, which takes its data pointer on construction, and must not be
    // resized, or that pointer would dangle.
    std::vector<uint8_t> memory_ = std::vector<uint8_t>(0x4000, 0);
    Cga cga{memory_.data()};
    std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
    Picture& picture = *picture_;

    uint32_t pixel(int x, int y) const { return picture[y * kScreenWidth + x]; }
    // Display memory as the machine lends it (Machine::memory()).
    uint8_t* lent() {
        // Marks the memory before the caller writes, since a latch that compared or copied it has
        // cleared the mark.
        cga.memory_lent();
        return memory_.data();
    }
};

struct PixelCase {
    int x, y;
    uint16_t offset;
    uint8_t byte;  // the pixel's value 3 in its place within the byte
};

TEST_F(CgaTest, PixelsComeFromTheirBankLineAndBits) {
    const PixelCase cases[] = {
        {0, 0, 0x0000, 0xC0},   {1, 0, 0x0000, 0x30},     {3, 0, 0x0000, 0x03},
        {4, 0, 0x0001, 0xC0},   {0, 1, 0x2000, 0xC0},     {0, 2, 0x0050, 0xC0},
        {13, 5, 0x20A3, 0x30},  {319, 198, 0x1F3F, 0x03}, {319, 199, 0x3F3F, 0x03},
        {160, 100, 0x0FC8, 0xC0},
    };
    for (const PixelCase& c : cases) {
        // Removes the previous case's byte; the loop below expects just one white pixel on the
        // whole screen.
        std::fill(memory_.begin(), memory_.end(), 0);
        memory_[c.offset] = c.byte;
        cga.scan_out(picture);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                ASSERT_EQ(pixel(x, y), (x == c.x && y == c.y) ? 0xFFFFFFu : 0x000000u)
                    << "case (" << c.x << "," << c.y << ") at " << x << "," << y;
    }
}

TEST_F(CgaTest, FourPixelsOfAByteLeftmostInTheTopBits) {
    memory_[0x2000 + 80 * 3 + 10] = 0b00'01'10'11;  // line 7, pixels 40..43
    cga.scan_out(picture);
    EXPECT_EQ(pixel(40, 7), 0x000000u);
    EXPECT_EQ(pixel(41, 7), 0x55FFFFu);
    EXPECT_EQ(pixel(42, 7), 0xFF55FFu);
    EXPECT_EQ(pixel(43, 7), 0xFFFFFFu);
}

TEST_F(CgaTest, UnusedBytesBetweenTheBanksAreNotShown) {
    // Each bank shows 100 lines of 80 bytes, 8000 or 0x1F40, which leaves 192 bytes at its end.
    std::fill(memory_.begin() + 0x1F40, memory_.begin() + 0x2000, 0xFF);
    std::fill(memory_.begin() + 0x3F40, memory_.end(), 0xFF);
    cga.scan_out(picture);
    for (uint32_t px : picture) ASSERT_EQ(px, 0x000000u);
}

struct PaletteCase {
    uint8_t colour_select;
    uint32_t rgb[4];
};

TEST_F(CgaTest, ColourSelectGivesTheFourColours) {
    // Bit 4 brightens values 1 to 3 but not the background: 0x16 keeps colour 6, brown, while the
    // others become 10, 12 and 14.
    const PaletteCase cases[] = {
        {0x30, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},  // the BIOS default
        {0x10, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}},  // palette 0, bright
        {0x20, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},  // palette 1, dim
        {0x00, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},  // palette 0, dim: brown
        {0x31, {0x0000AA, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},  // blue background
        {0x16, {0xAA5500, 0x55FF55, 0xFF5555, 0xFFFF55}},  // brown background
        {0x1E, {0xFFFF55, 0x55FF55, 0xFF5555, 0xFFFF55}},  // yellow background
        {0xF8, {0x555555, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},  // bits 6-7 ignored
    };
    for (const PaletteCase& c : cases) {
        cga.write_colour_select(c.colour_select);
        uint32_t rgb[4];
        cga.palette_rgb(rgb);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(rgb[v], c.rgb[v]) << "select " << int(c.colour_select) << " value " << v;
        // Scan-out uses the same colours.
        memory_[0] = 0b00'01'10'11;
        cga.scan_out(picture);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(pixel(v, 0), c.rgb[v]);
        // This pixel's byte is still 0, so it shows the background colour.
        EXPECT_EQ(pixel(100, 100), c.rgb[0]);
    }
}

TEST_F(CgaTest, SelectPaletteChangesOnlyThePaletteBit) {
    // Only the lowest bit of the palette number counts: 2 acts as 0 and 3 as 1.
    const struct {
        uint8_t before;
        int palette;
        uint8_t after;
    } cases[] = {
        {0x30, 0, 0x10}, {0x10, 1, 0x30}, {0x1F, 1, 0x3F}, {0x3F, 0, 0x1F},
        {0x00, 1, 0x20}, {0x20, 0, 0x00}, {0x10, 2, 0x10}, {0x10, 3, 0x30},
    };
    for (const auto& c : cases) {
        cga.write_colour_select(c.before);
        cga.select_palette(c.palette);
        EXPECT_EQ(cga.colour_select(), c.after) << int(c.before) << " palette " << c.palette;
    }
}

TEST_F(CgaTest, SetModeClearsMemoryAndSelectsTheDefaultColours) {
    std::fill(memory_.begin(), memory_.end(), 0x5A);
    cga.write_colour_select(0x05);
    cga.set_mode4();
    EXPECT_EQ(cga.colour_select(), 0x30);
    for (size_t i = 0; i < memory_.size(); ++i) ASSERT_EQ(memory_[i], 0) << i;

    // Keeping the memory does not keep the colours: the colour select returns to 0x30 either way.
    std::fill(memory_.begin(), memory_.end(), 0x5A);
    cga.write_colour_select(0x05);
    cga.set_mode4(false);
    EXPECT_EQ(cga.colour_select(), 0x30);
    for (size_t i = 0; i < memory_.size(); ++i) ASSERT_EQ(memory_[i], 0x5A) << i;
}

TEST_F(CgaTest, TextModeBlanksMemory) {
    std::fill(memory_.begin(), memory_.end(), 0x5A);
    cga.set_text_mode();
    // A text cell is two bytes, the character and then its attribute.
    for (size_t i = 0; i < memory_.size(); i += 2) {
        ASSERT_EQ(memory_[i], ' ') << i;
        ASSERT_EQ(memory_[i + 1], 0x07) << i;
    }
    std::fill(memory_.begin(), memory_.end(), 0x5A);
    cga.set_text_mode(false);
    EXPECT_EQ(memory_[0], 0x5A);
}

// --- frames ----------------------------------------------------------------

TEST_F(CgaTest, AFrameIsTakenOnlyWhenWhatItShowsChanged) {
    // Renewing also copies memory and clears the lent mark, so the next latch has nothing to
    // compare.
    EXPECT_TRUE(cga.latch_frame(true)) << "a renewed frame always counts";
    EXPECT_FALSE(cga.latch_frame(false)) << "nothing written";
    lent()[0x1F40] = 0xFF;  // between the banks: not shown
    lent()[0x3FFF] = 0xFF;
    EXPECT_FALSE(cga.latch_frame(false));
    // 0x3F3F is 0x2000 + 99 * 80 + 79, and the low two bits hold the rightmost of its four pixels.
    lent()[0x3F3F] = 0x01;  // the last byte shown: line 199, pixel 319
    EXPECT_TRUE(cga.latch_frame(false));
    lent()[0x3F3F] = 0x01;  // the same value again
    EXPECT_FALSE(cga.latch_frame(false));
    lent();  // lent, nothing written
    // The comparison finds memory equal and clears the mark, so the colour select alone decides
    // the next latch.
    EXPECT_FALSE(cga.frame_differs());
    cga.write_colour_select(0x31);
    EXPECT_TRUE(cga.latch_frame(false));
    cga.write_colour_select(0x31);
    EXPECT_FALSE(cga.latch_frame(false));
    EXPECT_TRUE(cga.latch_frame(true));
}

// Memory is compared only after a pointer was lent: one held over a frame
// writes unseen, which the Debug build's check stops at.
TEST_F(CgaTest, AWriteThroughAPointerHeldOverAFrameIsNotLookedFor) {
    uint8_t* screen = lent();
    // Ends the loan: from here the adapter takes memory as unchanged, although screen still points
    // into it.
    cga.latch_frame(true);
    screen[0] = 0xC0;
    // With assertions on, the latch stops the program; in a build without them the statement
    // simply runs, and the latch must report no change.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(cga.latch_frame(false)), "pointer taken before a wait");
}

TEST_F(CgaTest, TheFramesPictureIsMemoryAsItWasAtItsRetrace) {
    lent()[0] = 0xC0;        // (0, 0) value 3
    lent()[0x2000] = 0x40;   // (0, 1) value 1
    cga.write_colour_select(0x21);  // palette 1 dim on blue
    // Copies the memory and 0x21 together, so the two changes that follow must not show in the
    // picture below.
    cga.latch_frame(false);
    lent()[0] = 0;           // written after the retrace: next frame's
    cga.write_colour_select(0x30);
    cga.scan_out_frame(picture);
    // Value 3 of dim palette 1 is colour 7, and the untouched pixels show background colour 1,
    // blue.
    EXPECT_EQ(pixel(0, 0), 0xAAAAAAu);
    EXPECT_EQ(pixel(0, 1), 0x00AAAAu);
    EXPECT_EQ(pixel(1, 0), 0x0000AAu);
    EXPECT_EQ(pixel(319, 199), 0x0000AAu);
    // The next latch takes up both late changes: the cleared byte turns (0, 0) black, and 0x30
    // brightens (0, 1).
    EXPECT_TRUE(cga.latch_frame(false));
    cga.scan_out_frame(picture);
    EXPECT_EQ(pixel(0, 0), 0x000000u);
    EXPECT_EQ(pixel(0, 1), 0x55FFFFu);
}

}  // namespace
}  // namespace pc
