// What a player can aim at: the cells the pointer reaches from where the
// player stands, at any heading, worked out with the game's own routines
// (build_row_rays and cell_under_pointer for the point under the pointer,
// project_point for where an object is drawn).
//
// The point under the pointer lies at an offset from the player that
// depends only on the heading and the pointer's place: the row rays are
// the player's position plus the row distances times the edge directions,
// in 16-bit sums. So the reach is the same from every cell of the map, and
// one table serves them all.
//
// A player stands wherever the last journey ended, anywhere within a cell.
// A cell counts as within reach only when it is within reach from every
// point of the player's cell: the cell is cut into 16 x 16 parts, and for
// each part some heading and pointer place must put the pointer on the
// target cell from anywhere in that part. An object (a stone, the obelisk)
// counts only where, besides, the game draws it from there: its cell
// centre stands on a ground row from 1 on (row 0 is too near to draw). A
// journey, F1 and an energy token need only the pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "render/screen_geometry.h"

namespace worlds {

// The pointer's range, less the two columns at its ends: a pointer held
// there turns the view on every pass, so a player cannot rest it on a cell.
constexpr int aim_first_x = pointer_min_x + 1, aim_last_x = pointer_max_x - 1;
constexpr int aim_first_y = pointer_min_y, aim_last_y = pointer_max_y;

// Rows and columns from the player's cell that the pointer can reach at all
// (row_distance[49], the farthest ground row the pointer is on, is 12 cells).
constexpr int reach_cells = 14;

struct CellOffset {
    int column = 0;
    int row = 0;
};

class PointerReach {
public:
    // F1, a journey, an energy token: the pointer can be put on the cell.
    bool ground(CellOffset d) const { return in(d) && ground_[index(d)]; }
    // A stone, the obelisk: the pointer can be put on the cell and the
    // object is drawn there.
    bool object(CellOffset d) const { return in(d) && object_[index(d)]; }
    const std::vector<CellOffset>& ground_offsets() const { return ground_list_; }
    const std::vector<CellOffset>& object_offsets() const { return object_list_; }

private:
    friend const PointerReach& pointer_reach();
    static constexpr int side = 2 * reach_cells + 1;
    static bool in(CellOffset d) {
        return d.column >= -reach_cells && d.column <= reach_cells && d.row >= -reach_cells && d.row <= reach_cells;
    }
    static int index(CellOffset d) { return (d.row + reach_cells) * side + d.column + reach_cells; }
    std::vector<uint8_t> ground_ = std::vector<uint8_t>(side * side, 0);
    std::vector<uint8_t> object_ = std::vector<uint8_t>(side * side, 0);
    std::vector<CellOffset> ground_list_, object_list_;
};

// Built on first use from the table files' contents (their formulas); the
// game's view and pointer state is left as it was.
const PointerReach& pointer_reach();

// The offset from cell a to cell b, each of rows and columns the shorter
// way round the map (it wraps).
CellOffset cell_offset(uint16_t from, uint16_t to);

struct PointOffset {
    int16_t x = 0;  // 8.8 cells
    int16_t y = 0;
};

// The offset from the player of the point under each pointer place the
// proof aims with at `heading` (0..359), rows aim_first_y..aim_last_y,
// each from aim_first_x to aim_last_x. Needs the view's tables loaded.
std::vector<PointOffset> aim_offsets(int heading);

// Stores the table files' contents, computed from their formulas, into the
// game's view tables.
void load_view_tables();

}  // namespace worlds
