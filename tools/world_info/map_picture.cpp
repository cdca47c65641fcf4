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
    px[size_t(y * picture_size + x)] = c;
}

// A square in the gutters round the cells within `radius` of a cell: the
// gutters left of and above its first column and row, and those of the
// column and row after its last (the map wraps).
void frame_cells(std::vector<Rgb>& px, uint16_t cell, int radius, Rgb c) {
    const int n = picture_cell_pixels, g = picture_gutter_pixels;
    const int x0 = (cell_column(cell) - radius) * n, x1 = (cell_column(cell) + radius + 1) * n;
    const int y0 = (cell_row(cell) - radius) * n, y1 = (cell_row(cell) + radius + 1) * n;
    for (int k = 0; k < g; ++k) {
        for (int x = x0; x < x1 + g; ++x) {
            put(px, x, y0 + k, c);
            put(px, x, y1 + k, c);
        }
        for (int y = y0; y < y1 + g; ++y) {
            put(px, x0 + k, y, c);
            put(px, x1 + k, y, c);
        }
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
    const int n = picture_cell_pixels, g = picture_gutter_pixels;
    std::vector<Rgb> px(size_t(picture_size * picture_size));
    for (int cell = 0; cell < map_cells; ++cell) {
        const uint8_t v = world.map[cell];
        const int row = cell_row(uint16_t(cell)), column = cell_column(uint16_t(cell));
        for (int dy = 0; dy < n; ++dy)
            for (int dx = 0; dx < n; ++dx) put(px, column * n + dx, row * n + dy, cell_colour(v));
        // Grid lines on the sea along every 16th row and column, stronger
        // every 64th, in the gutters above and left of those cells.
        if (v != terrain_sea) continue;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < g; ++j) {
                if (row % 16 == 0)
                    put(px, column * n + k, row * n + j, row % 64 ? grid_colour : major_grid_colour);
                if (column % 16 == 0)
                    put(px, column * n + j, row * n + k, column % 64 ? grid_colour : major_grid_colour);
            }
    }
    const uint16_t start = uint16_t((play.player_y & 0xFF00) | play.player_x >> 8);
    for (int radius : {0, mark_frame_cells}) {
        frame_cells(px, world.obelisk_cell, radius, obelisk_mark_colour);
        frame_cells(px, start, radius, start_mark_colour);
    }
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
