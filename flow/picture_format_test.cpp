/*
 * Checks the picture conversions against small pictures drawn pixel by pixel. Most tests set a few
 * telling pixels in a Picture, encode it to the file layout, run one conversion and compare single
 * bytes or pixels with values worked out by hand. The size table tests hold the selection strings,
 * sizes and offsets to each other, since the sprite conversion relies on their agreement. Pixels
 * at the edges of blocks, and buffers filled with junk beforehand, show wrong offsets and missing
 * clearing.
 */
#include "flow/picture_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A sprite picture built from colour indexes, encoded as the game reads it.
struct Picture {
    // One colour index a pixel, line after line; `file` is made from it only when encoded() runs.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(picture_width * picture_height, 0);
    std::vector<uint8_t> file = std::vector<uint8_t>(picture_file_size, 0);

    void set(int x, int y, uint8_t colour) { pixels[y * picture_width + x] = colour; }
    void fill(int x0, int y0, int w, int h, uint8_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, colour);
    }
    // Encodes afresh on each call, so pixels set after a call show up only after the next one. The
    // pointer leads into `file` and lasts no longer than this Picture.
    const uint8_t* encoded() {
        encode_picture(pixels.data(), file.data());
        return file.data();
    }
};

// The kept positions in rising order, so that element i is the source row or column of row or
// column i in the smaller size.
std::vector<int> kept(const char* const* table, int c) {
    std::vector<int> out;
    for (int i = 0; i < sprite_size; ++i)
        if (class_keeps(table, c, i)) out.push_back(i);
    return out;
}

TEST(PictureFile, PlanesAreBigEndianWordsPerGroupOfSixteen) {
    Picture pic;
    // Pixel 9 is the second of its byte, hence 0x40; colour 5 has bits 0 and 2, so plane 1 must
    // stay 0.
    pic.set(9, 2, 5);     // planes 0 and 2, second byte of the first group
    pic.set(16, 0, 8);    // plane 3, first pixel of the second group
    const uint8_t* f = pic.encoded();
    const int line2 = picture_header_size + 2 * picture_line_bytes;
    EXPECT_EQ(f[line2 + 1], 0x40);      // plane 0 word, low byte
    EXPECT_EQ(f[line2 + 4 + 1], 0x40);  // plane 2 word, low byte
    EXPECT_EQ(f[line2 + 2 + 1], 0x00);
    // Group 1 starts 8 bytes into the line and the word of plane 3 is 6 bytes further.
    EXPECT_EQ(f[picture_header_size + 8 + 6], 0x80);  // group 1, plane 3, high byte
    EXPECT_EQ(picture_colour(f, 9, 2), 5);
    EXPECT_EQ(picture_colour(f, 16, 0), 8);
    EXPECT_EQ(picture_plane_byte(f, 3, 16, 0), 0x80);
    // The byte asked for at x = 8 covers pixels 8..15, so pixel 9 is its second bit.
    EXPECT_EQ(picture_plane_byte(f, 0, 8, 2), 0x40);
    // The header and trailer are left alone by encoding.
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[picture_file_size - 1], 0);
}

TEST(PictureFile, DecodeReturnsEveryPixelEncoded) {
    Picture pic;
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) pic.set(x, y, uint8_t((x * 7 + y * 3 + x * y) & 15));
    std::vector<uint8_t> back(picture_width * picture_height);
    decode_picture(pic.encoded(), back.data());
    EXPECT_EQ(back, pic.pixels);
}

TEST(PictureFile, CgaTitleIsFourPixelsAByteLeftmostInTheTopBits) {
    std::vector<uint8_t> values(picture_width * picture_height, 0);
    std::vector<uint8_t> title(cga_title_file_size, 0);
    // Value 2 in the second pixel of a byte gives 2 << 4 = 0x20. The other pixel is the last of
    // the picture, so it must reach the low bits of the file's last byte.
    values[1 * picture_width + 5] = 2;
    values[199 * picture_width + 319] = 3;
    encode_cga_title(values.data(), title.data());
    EXPECT_EQ(title[cga_title_header_size + 80 + 1], 0x20);
    EXPECT_EQ(title[cga_title_file_size - 1], 0x03);
    EXPECT_EQ(cga_title_value(title.data(), 5, 1), 2);
    // Pixel 4 shares its byte with pixel 5, so this catches a wrong shift.
    EXPECT_EQ(cga_title_value(title.data(), 4, 1), 0);
}

TEST(SizeTables, EachClassKeepsItsSizeInBothBuilds) {
    for (int c = 0; c < size_class_count; ++c) {
        int size = sprite_class_table[c].size;
        // The number of flags sets how far the CGA conversion advances, so a miscount would move
        // all classes after this one.
        EXPECT_EQ(int(kept(size_selection_table, c).size()), size) << "class " << c;
        EXPECT_EQ(int(kept(ega_sampling_table, c).size()), size) << "class " << c;
        EXPECT_EQ(sprite_class_table[c].bytes_per_row * 4, size);
        if (c > 0) {
            const SpriteClass& before = sprite_class_table[c - 1];
            // The classes follow each other without gaps: class 3 starts at 452 + 24 * 6 = 596.
            EXPECT_EQ(sprite_class_table[c].offset, before.offset + before.size * before.bytes_per_row);
        }
    }
    // Counts alone would let a misplaced flag pass, so some classes are compared position by
    // position. The two builds differ in class 7: 0, 8, 16, 24 against 3, 11, 19, 26.
    EXPECT_EQ(kept(ega_sampling_table, 5), (std::vector<int>{0, 3, 5, 8, 11, 14, 16, 19, 22, 25, 27, 30}));
    EXPECT_EQ(kept(ega_sampling_table, 3),
              (std::vector<int>{0, 1, 3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20, 21, 23, 25, 26, 28, 30, 31}));
    EXPECT_EQ(kept(ega_sampling_table, 7), (std::vector<int>{0, 8, 16, 24}));
    EXPECT_EQ(kept(size_selection_table, 7), (std::vector<int>{3, 11, 19, 26}));
}

TEST(CgaSprites, PlaneThreeIsTheMaskAndPlanesZeroAndOneThePixel) {
    struct Case { uint8_t colour, image, mask; } cases[] = {
        {8, 0, 3},   // transparent
        {0, 0, 0},   // opaque black
        {1, 2, 0},   // plane 0 is the high bit of the pixel
        {2, 1, 0},
        {7, 3, 0},   // plane 2 is not used
        {11, 3, 3},
    };
    // Each case gets a new picture and a zeroed set, because the conversion ORs its pixels in and
    // would mix the cases.
    for (const Case& c : cases) {
        Picture pic;
        pic.set(0, 0, c.colour);
        std::vector<uint8_t> set(cga_set_size, 0);
        convert_cga_sprite_set(pic.encoded(), 0, set.data());
        EXPECT_EQ(cga_set_pixel(set.data(), 0, 0, 0, false), c.image) << int(c.colour);
        EXPECT_EQ(cga_set_pixel(set.data(), 0, 0, 0, true), c.mask) << int(c.colour);
        // The raw bytes are checked too, so that an error shared by writing and reading a packed
        // pixel cannot hide.
        EXPECT_EQ(set[0] >> 6, c.image);
        EXPECT_EQ(set[cga_half_size] >> 6, c.mask);
    }
}

TEST(CgaSprites, SmallestClassTakesRowsAndColumnsThreeElevenNineteenTwentySix) {
    Picture pic;
    pic.fill(0, 0, 32, 32, 0);
    const int keep[4] = {3, 11, 19, 26};
    // Colours 1..3 vary along rows and columns, and the diagonal also gets plane 3. Row 0 has 9,
    // 2, 3, 1, giving image pixels 2, 1, 3, 2 (0x9E) and mask 0xC0.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) pic.set(keep[j], keep[r], uint8_t(((r + j) % 3 + 1) | (r == j ? 8 : 0)));
    // Neighbours that must not show up.
    pic.set(2, 2, 3);
    pic.set(4, 4, 3);
    pic.set(27, 26, 3);
    std::vector<uint8_t> set(cga_set_size, 0);
    convert_cga_sprite_set(pic.encoded(), 0, set.data());
    for (int r = 0; r < 4; ++r) {
        uint8_t image = 0, mask = 0;
        for (int j = 0; j < 4; ++j) {
            image |= uint8_t(cga_value(uint8_t((r + j) % 3 + 1)) << (6 - 2 * j));
            mask |= uint8_t((r == j ? 3 : 0) << (6 - 2 * j));
        }
        // Class 7 starts at 812 and has one byte a row.
        EXPECT_EQ(set[812 + r], image) << "row " << r;
        EXPECT_EQ(set[cga_half_size + 812 + r], mask) << "row " << r;
    }
}

TEST(CgaSprites, EverySmallerClassIsTheKeptRowsAndColumnsOfTheFullSize) {
    Picture pic;
    // Set 13: x 96..127, lines 32..63, a pattern with no symmetry.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pic.set(96 + x, 32 + y, uint8_t(((x * 5 + y * 11 + x * y) % 7) | (((x ^ y) % 5 == 0) ? 8 : 0)));
    std::vector<uint8_t> sheet(cga_sheet_size);
    convert_cga_sprites(pic.encoded(), sheet.data());
    const uint8_t* set = sheet.data() + 13 * cga_set_size;
    for (int c = 0; c < size_class_count; ++c) {
        std::vector<int> k = kept(size_selection_table, c);
        for (size_t y = 0; y < k.size(); ++y)
            for (size_t x = 0; x < k.size(); ++x) {
                // Taken from the drawn pixels, not from the encoded file, so the whole way through
                // the file layout is tested.
                uint8_t colour = pic.pixels[(32 + k[y]) * picture_width + 96 + k[x]];
                // ASSERT ends the test at the first mismatch; the classes add up to 6528
                // comparisons, and one wrong offset could fail most of them.
                ASSERT_EQ(cga_set_pixel(set, c, int(x), int(y), false), cga_value(colour)) << c << " " << x << "," << y;
                ASSERT_EQ(cga_set_pixel(set, c, int(x), int(y), true), cga_transparent(colour) ? 3 : 0);
            }
    }
}

TEST(CgaSprites, TheElevenBytesAfterTheSmallestClassStayZero) {
    Picture pic;
    // Colour 15 gives 3 in both image and mask, so every byte a class uses becomes 0xFF and the
    // end of the data is sharp.
    pic.fill(0, 0, 320, 128, 15);
    // The junk must be gone afterwards: without the clearing in convert_cga_sprites, the unused
    // bytes would still hold 0x5A.
    std::vector<uint8_t> sheet(cga_sheet_size, 0x5A);
    convert_cga_sprites(pic.encoded(), sheet.data());
    for (int k = 0; k < sprite_set_count; ++k)
        for (int half = 0; half < 2; ++half) {
            const uint8_t* h = sheet.data() + k * cga_set_size + half * cga_half_size;
            // Byte 815 is the last row of class 7, so the zeros have to begin right behind it.
            EXPECT_EQ(h[815], 0xFF);
            for (int i = 816; i < cga_half_size; ++i) EXPECT_EQ(h[i], 0) << k << " " << i;
        }
}

TEST(Sheets, SetsLieInTenColumnsAndThirtySevenStartsWhereItShould) {
    Picture pic;
    pic.fill(0, 0, 320, 200, 2);
    pic.fill(224, 96, 32, 32, 1);    // set 37
    pic.set(256, 96, 7);             // first pixel of set 38
    pic.set(287, 127, 13);           // last pixel of set 38
    pic.set(288, 96, 4);             // the sky flash, not a set
    const uint8_t* f = pic.encoded();
    std::vector<uint8_t> cga(cga_sheet_size), ega(ega_sheet_size);
    convert_cga_sprites(f, cga.data());
    convert_ega_sprites(f, ega.data());
    // 61198 is 37 * 1654. Colour 1 becomes pixel value 2, four times 0xAA; set 36 before it has
    // colour 2, value 1, hence 0x55.
    EXPECT_EQ(cga[61198], 0xAA);
    EXPECT_EQ(cga[61198 - cga_set_size], 0x55);
    // 37 * 1024 = 37888 is the first byte of set 37, and the byte before it is the last of set 36.
    EXPECT_EQ(ega[37888], 1);
    EXPECT_EQ(ega[37887], 2);
    EXPECT_EQ(ega[38 * ega_set_size], 7);
    EXPECT_EQ(ega[38 * ega_set_size + 1023], 13);
    // The right end of the first row is still background; the 4 drawn just beyond it at x = 288
    // must not slip in.
    EXPECT_EQ(ega[38 * ega_set_size + 31], 2);
    EXPECT_EQ(sprite_set_x(38), 256);
    EXPECT_EQ(sprite_set_y(38), 96);
}

TEST(CgaImages, GlyphsMasksIconsFlashAndMapPictureComeFromTheirPlaces) {
    Picture pic;
    pic.set(319, 199, 3);   // glyph 39, last pixel
    pic.set(0, 180, 3);     // mask of glyph 0, first pixel
    pic.set(8 * 12 + 1, 190 + 4, 1);  // glyph 12 ('A'), line 4, pixel 1
    pic.set(32, 128, 1);    // waiting stone icon, first pixel
    pic.set(47, 137, 3);    // activated stone icon, last pixel
    pic.set(288, 96, 2);    // first flash frame, first pixel
    pic.set(319, 159, 3);   // second flash frame, last pixel
    pic.set(48, 128, 1);
    pic.set(63, 143, 2);
    pic.set(0, 190, 12);    // plane 2 and 3 are dropped: glyph 0 pixel 0 is 0
    CgaImages out;
    // Zeros expected below must come from the cutting itself, not from a buffer that was empty to
    // begin with.
    std::memset(&out, 0x77, sizeof out);
    cut_cga_images(pic.encoded(), out);
    const uint8_t* g = out.glyph_store;
    // Two bytes a row and ten rows make byte 19 the last of a glyph; its last pixel has the low
    // two bits.
    EXPECT_EQ(g[glyph_store_zero + 39 * glyph_bytes + 19], 0x03);
    EXPECT_EQ(g[glyph_store_zero + glyph_mask_distance], 0xC0);
    EXPECT_EQ(g[glyph_store_zero + 12 * glyph_bytes + 8], 0x20);
    EXPECT_EQ(g[glyph_store_zero], 0x00);
    EXPECT_EQ(g[0], 0x80);
    EXPECT_EQ(g[glyph_bytes + 19], 0x03);
    EXPECT_EQ(out.sky_flash[0], 0x40);
    EXPECT_EQ(out.sky_flash[511], 0x03);
    // The last byte of the first frame: the pixel set at the end of the second frame must not
    // appear here.
    EXPECT_EQ(out.sky_flash[255], 0x00);
    EXPECT_EQ(out.map_picture[0], 0x80);
    EXPECT_EQ(out.map_picture[63], 0x01);
    EXPECT_EQ(glyph_store_size, 40 + 800 + 800);
}

TEST(EgaImages, PlaneBytesGoToTheirDisplayOffsets) {
    Picture pic;
    pic.set(8 * 5, 193, 6);          // glyph 5, line 3, leftmost pixel: planes 1 and 2
    pic.set(319, 159, 15);           // second flash frame, line 63, last pixel
    pic.set(288, 96, 9);             // first flash frame, line 0
    pic.set(40, 128, 8);             // activated icon, line 0
    pic.set(63, 143, 1);             // map picture, last pixel
    uint8_t planes[4][ega_images_size];
    cut_ega_images(pic.encoded(), planes);
    const int g = ega_glyph_offset + 53 - ega_images_start;
    EXPECT_EQ(planes[0][g], 0x00);
    EXPECT_EQ(planes[1][g], 0x80);
    EXPECT_EQ(planes[2][g], 0x80);
    EXPECT_EQ(planes[3][g], 0x00);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(planes[p][16528 + 127 - ega_images_start], 0x01);
    // Colour 9 has bits 0 and 3, so the leftmost pixel shows in planes 0 and 3.
    EXPECT_EQ(planes[0][16400 - ega_images_start], 0x80);
    EXPECT_EQ(planes[3][16400 - ega_images_start], 0x80);
    EXPECT_EQ(planes[3][16666 - ega_images_start], 0x80);
    // The waiting icon lies 10 bytes before the activated one and was left blank, so swapped icons
    // would fail here.
    EXPECT_EQ(planes[3][16656 - ega_images_start], 0x00);
    // The map picture comes last, so its last pixel is in the last byte of the store.
    EXPECT_EQ(planes[0][ega_images_size - 1], 0x01);
    EXPECT_EQ(ega_images_size, 708);
}

}  // namespace
