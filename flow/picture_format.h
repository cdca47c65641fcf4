// The picture files and what the game cuts out of them.
//
// A sprite or EGA title picture is a 32066-byte file: a 34-byte header, 200
// lines of 160 bytes (20 groups of 16 pixels, each group four big-endian
// words for bit planes 0..3, leftmost pixel in the top bit) and a 32-byte
// trailer. The CGA title picture is 32 header bytes and 16000 bytes of CGA
// pixels, line after line.
//
// These are pure functions over byte arrays: convert_sprites hands them the
// loaded pictures and puts the results where each build keeps them, and the
// picture tools use the same functions so that what they show is what the
// game draws.
#pragma once

#include <cstdint>

// --- picture files -------------------------------------------------------
constexpr int picture_width = 320;
constexpr int picture_height = 200;
constexpr int picture_header_size = 34;
constexpr int picture_line_bytes = 160;
constexpr int picture_file_size = 32066;
constexpr int cga_title_header_size = 32;
constexpr int cga_title_line_bytes = 80;
constexpr int cga_title_file_size = 16032;

// Colour index 0..15 of pixel (x, y) of a picture file (header included).
uint8_t picture_colour(const uint8_t* picture, int x, int y);
// All 64000 colour indexes, line after line.
void decode_picture(const uint8_t* picture, uint8_t* pixels);
// The inverse: writes the 32000 line bytes after the header; leaves the
// header and trailer alone.
void encode_picture(const uint8_t* pixels, uint8_t* picture);
// The plane-p byte of the 8 pixels x..x+7 (x a multiple of 8) of line y.
uint8_t picture_plane_byte(const uint8_t* picture, int plane, int x, int y);

// The CGA build reads planes 0 and 1 as the 2-bit pixel and plane 3 as the
// transparency mask.
inline uint8_t cga_value(uint8_t colour) { return uint8_t(((colour & 1) << 1) | ((colour >> 1) & 1)); }
inline bool cga_transparent(uint8_t colour) { return (colour & 8) != 0; }

// CGA title picture: 2-bit pixel (x, y), and its inverse on 64000 values 0..3.
uint8_t cga_title_value(const uint8_t* title, int x, int y);
void encode_cga_title(const uint8_t* values, uint8_t* title);

// --- sprite sets ---------------------------------------------------------
constexpr int sprite_set_count = 39;
constexpr int sprite_size = 32;
constexpr int size_class_count = 8;
constexpr int cga_set_size = 1654;
constexpr int cga_half_size = 827;
constexpr int cga_sheet_size = sprite_set_count * cga_set_size;
constexpr int ega_set_size = 1024;
constexpr int ega_sheet_size = sprite_set_count * ega_set_size;

// Where set k lies in the sprite picture.
inline int sprite_set_x(int k) { return 32 * (k % 10); }
inline int sprite_set_y(int k) { return 32 * (k / 10); }

struct SpriteClass {
    int size;           // width and height in pixels
    int bytes_per_row;  // CGA: four pixels a byte
    int offset;         // CGA: first byte within each half of a set
};
extern const SpriteClass sprite_class_table[size_class_count];

// Which rows and columns of the 32x32 picture each size class keeps, as 32
// flags ('1' = kept; the same flags serve for rows and columns). Entry 0 is
// the full size.
// CGA: the rows and columns the conversion copies into each smaller size.
extern const char* const size_selection_table[size_class_count];
// EGA: the rows and columns the blitter samples while drawing.
extern const char* const ega_sampling_table[size_class_count];
inline bool class_keeps(const char* const* table, int c, int i) { return table[c][i] == '1'; }

// CGA sheet: 39 sets of 1654 bytes (images, then masks 827 bytes further),
// each holding every size class; the sheet is cleared first.
void convert_cga_sprites(const uint8_t* picture, uint8_t* sheet);
// One set into its 1654 bytes, which must be 0 beforehand.
void convert_cga_sprite_set(const uint8_t* picture, int k, uint8_t* set);
// Pixel (x, y) of size class c of a converted CGA set: the image value, or
// with mask set the mask value (3 = the background shows through).
uint8_t cga_set_pixel(const uint8_t* set, int c, int x, int y, bool mask);

// EGA sheet: 39 sets of 32 rows of 32 bytes, one colour index a byte; colour
// 8 is transparent when drawn.
void convert_ega_sprites(const uint8_t* picture, uint8_t* sheet);
constexpr uint8_t ega_transparent = 8;

// --- images outside the sprite sets -------------------------------------
constexpr int glyph_count = 40;
constexpr int glyph_height = 10;

// CGA build: the glyph store holds the two stone icons (glyphs -2 and -1)
// in front of glyph 0, then glyphs 0..39; the mask of glyph i lies 800
// bytes after its image. Rows are one word: first byte the left four pixels.
constexpr int glyph_bytes = 2 * glyph_height;
constexpr int glyph_store_zero = 2 * glyph_bytes;  // offset of glyph 0
constexpr int glyph_mask_distance = glyph_count * glyph_bytes;
constexpr int glyph_store_size = glyph_store_zero + 2 * glyph_mask_distance;

struct CgaImages {
    uint8_t glyph_store[glyph_store_size];
    uint8_t sky_flash[2 * 64 * 4];  // two 16x64 frames, 4 bytes a row
    uint8_t map_picture[16 * 4];    // 16x16, 4 bytes a row
};
void cut_cga_images(const uint8_t* picture, CgaImages& out);

// EGA build: the same images as bytes of display memory beyond the two
// pages, 8 pixels a byte in each of the four planes. planes[p][i] is the
// plane-p byte at display offset ega_images_start + i.
constexpr int ega_images_start = 16000;
constexpr int ega_glyph_offset = 16000;  // glyph i at + 10 i, one byte a line
constexpr int ega_sky_flash_offset[2] = {16400, 16528};  // 64 lines of 2 bytes
constexpr int ega_stone_icon_offset[2] = {16656, 16666};  // waiting, activated
constexpr int ega_map_picture_offset = 16676;             // 16 lines of 2 bytes
constexpr int ega_images_size = ega_map_picture_offset + 32 - ega_images_start;
void cut_ega_images(const uint8_t* picture, uint8_t planes[4][ega_images_size]);

// Places in the sprite picture of the images outside the sets.
constexpr int sky_flash_x[2] = {288, 304};
constexpr int sky_flash_y = 96;
constexpr int stone_icon_x[2] = {32, 40};  // waiting, activated
constexpr int stone_icon_y = 128;
constexpr int map_picture_x = 48;
constexpr int map_picture_y = 128;
constexpr int glyph_mask_y = 180;
constexpr int glyph_y = 190;
