/*
 * Calls INT 10h on a VideoBios wired to a real Cga and Ega, then checks the mode, the returned
 * registers, the BIOS data area and the pixels. One zeroed megabyte stands for the PC's memory,
 * with the CGA's buffer and the data area as pointers into it, while the EGA's planes are reached
 * through the Ega object. The fixture is built anew for each test and starts in mode 3.
 */
#include "pc/video_bios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pc {
namespace {

constexpr uint32_t kBda = 0x400, kCgaMemory = 0xB8000;

class VideoBiosTest : public ::testing::Test {
protected:
    VideoBiosTest() { bios.reset(); }

    // Declaration order matters: cga and bios take pointers into this vector and bios refers to
    // both adapters, so these must be constructed first. The vector must not be resized, or the
    // pointers would dangle.
    std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20, 0);
    Cga cga{memory.data() + kCgaMemory};
    std::unique_ptr<Ega> ega_ = std::make_unique<Ega>();
    Ega& ega = *ega_;
    VideoBios bios{cga, ega, memory.data() + kBda};
    std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
    Picture& picture = *picture_;

    uint8_t bda(int offset) const { return memory[kBda + offset]; }
    // Starts from fresh registers each time and returns them as int10 left them, so a test can
    // check both results and untouched values.
    Regs call(uint16_t ax, uint16_t bx = 0, void* data = nullptr) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.data = data;
        bios.int10(r);
        return r;
    }
    void fill_cga(uint8_t v) {
        std::fill(memory.begin() + kCgaMemory, memory.begin() + kCgaMemory + 0x4000, v);
    }
    bool cga_all(uint8_t v) const {
        return std::all_of(memory.begin() + kCgaMemory, memory.begin() + kCgaMemory + 0x4000,
                           [v](uint8_t b) { return b == v; });
    }
    // Overwrites `picture` with what the current mode shows now, not with the latched frame.
    bool all_black() {
        bios.scan_out(picture);
        return std::all_of(picture.begin(), picture.end(), [](uint32_t px) { return px == 0; });
    }
};

TEST_F(VideoBiosTest, StartsInTextModeShowingBlack) {
    EXPECT_EQ(bios.mode(), 3);
    EXPECT_EQ(bda(0x49), 3);
    // Both adapters hold non-zero data, so a black picture shows that text mode draws from
    // neither.
    fill_cga(0xFF);
    ega.plane(0, 0) = 0xFF;
    EXPECT_TRUE(all_black());
    Regs r = call(0x0F00, 0x1234);
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(r.ah(), 80);
    EXPECT_EQ(r.bh(), 0);
    EXPECT_EQ(r.bl(), 0x34);
}

TEST_F(VideoBiosTest, SetModeFourClearsTheScreenAndSetsTheColours) {
    fill_cga(0x5A);
    // A value other than the mode's default, so the 0x30 below must come from the mode set.
    cga.write_colour_select(0x05);
    call(0x0004);
    EXPECT_EQ(bios.mode(), 4);
    EXPECT_EQ(bda(0x49), 4);
    EXPECT_EQ(bda(0x66), 0x30);
    EXPECT_EQ(cga.colour_select(), 0x30);
    EXPECT_TRUE(cga_all(0));
    Regs r = call(0x0F00);
    EXPECT_EQ(r.al(), 4);
    EXPECT_EQ(r.ah(), 40);
    EXPECT_EQ(r.bh(), 0);
}

TEST_F(VideoBiosTest, SetModeWithBitSevenKeepsMemory) {
    fill_cga(0x5A);
    call(0x0084);
    EXPECT_EQ(bios.mode(), 4);
    EXPECT_EQ(bda(0x49), 4);
    EXPECT_TRUE(cga_all(0x5A));
    EXPECT_EQ(call(0x0F00).al(), 0x84);  // the no-clear flag comes back with the mode

    // The picture takes 320 * 200 / 8 = 8000 bytes of each plane, so offset 20000 lies off screen
    // and the clear must reach past the visible part.
    ega.plane(1, 20000) = 0x77;
    call(0x008D);
    EXPECT_EQ(bios.mode(), 0x0D);
    EXPECT_EQ(ega.plane(1, 20000), 0x77);
    call(0x000D);
    EXPECT_EQ(ega.plane(1, 20000), 0);
    // The clearing mode set has also dropped the flag that 0x8D raised, so bit 7 is 0 again.
    EXPECT_EQ(call(0x0F00).al(), 0x0D);
}

TEST_F(VideoBiosTest, SetModeDResetsTheEga) {
    ega.plane(3, 100) = 0xFF;
    // Each register takes two writes, index then data. Bit mask and start address get unusual
    // values here so that the mode set has something to undo.
    ega.port_write(0x3CE, 8);
    ega.port_write(0x3CF, 0x01);
    ega.port_write(0x3D4, 0x0C);
    ega.port_write(0x3D5, 0x1F);
    call(0x000D);
    EXPECT_EQ(bios.mode(), 0x0D);
    EXPECT_EQ(bda(0x49), 0x0D);
    EXPECT_EQ(ega.plane(3, 100), 0);
    ega.port_write(0x3CE, 8);
    EXPECT_EQ(ega.port_read(0x3CF), 0xFF);
    EXPECT_EQ(ega.start_address(), 0);
    EXPECT_EQ(ega.palette(8), 0x10);
    Regs r = call(0x0F00);
    EXPECT_EQ(r.al(), 0x0D);
    EXPECT_EQ(r.ah(), 40);
}

TEST_F(VideoBiosTest, SetModeThreeBlanksTextAndShowsBlack) {
    call(0x0004);
    fill_cga(0xFF);
    call(0x0003);
    EXPECT_EQ(bios.mode(), 3);
    EXPECT_EQ(bda(0x49), 3);
    EXPECT_EQ(memory[kCgaMemory], ' ');
    // Text cells are pairs of character and attribute, so odd offsets, including the last byte at
    // 0x3FFF, hold the attribute 0x07.
    EXPECT_EQ(memory[kCgaMemory + 1], 0x07);
    EXPECT_EQ(memory[kCgaMemory + 0x3FFF], 0x07);
    EXPECT_TRUE(all_black());
    EXPECT_EQ(call(0x0F00).ah(), 80);
}

TEST_F(VideoBiosTest, UnknownModeChangesNothing) {
    call(0x0004);
    fill_cga(0x5A);
    call(0x0013);
    EXPECT_EQ(bios.mode(), 4);
    EXPECT_EQ(bda(0x49), 4);
    EXPECT_TRUE(cga_all(0x5A));
}

TEST_F(VideoBiosTest, SelectPaletteKeepsIntensity) {
    call(0x0004);
    // Mode 4 leaves 0x30; palette 0 clears bit 5 and keeps the intensity bit 4, giving 0x10.
    call(0x0B00, 0x0100);  // BH = 1, BL = 0
    EXPECT_EQ(cga.colour_select(), 0x10);
    EXPECT_EQ(bda(0x66), 0x10);
    uint32_t rgb[4];
    cga.palette_rgb(rgb);
    EXPECT_EQ(rgb[1], 0x55FF55u);
    EXPECT_EQ(rgb[3], 0xFFFF55u);
    call(0x0B00, 0x0101);
    EXPECT_EQ(cga.colour_select(), 0x30);
    EXPECT_EQ(bda(0x66), 0x30);
    // The register holds 0x30 at this point, so 0x10 shows that 0xFE was taken as palette 0.
    call(0x0B00, 0x01FE);  // only bit 0 of BL counts
    EXPECT_EQ(cga.colour_select(), 0x10);
}

TEST_F(VideoBiosTest, SelectBackgroundKeepsThePalette) {
    call(0x0004);
    call(0x0B00, 0x0001);  // BH = 0: background blue, intensity off
    EXPECT_EQ(cga.colour_select(), 0x21);
    EXPECT_EQ(bda(0x66), 0x21);
    call(0x0B00, 0x0201);  // BH = 2: not a function
    EXPECT_EQ(cga.colour_select(), 0x21);
}

TEST_F(VideoBiosTest, SetAllPaletteRegisters) {
    call(0x000D);
    // Sixteen colours and a last entry for the border. Entry 1 is 6, which the 200-line modes show
    // as brown.
    uint8_t table[17] = {0, 6, 20, 4, 1, 22, 18, 2, 0, 17, 5, 21, 16, 19, 7, 23, 0};
    call(0x1002, 0, table);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(ega.palette(i), table[i]) << i;
    ega.plane(0, 0) = 0x80;  // top-left pixel: colour 1, brown
    bios.scan_out(picture);
    EXPECT_EQ(picture[0], 0xAA5500u);
    EXPECT_EQ(picture[1], 0x000000u);
}

TEST_F(VideoBiosTest, OtherFunctionsHaveNoEffect) {
    call(0x0004);
    fill_cga(0x5A);
    // The three 0x10xx calls pass a valid table, so only their AL value keeps the palette from
    // being loaded.
    const uint16_t calls[] = {0x0100, 0x0200, 0x0E41, 0x1000, 0x1001, 0x1003, 0x1100, 0x1200};
    uint8_t table[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (uint16_t ax : calls) {
        Regs r = call(ax, 0x0101, table);
        EXPECT_EQ(r.ax, ax);
        EXPECT_EQ(r.bx, 0x0101);
    }
    EXPECT_EQ(bios.mode(), 4);
    EXPECT_EQ(cga.colour_select(), 0x30);
    EXPECT_EQ(ega.palette(1), 0x01);  // the default, not the table
    // The table would put 1 here, so 0x10 shows that it was not used.
    EXPECT_EQ(ega.palette(8), 0x10);
    EXPECT_TRUE(cga_all(0x5A));
}

TEST_F(VideoBiosTest, ScanOutFollowsTheMode) {
    call(0x0004);
    // A CGA byte holds four pixels of two bits, leftmost in the top bits, so 0xC0 is value 3
    // followed by three zeros.
    memory[kCgaMemory] = 0xC0;  // CGA top-left pixel white
    call(0x000D);
    ega.plane(1, 1) = 0x80;  // EGA pixel 8 of line 0: green
    bios.scan_out(picture);
    EXPECT_EQ(picture[0], 0x000000u);
    EXPECT_EQ(picture[8], 0x00AA00u);
    call(0x0084);
    memory[kCgaMemory] = 0xC0;
    bios.scan_out(picture);
    EXPECT_EQ(picture[0], 0xFFFFFFu);
    // Pixel 8 comes from CGA byte 2, which is zero; the green pixel remains only in the EGA's
    // plane.
    EXPECT_EQ(picture[8], 0x000000u);
}

TEST_F(VideoBiosTest, FramesFollowTheModeAndChangeOnlyWithIt) {
    fill_cga(0xFF);  // text: not shown
    EXPECT_FALSE(bios.latch_frame()) << "after reset the text mode's black is shown already";
    call(0x0084);  // memory kept: every pixel value 3
    EXPECT_TRUE(bios.latch_frame());
    EXPECT_FALSE(bios.latch_frame());
    bios.scan_out_frame(picture);
    EXPECT_EQ(picture[0], 0xFFFFFFu);
    call(0x008D);  // planes kept, all zero
    EXPECT_TRUE(bios.latch_frame());
    bios.scan_out_frame(picture);
    EXPECT_EQ(picture[0], 0x000000u);
    // Going back to an adapter counts as a new frame, because the frame latched in between came
    // from the other one.
    call(0x0084);  // CGA memory as it was: the frame is new all the same
    EXPECT_TRUE(bios.latch_frame());
    bios.scan_out_frame(picture);
    EXPECT_EQ(picture[0], 0xFFFFFFu);
    call(0x0003);
    EXPECT_TRUE(bios.latch_frame());
    EXPECT_FALSE(bios.latch_frame());
    bios.scan_out_frame(picture);
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint32_t px) { return px == 0; }));
}

}  // namespace
}  // namespace pc
