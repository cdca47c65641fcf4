/*
 * Converts between planar picture files, packed CGA pixels and plain colour indexes, and cuts the
 * sprites and small images out of the sprite picture. The CGA side goes pixel by pixel through
 * picture_colour, cga_value and or_pixel; the EGA images are copied as whole plane bytes, eight
 * pixels at a time. No state is kept between calls: callers own the buffers and must make them
 * large enough, as neither coordinates nor sizes are checked. Since or_pixel can only set bits,
 * its target has to be 0 before a conversion starts.
 */
#include "flow/picture_format.h"

#include <cstring>

// Each offset is the one before plus size times bytes_per_row: 256 + 28 * 7 = 452. The last class
// ends at 812 + 4 = 816, within the 827 bytes of a half.
const SpriteClass sprite_class_table[size_class_count] = {
    {32, 8, 0}, {28, 7, 256}, {24, 6, 452}, {20, 5, 596},
    {16, 4, 696}, {12, 3, 760}, {8, 2, 796}, {4, 1, 812},
};

// A string must hold exactly as many '1's as its class has pixels a side, because
// convert_cga_sprite_set advances one pixel per kept flag and a wrong count would shift every
// later class. Classes 4, 5 and 7 keep other positions than the EGA table does.
const char* const size_selection_table[size_class_count] = {
    "11111111111111111111111111111111",
    "11111110111111101111111011111011",
    "11101110111011101110111011011101",
    "11010110101101011010110101101011",
    "10101010101010101010101010100110",
    "01010010100101001010010100101000",
    "10001000100010001000100010001000",
    "00010000000100000001000000100000",
};

// Class 1 keeps 0..6, 8..14, 16..22, 24..28, 30, 31; class 2 drops 3, 7, 11,
// 15, 19, 23, 26, 30; class 3 keeps 0, 1, 3, 5, 6, 8, ...; class 5 keeps 0,
// 3, 5, 8, 11, 14, 16, 19, 22, 25, 27, 30; 4, 6 and 7 step by 2, 4 and 8.
const char* const ega_sampling_table[size_class_count] = {
    "11111111111111111111111111111111",
    "11111110111111101111111011111011",
    "11101110111011101110111011011101",
    "11010110101101011010110101101011",
    "10101010101010101010101010101010",
    "10010100100100101001001001010010",
    "10001000100010001000100010001000",
    "10000000100000001000000010000000",
};

namespace {

// Puts 2-bit value v at pixel position n of a packed stream (OR).
void or_pixel(uint8_t* stream, int n, uint8_t v) {
    // The leftmost pixel takes the top two bits: n = 5 with v = 2 puts 0x20 into byte 1.
    stream[n / 4] |= uint8_t((v & 3) << (6 - 2 * (n % 4)));
}

// Reads back what or_pixel wrote, with the same byte and shift; the final mask drops the pixels
// further left.
uint8_t packed_pixel(const uint8_t* stream, int n) {
    return (stream[n / 4] >> (6 - 2 * (n % 4))) & 3;
}

// A block of the sprite picture as 2-bit pixels (planes 0 and 1), packed
// four a byte, rows one after the other.
void cut_cga_block(const uint8_t* picture, int x0, int y0, int width, int height, uint8_t* out) {
    // The rows have no padding, so the width must be a multiple of 4; a 16x64 block takes 256
    // bytes.
    std::memset(out, 0, size_t(width / 4 * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            or_pixel(out, y * width + x, cga_value(picture_colour(picture, x0 + x, y0 + y)));
}

// The plane bytes of a block 8·bytes wide into the EGA image store.
void cut_ega_block(const uint8_t* picture, int x0, int y0, int bytes, int height, int offset,
                   uint8_t planes[4][ega_images_size]) {
    // Turns a display offset into an index of the plane arrays: 16400 becomes 400. From there the
    // block fills consecutive bytes, row after row.
    int at = offset - ega_images_start;
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < bytes; ++b, ++at)
            for (int p = 0; p < 4; ++p) planes[p][at] = picture_plane_byte(picture, p, x0 + 8 * b, y0 + y);
}

}  // namespace

uint8_t picture_colour(const uint8_t* picture, int x, int y) {
    // Sixteen pixels share 8 bytes, two per plane. For x = 25 the group starts 8 bytes into the
    // line, and the pixel is bit 6 of the second byte of each plane's word; plane p supplies bit p
    // of the colour.
    const uint8_t* group = picture + picture_header_size + y * picture_line_bytes + (x / 16) * 8;
    int byte = (x % 16) / 8;
    int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) colour |= uint8_t(((group[2 * p + byte] >> bit) & 1) << p);
    return colour;
}

void decode_picture(const uint8_t* picture, uint8_t* pixels) {
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) pixels[y * picture_width + x] = picture_colour(picture, x, y);
}

void encode_picture(const uint8_t* pixels, uint8_t* picture) {
    uint8_t* lines = picture + picture_header_size;
    // Only 1 bits are written below, so bits of an earlier picture would otherwise remain.
    std::memset(lines, 0, size_t(picture_height * picture_line_bytes));
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) {
            uint8_t colour = pixels[y * picture_width + x];
            uint8_t* group = lines + y * picture_line_bytes + (x / 16) * 8;
            // Colour 5 at x = 9 sets 0x40 in bytes 1 and 5 of the first group, for planes 0 and 2.
            // Colour bits above the fourth are ignored.
            for (int p = 0; p < 4; ++p)
                if (colour & (1 << p)) group[2 * p + (x % 16) / 8] |= uint8_t(0x80 >> (x % 8));
        }
}

uint8_t picture_plane_byte(const uint8_t* picture, int plane, int x, int y) {
    // Plane 3 at x = 16, y = 0 is byte 34 + 8 + 6 = 48 of the file.
    return picture[picture_header_size + y * picture_line_bytes + (x / 16) * 8 + 2 * plane + (x % 16) / 8];
}

uint8_t cga_title_value(const uint8_t* title, int x, int y) {
    // Pixel (5, 1) is in byte 32 + 80 + 1 = 113, second from the left.
    return packed_pixel(title + cga_title_header_size + y * cga_title_line_bytes, x);
}

void encode_cga_title(const uint8_t* values, uint8_t* title) {
    uint8_t* lines = title + cga_title_header_size;
    std::memset(lines, 0, size_t(picture_height * cga_title_line_bytes));
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x)
            or_pixel(lines + y * cga_title_line_bytes, x, values[y * picture_width + x]);
}

void convert_cga_sprite_set(const uint8_t* picture, int k, uint8_t* set) {
    uint8_t* image = set;
    uint8_t* mask = set + cga_half_size;
    const int x0 = sprite_set_x(k), y0 = sprite_set_y(k);
    // Full size first; the smaller classes are taken from it, as one stream
    // that runs on from offset 256 through all seven classes.
    for (int y = 0; y < sprite_size; ++y)
        for (int x = 0; x < sprite_size; ++x) {
            uint8_t colour = picture_colour(picture, x0 + x, y0 + y);
            or_pixel(image, y * sprite_size + x, cga_value(colour));
            or_pixel(mask, y * sprite_size + x, cga_transparent(colour) ? 3 : 0);
        }
    // Counted in pixels, so this starts at 1024. Every class size is a multiple of 4, so each row
    // and class begins on a whole byte: class 1 adds 28 * 28 = 784 pixels, or 196 bytes, and class
    // 2 starts at 452.
    int n = sprite_class_table[1].offset * 4;
    for (int c = 1; c < size_class_count; ++c)
        for (int r = 0; r < sprite_size; ++r) {
            if (!class_keeps(size_selection_table, c, r)) continue;
            for (int j = 0; j < sprite_size; ++j) {
                if (!class_keeps(size_selection_table, c, j)) continue;
                // Reads stay within the first 256 bytes and writes begin behind them, so the
                // full-size source is unchanged while the smaller classes are made.
                or_pixel(image, n, packed_pixel(image, r * sprite_size + j));
                or_pixel(mask, n, packed_pixel(mask, r * sprite_size + j));
                ++n;
            }
        }
}

void convert_cga_sprites(const uint8_t* picture, uint8_t* sheet) {
    // Needed for or_pixel; it also leaves the 11 bytes after each half's last class at 0.
    std::memset(sheet, 0, cga_sheet_size);
    for (int k = 0; k < sprite_set_count; ++k) convert_cga_sprite_set(picture, k, sheet + k * cga_set_size);
}

uint8_t cga_set_pixel(const uint8_t* set, int c, int x, int y, bool mask) {
    const SpriteClass& sc = sprite_class_table[c];
    // Mask pixel (1, 2) of class 7 is in byte 827 + 812 + 2 = 1641 of the set.
    const uint8_t* base = set + (mask ? cga_half_size : 0) + sc.offset;
    return packed_pixel(base + y * sc.bytes_per_row, x);
}

void convert_ega_sprites(const uint8_t* picture, uint8_t* sheet) {
    for (int k = 0; k < sprite_set_count; ++k)
        for (int y = 0; y < sprite_size; ++y)
            for (int x = 0; x < sprite_size; ++x)
                sheet[k * ega_set_size + y * sprite_size + x] =
                    picture_colour(picture, sprite_set_x(k) + x, sprite_set_y(k) + y);
}

void cut_cga_images(const uint8_t* picture, CgaImages& out) {
    uint8_t* store = out.glyph_store;
    // The icons fill bytes 0..39 and get no mask; glyph 0 follows at 40 and its mask at 840.
    // Together the blocks cover all of `out`, so it may hold anything beforehand.
    for (int i = 0; i < 2; ++i)
        cut_cga_block(picture, stone_icon_x[i], stone_icon_y, 8, glyph_height, store + i * glyph_bytes);
    for (int i = 0; i < glyph_count; ++i) {
        uint8_t* glyph = store + glyph_store_zero + i * glyph_bytes;
        cut_cga_block(picture, 8 * i, glyph_y, 8, glyph_height, glyph);
        cut_cga_block(picture, 8 * i, glyph_mask_y, 8, glyph_height, glyph + glyph_mask_distance);
    }
    for (int f = 0; f < 2; ++f) cut_cga_block(picture, sky_flash_x[f], sky_flash_y, 16, 64, out.sky_flash + f * 256);
    cut_cga_block(picture, map_picture_x, map_picture_y, 16, 16, out.map_picture);
}

void cut_ega_images(const uint8_t* picture, uint8_t planes[4][ega_images_size]) {
    for (int p = 0; p < 4; ++p) std::memset(planes[p], 0, ega_images_size);
    // Only the glyph images are cut here, not the mask row at glyph_mask_y. Glyph 5 starts at
    // display offset 16050.
    for (int i = 0; i < glyph_count; ++i)
        cut_ega_block(picture, 8 * i, glyph_y, 1, glyph_height, ega_glyph_offset + glyph_height * i, planes);
    for (int f = 0; f < 2; ++f)
        cut_ega_block(picture, sky_flash_x[f], sky_flash_y, 2, 64, ega_sky_flash_offset[f], planes);
    for (int i = 0; i < 2; ++i)
        cut_ega_block(picture, stone_icon_x[i], stone_icon_y, 1, glyph_height, ega_stone_icon_offset[i], planes);
    cut_ega_block(picture, map_picture_x, map_picture_y, 2, 16, ega_map_picture_offset, planes);
}
