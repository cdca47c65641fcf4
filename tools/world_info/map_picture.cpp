#include "map_picture.h"

#include "host/png.h"

#include "play/play_state.h"
#include "world/world_map.h"

namespace {

const Rgb object_colours[8] = {
    {255, 128, 0},    // arboreal tree: orange
    {0, 0, 0},        // necromancer: black
    {255, 240, 0},    // energy token: yellow
    {255, 90, 190},   // blood egg: pink
    {140, 140, 155},  // stone: grey
    {255, 0, 255},    // obelisk: magenta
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

// A hollow square `radius` cells out from a cell, on the square's outermost
// pixels less `inset`, so that the cells inside stay visible.
void mark_cell(std::vector<Rgb>& px, uint16_t cell, int radius, int inset, Rgb c) {
    const int n = picture_cell_pixels;
    int x0 = cell_column(cell) * n - radius * n + inset, x1 = (cell_column(cell) + 1) * n + radius * n - 1 - inset;
    int y0 = cell_row(cell) * n - radius * n + inset, y1 = (cell_row(cell) + 1) * n + radius * n - 1 - inset;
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

const Rgb grid_colour = {40, 75, 155};
const Rgb major_grid_colour = {60, 100, 180};

std::vector<Rgb> map_picture() {
    const int n = picture_cell_pixels;
    std::vector<Rgb> px(picture_size * picture_size);
    for (int cell = 0; cell < map_cells; ++cell) {
        const uint8_t v = world.map[cell];
        const Rgb c = cell_colour(v);
        const int row = cell_row(uint16_t(cell)), column = cell_column(uint16_t(cell));
        for (int dy = 0; dy < n; ++dy)
            for (int dx = 0; dx < n; ++dx) px[(row * n + dy) * picture_size + column * n + dx] = c;
        // Grid lines on the sea along every 16th row and column, stronger
        // every 64th, at the top and left edge of those cells.
        if (v != terrain_sea) continue;
        for (int k = 0; k < n; ++k) {
            if (row % 16 == 0) px[(row * n) * picture_size + column * n + k] = row % 64 ? grid_colour : major_grid_colour;
            if (column % 16 == 0)
                px[(row * n + k) * picture_size + column * n] = column % 64 ? grid_colour : major_grid_colour;
        }
    }
    uint16_t start = uint16_t((play.player_y >> 8) << 8 | play.player_x >> 8);
    for (int ring : {0, 1}) mark_cell(px, world.obelisk_cell, 3, ring, obelisk_mark_colour);
    for (int ring : {0, 1}) mark_cell(px, start, 3, ring, start_mark_colour);
    return px;
}

bool write_png(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
               std::string& error) {
    std::vector<uint32_t> rgb(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) rgb[i] = uint32_t(pixels[i].r << 16 | pixels[i].g << 8 | pixels[i].b);
    if (host::write_png(path, rgb.data(), width, height, error)) return true;
    error = "cannot write " + path + ": " + error;
    return false;
}
