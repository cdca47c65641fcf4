#include "map_picture.h"

#include <cstdio>
#include <png.h>

#include "play/play_state.h"
#include "world/world_map.h"

namespace {

const Rgb object_colours[8] = {
    {255, 128, 0},    // arboreal tree: orange
    {170, 40, 255},   // necromancer: violet
    {255, 240, 0},    // energy token: yellow
    {255, 90, 190},   // blood egg: pink
    {235, 235, 235},  // stone: near white
    {255, 255, 255},  // obelisk: white
    {0, 235, 255},    // lost soul: cyan
    {0, 80, 20},      // palm tree: dark green
};

const Rgb ground_colours[8] = {
    {70, 0, 60},     // 0 blooded sea
    {150, 70, 50},   // 1 blooded quicksand
    {150, 15, 15},   // 2 blooded land
    {140, 10, 10},   // 3 blooded land
    {25, 55, 130},   // 4 sea
    {205, 180, 100}, // 5 quicksand
    {70, 160, 60},   // 6 land
    {64, 150, 55},   // 7 land
};

void put(std::vector<Rgb>& px, int x, int y, Rgb c) {
    x = (x % picture_size + picture_size) % picture_size;
    y = (y % picture_size + picture_size) % picture_size;
    px[y * picture_size + x] = c;
}

// A hollow square of `radius` cells around a cell, drawn a pixel wide on
// the outermost pixels so that the cell's own colour stays visible.
void mark_cell(std::vector<Rgb>& px, uint16_t cell, int radius, Rgb c) {
    const int n = picture_cell_pixels;
    int x0 = cell_column(cell) * n - radius * n, x1 = (cell_column(cell) + 1) * n + radius * n - 1;
    int y0 = cell_row(cell) * n - radius * n, y1 = (cell_row(cell) + 1) * n + radius * n - 1;
    for (int x = x0; x <= x1; ++x) {
        put(px, x, y0, c);
        put(px, x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
        put(px, x0, y, c);
        put(px, x1, y, c);
    }
}

}  // namespace

const Rgb start_mark_colour = {255, 255, 255};
const Rgb obelisk_mark_colour = {255, 0, 255};

Rgb cell_colour(uint8_t v) {
    if (v & cell_object_present) return object_colours[(v >> 4) & 7];
    return ground_colours[v & cell_terrain_bits];
}

std::vector<Rgb> map_picture() {
    const int n = picture_cell_pixels;
    std::vector<Rgb> px(picture_size * picture_size);
    for (int cell = 0; cell < map_cells; ++cell) {
        Rgb c = cell_colour(world.map[cell]);
        int x = cell_column(uint16_t(cell)) * n, y = cell_row(uint16_t(cell)) * n;
        for (int dy = 0; dy < n; ++dy)
            for (int dx = 0; dx < n; ++dx) px[(y + dy) * picture_size + x + dx] = c;
    }
    uint16_t start = uint16_t((play.player_y >> 8) << 8 | play.player_x >> 8);
    mark_cell(px, world.obelisk_cell, 2, obelisk_mark_colour);
    mark_cell(px, world.obelisk_cell, 3, obelisk_mark_colour);
    mark_cell(px, start, 2, start_mark_colour);
    mark_cell(px, start, 3, start_mark_colour);
    return px;
}

bool write_png(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
               std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[size_t(y) * width]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = std::fclose(f) == 0;
    if (!ok) error = "cannot write " + path;
    return ok;
}
