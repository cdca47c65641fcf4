// The world map as a picture for world designers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

static_assert(sizeof(Rgb) == 3, "rows are written as packed RGB");

// A cell takes a square of picture_cell_pixels a side: its colour fills
// all of it but the gutter, the first picture_gutter_pixels rows and
// columns, which lie between it and the cells above and to the left. The
// marks are drawn only in gutters, so that no mark ever covers a cell's
// colour; a gutter without a mark shows its cell's colour.
constexpr int picture_cell_pixels = 5;
constexpr int picture_gutter_pixels = 1;
constexpr int picture_size = 256 * picture_cell_pixels;

// The colour of a cell byte: its object if it has one, else its ground.
Rgb cell_colour(uint8_t value);

// Colours of the frames drawn round the player's start (white) and the
// obelisk (its own colour, magenta), and of the grid drawn on the sea
// every 16 (and 64) cells.
extern const Rgb start_mark_colour;
extern const Rgb obelisk_mark_colour;
extern const Rgb grid_colour;
extern const Rgb major_grid_colour;

// The frames round the start and the obelisk: one close round the cell,
// one `mark_frame_cells` cells out, to find it by.
constexpr int mark_frame_cells = 3;

// The map of `world` with the start and the obelisk marked, row-major RGB.
std::vector<Rgb> map_picture();

// Writes pixels (width x height, row-major) as an 8-bit RGB PNG file;
// returns false with a message when the file cannot be written.
bool write_png(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
               std::string& error);
