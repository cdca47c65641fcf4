// The designed worlds' sources: one text file a world (worlds/world_NNN.txt),
// read into a WorldDesign and written into its 512-byte record and, for the
// worlds with a land picture, its 2048-byte land bitmap.
//
// A source holds, one item a line ('#' starts a comment at the start of a
// line or after a blank):
//   world N                      the world's number, 1..100
//   name TEXT                    a label for designers (not stored); words
//                                are kept, the blanks between them made one
//   land_seed N                  every world
//   shape_count N, size_limit_b N, size_limit_a N, walk_limit N,
//   wander_limit N, disc_limit N, merge_percent N [, box_limit N]
//   band K x_range X y_range Y base_cell ROW COLUMN first_shape F
//                                the land parameters (worlds without a picture)
//   picture                      then 128 lines of 128 characters, '#' land and
//                                '.' sea: map rows and columns 64..191 (worlds
//                                5, 10, ..., 100)
//   view_heading, blood_mode, egg_period, soul_range, token_period,
//   pending_period, pending_tokens, energy    the play values
//   start ROW COLUMN, obelisk ROW COLUMN
//   tree | necromancer | token | egg | stone | soul | palm  ROW COLUMN
//                                one object a line, in the order of its table
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/stored_world.h"
#include "world/world_map.h"

namespace worlds {

struct Cell {
    uint8_t row = 0, column = 0;
    uint16_t index() const { return cell_at(row, column); }
    friend bool operator==(Cell, Cell) = default;
};

// The object lists of a record that have cells of their own, in record order.
enum class Kind { tree, necromancer, token, egg, stone, soul, palm };
constexpr int kind_count = 7;
extern const std::array<const char*, kind_count> kind_names;  // as the sources spell them

using Record = std::array<uint8_t, world_record_bytes>;
using LandBitmap = std::array<uint8_t, land_bitmap_bytes>;

struct WorldDesign {
    int number = 0;
    std::string name;
    std::string file;  // where it was read from, for messages

    WorldRecord land;  // the land parameters; a picture world uses only land_seed
    bool has_picture = false;
    LandBitmap bitmap{};

    uint16_t view_heading = 0;
    uint16_t blood_mode = 1;  // as the game holds it; the record keeps it inverted
    uint16_t egg_period = 0;
    uint16_t soul_range = 0;
    uint16_t token_period = 0;
    uint16_t pending_period = 0;
    uint16_t pending_tokens = 0;
    uint16_t energy = 0;

    Cell start, obelisk;
    std::array<std::vector<Cell>, kind_count> objects;
    std::vector<Cell>& list(Kind k) { return objects[int(k)]; }
    const std::vector<Cell>& list(Kind k) const { return objects[int(k)]; }
};

// Reads a source; problems go to `errors` as "FILE:LINE: what".
bool parse_world_source(const std::string& text, const std::string& file, WorldDesign& design,
                        std::vector<std::string>& errors);
bool read_world_source(const std::filesystem::path& path, WorldDesign& design, std::vector<std::string>& errors);

// The source file of world n in a folder: world_NNN.txt.
std::filesystem::path world_source_path(const std::filesystem::path& folder, int n);

// Reads all hundred sources of a folder, world 1 first.
bool read_world_sources(const std::filesystem::path& folder, std::vector<WorldDesign>& designs,
                        std::vector<std::string>& errors);

// What keeps a design from becoming a record the game takes: the limits of
// its tables and of the 512 bytes, a picture on exactly the worlds that
// have one, one object a cell, a heading of 0..359, periods of at least 1.
std::vector<std::string> design_problems(const WorldDesign& design);

// The record and (for a picture world) the bitmap. Call only on a design
// without problems.
Record encode_record(const WorldDesign& design);

// The picture as 128 lines of '#' and '.', the form the sources use.
std::string picture_text(const LandBitmap& bitmap);

}  // namespace worlds
