#include "tools/worlds/world_reach.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/platform_state.h"
#include "play/actions.h"
#include "render/view_geometry.h"
#include "tools/tables/table_formulas.h"
#include "world/world_map.h"

namespace worlds {

namespace {

// The player's cell is cut into parts x parts; a bit per part column, a
// word per part row.
constexpr int parts = 16;
constexpr int part_size = 256 / parts;
using PartRows = std::array<uint16_t, parts>;

constexpr int side = 2 * reach_cells + 1;
int index_of(int column, int row) { return (row + reach_cells) * side + column + reach_cells; }
bool within(int column, int row) {
    return column >= -reach_cells && column <= reach_cells && row >= -reach_cells && row <= reach_cells;
}

// Where the player stands while the proof aims: the corner of a cell, so
// that the offsets are the points' own.
constexpr uint16_t origin = 0x8000;

// Along one axis, a point `o` (8.8) away from the player lies in the cell
// `first` cells on while the player's fraction is below `b` and in the
// next one from there: the parts wholly on either side.
struct AxisParts {
    int first = 0;
    uint16_t low = 0;   // parts from which the point lies in cell `first`
    uint16_t high = 0;  // parts from which it lies in cell `first` + 1
};

AxisParts axis_parts(int o) {
    AxisParts a;
    a.first = o >> 8;                          // rounded down
    const int b = 256 * (a.first + 1) - o;     // 1..256
    const int whole_low = b / part_size;       // parts [16k, 16k + 15] below b
    const int first_high = (b + part_size - 1) / part_size;
    a.low = uint16_t((1u << whole_low) - 1);
    a.high = uint16_t(~((1u << first_high) - 1));
    return a;
}

// Whether an object in the cell `column`, `row` from the player's is drawn
// from each part of the player's cell at `heading`: its centre projected
// with the game's project_point from the corners of the part stands on a
// ground row from 1 (row 0 is too near to draw) to the last the renderer
// draws objects on. The depth changes evenly across a part, so its corners
// bound it.
PartRows drawn_from(int column, int row, int heading) {
    constexpr int last_object_row = 64;
    const uint16_t x = uint16_t(origin + 256 * column + 128), y = uint16_t(origin + 256 * row + 128);
    auto drawn_at = [&](int i, int j) {
        const ProjectedPoint p = project_point(x, y, uint16_t(origin + part_size * i),
                                               uint16_t(origin + part_size * j), int16_t(heading));
        return p.drawable && p.row >= 1 && p.row <= last_object_row;
    };
    PartRows drawn{};
    // Drawn from the cell's four corners: from all of it.
    if (drawn_at(0, 0) && drawn_at(parts, 0) && drawn_at(0, parts) && drawn_at(parts, parts)) {
        drawn.fill(0xFFFF);
        return drawn;
    }
    bool corner[parts + 1][parts + 1];
    for (int j = 0; j <= parts; ++j)
        for (int i = 0; i <= parts; ++i) corner[j][i] = drawn_at(i, j);
    for (int j = 0; j < parts; ++j)
        for (int i = 0; i < parts; ++i)
            if (corner[j][i] && corner[j][i + 1] && corner[j + 1][i] && corner[j + 1][i + 1])
                drawn[size_t(j)] = uint16_t(drawn[size_t(j)] | 1u << i);
    return drawn;
}

void cover(PartRows& rows, uint16_t columns, uint16_t row_parts, const PartRows* drawn) {
    for (int k = 0; k < parts; ++k)
        if (row_parts >> k & 1) rows[size_t(k)] = uint16_t(rows[size_t(k)] | (drawn ? columns & (*drawn)[size_t(k)] : columns));
}

bool whole(const PartRows& rows) {
    for (uint16_t r : rows)
        if (r != 0xFFFF) return false;
    return true;
}

}  // namespace

void load_view_tables() {
    const auto images = tables::table_file_images(tables::compute_tables());
    for (size_t i = 0; i < images.size(); ++i) {
        if (std::string(images[i].name) != table_file_name(table_files[i]) ||
            !store_table_file(table_files[i], images[i].bytes))
            throw std::logic_error(std::string("the table file ") + images[i].name + " does not fit the game's tables");
    }
}

CellOffset cell_offset(uint16_t from, uint16_t to) {
    return {int8_t(uint8_t(cell_column(to) - cell_column(from))), int8_t(uint8_t(cell_row(to) - cell_row(from)))};
}

std::vector<PointOffset> aim_offsets(int heading) {
    RowRay rays[ground_rows];
    std::copy(std::begin(view.row_rays), std::end(view.row_rays), rays);
    const int16_t saved_x = platform.pointer_x, saved_y = platform.pointer_y;
    build_row_rays(origin, origin, int16_t(heading));
    std::vector<PointOffset> out;
    out.reserve(size_t((aim_last_y - aim_first_y + 1) * (aim_last_x - aim_first_x + 1)));
    for (int y = aim_first_y; y <= aim_last_y; ++y)
        for (int x = aim_first_x; x <= aim_last_x; ++x) {
            platform.pointer_x = int16_t(x);
            platform.pointer_y = int16_t(y);
            const MapPoint p = cell_under_pointer();
            out.push_back({int16_t(p.x - origin), int16_t(p.y - origin)});
        }
    platform.pointer_x = saved_x;
    platform.pointer_y = saved_y;
    std::copy(std::begin(rays), std::end(rays), view.row_rays);
    return out;
}

const PointerReach& pointer_reach() {
    static const PointerReach reach = [] {
        const ViewState saved = view;
        load_view_tables();
        std::vector<PartRows> ground(size_t(side * side)), object(size_t(side * side));
        for (int heading = 0; heading < 360; ++heading) {
            // Where objects are drawn, worked out for a cell the first time
            // the pointer meets it at this heading.
            std::vector<PartRows> drawn(size_t(side * side));
            std::vector<uint8_t> known(size_t(side * side), 0);
            for (const PointOffset o : aim_offsets(heading)) {
                const AxisParts ax = axis_parts(o.x), ay = axis_parts(o.y);
                for (int i = 0; i < 2; ++i) {
                    const int column = ax.first + i;
                    const uint16_t columns = i ? ax.high : ax.low;
                    for (int j = 0; j < 2 && columns; ++j) {
                        const int row = ay.first + j;
                        const uint16_t rows = j ? ay.high : ay.low;
                        if (!rows || !within(column, row)) continue;
                        const size_t k = size_t(index_of(column, row));
                        if (!known[k]) drawn[k] = drawn_from(column, row, heading), known[k] = 1;
                        cover(ground[k], columns, rows, nullptr);
                        cover(object[k], columns, rows, &drawn[k]);
                    }
                }
            }
        }
        view = saved;
        PointerReach r;
        for (int row = -reach_cells; row <= reach_cells; ++row)
            for (int column = -reach_cells; column <= reach_cells; ++column) {
                const size_t k = size_t(index_of(column, row));
                if (whole(ground[k])) r.ground_[k] = 1, r.ground_list_.push_back({column, row});
                if (whole(object[k])) r.object_[k] = 1, r.object_list_.push_back({column, row});
            }
        return r;
    }();
    return reach;
}

}  // namespace worlds
