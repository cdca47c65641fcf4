#include "world/land_builder.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "world/cell_queue.h"
#include "world/random.h"
#include "world/world_map.h"

bool land_builder_full_sweeps = false;

namespace {

// After every shape each cell is either 0 or earlier land (raw 3 with bit 7),
// and the builder marks the whole map as one step per shape. Instead of
// sweeping all 65536 cells it keeps the cells the shape changed and settles
// only those, which leaves exactly the same marks. Each cell enters the list
// at most once per shape, so the list cannot overflow.
uint16_t shape_cells[map_cells];
int shape_cell_total = 0;

// A copy of the earlier-land marks, with the cells at either end of the map
// repeated beyond it, so that touches_marked is three word reads that never
// wrap: the row above, the cell's own row and the row below.
constexpr int copy_pad = 260;
uint8_t mark_copy[copy_pad + map_cells + copy_pad];

void note_shape_cell(uint16_t cell) {
    if (shape_cell_total < map_cells) shape_cells[shape_cell_total++] = cell;
}

void copy_mark(uint16_t cell, uint8_t mark) {
    mark_copy[copy_pad + cell] = mark;
    if (cell >= map_cells - copy_pad) mark_copy[cell - (map_cells - copy_pad)] = mark;
    if (cell < copy_pad) mark_copy[copy_pad + map_cells + cell] = mark;
}

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline bool copied_marks_near(uint16_t cell) {
    const uint8_t* p = mark_copy + copy_pad + cell;
    return ((load32(p - 257) & 0x808080u) | (load32(p - 1) & 0x800080u) | (load32(p + 255) & 0x808080u)) != 0;
}

// Every change of the earlier-land mark goes through these two.
void set_earlier_mark(uint16_t cell) {
    world.map[cell] |= mark_earlier;
    copy_mark(cell, mark_earlier);
}

void clear_earlier_mark(uint16_t cell) {
    world.map[cell] &= uint8_t(~mark_earlier);
    copy_mark(cell, 0);
}

inline bool near_earlier_land(uint16_t cell) {
    return land_builder_full_sweeps ? touches_marked(cell) : copied_marks_near(cell);
}

// Walks and wanders: every non-zero cell gets the earlier-land mark.
void mark_drawn_cells() {
    if (land_builder_full_sweeps) {
        for (int i = 0; i < map_cells; ++i)
            if (world.map[i] != 0) set_earlier_mark(uint16_t(i));
    } else {
        for (int i = 0; i < shape_cell_total; ++i)
            if (world.map[shape_cells[i]] != 0) set_earlier_mark(shape_cells[i]);
    }
    shape_cell_total = 0;
}

// Discs and boxes: clear outline, fill and earlier marks, then mark every
// non-zero cell as earlier land.
void settle_cell(uint16_t cell) {
    uint8_t& v = world.map[cell];
    v &= uint8_t(~(mark_outline | mark_fill));
    if ((v & ~mark_earlier) != 0) {
        set_earlier_mark(cell);
    } else {
        clear_earlier_mark(cell);
    }
}

void settle_filled_cells() {
    if (land_builder_full_sweeps) {
        for (int i = 0; i < map_cells; ++i) settle_cell(uint16_t(i));
    } else {
        for (int i = 0; i < shape_cell_total; ++i) settle_cell(shape_cells[i]);
    }
    shape_cell_total = 0;
}

// A cell becomes raw land during a walk or wander; earlier land that a
// merging shape runs over loses its mark until the shape ends.
inline void make_land(uint16_t cell) {
    uint8_t& v = world.map[cell];
    if (v == raw_land) return;
    note_shape_cell(cell);
    clear_earlier_mark(cell);
    v = raw_land;
}

void mark_outline_cell(uint16_t cell) {
    uint8_t& v = world.map[cell];
    if (!(v & (mark_outline | mark_fill))) note_shape_cell(cell);
    v |= mark_outline;
}

// A four-way step for walks: the column moves within its row, the row
// moves by one with rows 0 and 255 adjacent.
// Table-driven, since the direction is random and a branch on it would
// mostly guess wrong.
uint16_t walk_step(uint16_t cell, uint16_t r) {
    static constexpr uint8_t column_step[4] = {1, 255, 0, 0};
    static constexpr uint16_t row_step[4] = {0, 0, 0x100, 0xFF00};
    const int k = r >> 14;
    return uint16_t(((cell + row_step[k]) & 0xFF00) | uint8_t(cell + column_step[k]));
}

// A four-way step as a linear cell offset, for wanders.
uint16_t wander_offset(uint16_t r) {
    static constexpr uint16_t offsets[4] = {1, 0xFFFF, 256, 0xFF00};
    return offsets[r >> 14];
}

// Walks and wanders start only on open sea clear of earlier land.
bool shape_start_blocked(uint16_t centre) {
    return (world.map[centre] & mark_earlier) || near_earlier_land(centre);
}

}  // namespace

void copy_land_marks() {
    uint8_t* copy = mark_copy + copy_pad;
    for (int i = 0; i < map_cells; ++i) copy[i] = world.map[i] & mark_earlier;
    std::memcpy(mark_copy, copy + map_cells - copy_pad, copy_pad);
    std::memcpy(copy + map_cells, copy, copy_pad);
    shape_cell_total = 0;
}

void derive_world_parameters(uint16_t n) {
    WorldRecord& p = world.world_record;
    world.random_seed = uint16_t(4 * n + 5000);
    p.shape_count = uint16_t(20 + scaled_draw(40));
    p.size_limit_b = uint16_t(100 + scaled_draw(100));
    p.size_limit_a = uint16_t(p.size_limit_b / 2);
    p.walk_limit = int16_t(15 + scaled_draw(32));
    p.wander_limit = int16_t(p.walk_limit + 15 + scaled_draw(32));
    p.disc_limit = int16_t(p.wander_limit + 15 + scaled_draw(32));
    if (p.disc_limit > 100) p.disc_limit = 100;
    p.box_limit = 100;
    p.merge_percent = int16_t(10 + scaled_draw(80));
    p.land_seed = uint16_t(4 * n + 12345);

    // Band 0 is centred in the map and chosen by the first shape.
    uint8_t range = uint8_t(3 * p.shape_count - 20);
    uint8_t m = uint8_t((255 - range) / 2);
    p.placement_bands[0] = {range, range, cell_at(m, m), 1};
    for (int b = 1; b < placement_band_count; ++b) p.placement_bands[b].first_shape = 0;
}

void build_land() {
    const WorldRecord& p = world.world_record;
    world.centre_count = 0;
    world.last_step = 1;
    world.random_seed = p.land_seed;
    std::memset(world.map, 0, sizeof world.map);
    copy_land_marks();

    // The shape loop runs on the count's low byte; 0 gives 256 shapes.
    int shapes = p.shape_count & 0xFF;
    if (shapes == 0) shapes = 256;
    for (int i = 1; i <= shapes; ++i) {
        for (const PlacementBand& band : p.placement_bands) {
            if (band.first_shape == i) {
                world.current_band = band;
                break;
            }
        }
        const PlacementBand& band = world.current_band;
        uint8_t x = scaled_draw(band.x_range);
        uint8_t y = scaled_draw(band.y_range);
        uint16_t centre = uint16_t(256 * y + x + band.base_cell);
        uint8_t a = scaled_draw(uint8_t(p.size_limit_a));
        uint8_t b = scaled_draw(uint8_t(p.size_limit_b));
        add_shape(centre, a, b);
    }

    for (uint8_t& v : world.map) v &= uint8_t(~mark_earlier);
    classify_terrain();
}

void add_shape(uint16_t centre, uint8_t a, uint8_t b) {
    const WorldRecord& p = world.world_record;
    world.merge_flag = int16_t(scaled_draw(100)) < p.merge_percent ? 1 : 0;
    int16_t k = scaled_draw(100);
    if (k < p.walk_limit) {
        walk_shape(centre, a, b);
    } else if (k < p.wander_limit) {
        wander_shape(centre, a, b);
    } else if (k < p.disc_limit) {
        disc_shape(centre, a);
    } else {
        box_shape(centre, a, b);
    }
}

bool touches_marked(uint16_t cell) {
    for (uint16_t offset : neighbour_offsets) {
        if (world.map[uint16_t(cell + offset)] & mark_earlier) return true;
    }
    return false;
}

void record_centre(uint16_t cell) {
    if (world.centre_count >= shape_centre_capacity) return;
    world.shape_centres[world.centre_count++] = cell;
}

// a = steps per walk, b = number of walks (0 makes 256). The seed is kept
// in a local for the inner loops and written back at the end.
void walk_shape(uint16_t centre, uint8_t a, uint8_t b) {
    if (shape_start_blocked(centre)) return;
    record_centre(centre);
    const bool stop_near_land = world.merge_flag == 0;
    const int walks = b == 0 ? 256 : b;
    uint16_t seed = world.random_seed;
    for (int w = 0; w < walks; ++w) {
        uint16_t cell = centre;
        for (int s = 0; s < a; ++s) {
            seed = uint16_t(seed * 5 + 1);
            cell = walk_step(cell, seed);
            if (stop_near_land && near_earlier_land(cell)) break;
            make_land(cell);
        }
    }
    world.random_seed = seed;
    mark_drawn_cells();
}

// A wander never takes the same step twice in a row, and goes on even over
// cells it may not turn into land.
void wander_shape(uint16_t centre, uint8_t a, uint8_t b) {
    if (shape_start_blocked(centre)) return;
    record_centre(centre);
    const bool always_land = world.merge_flag == 1;
    const int steps = uint8_t(a + b) * 8 + 300;
    uint16_t seed = world.random_seed;
    uint16_t last = world.last_step;
    uint16_t cell = centre;
    for (int s = 0; s < steps; ++s) {
        uint16_t offset;
        do {
            seed = uint16_t(seed * 5 + 1);
            offset = wander_offset(seed);
        } while (offset == last);
        last = offset;
        cell = uint16_t(cell + offset);
        if (always_land || !near_earlier_land(cell)) make_land(cell);
    }
    world.random_seed = seed;
    world.last_step = last;
    mark_drawn_cells();
}

// A midpoint circle of radius 4..25 whose ring is offset by one cell in a
// fixed pattern, then filled.
void disc_shape(uint16_t centre, uint8_t a) {
    int r = a / 4 + a / 8;
    if (r <= 3) r = 4;
    if (r >= 25) r = 25;
    int d = 3 - 2 * r, x = 0, y = r;
    while (x <= y) {
        if (d <= 0) {
            d += 4 * x + 6;
            x++;
        } else {
            d += 4 * (x - y) + 10;
            x++;
            y--;
        }
        const uint8_t A = uint8_t(x - 1), B = uint8_t(y - 1);
        const uint8_t nA = uint8_t(255 - A), nB = uint8_t(255 - B);
        const uint8_t ring[8][2] = {{B, A},  {nB, nA}, {nA, nB}, {A, B},
                                    {nA, B}, {B, nA},  {nB, A},  {A, nB}};
        for (const auto& hl : ring) mark_outline_cell(uint16_t(centre + 256 * hl[0] + hl[1]));
    }
    fill_outline(centre);
}

// A box of (w + 1) x (h + 1) outline cells around the centre, then filled.
void box_shape(uint16_t centre, uint8_t a, uint8_t b) {
    const int8_t sa = int8_t(a), sb = int8_t(b);
    int8_t w = int8_t((sa >> 1) + (sa >> 2));
    int8_t h = int8_t((sb >> 2) + (sb >> 3));
    if (w <= 4) w = 5;
    if (h <= 4) h = 5;
    uint16_t cell = uint16_t(centre - (256 * (h >> 1) + (w >> 1)));
    auto trace = [&](int times, int drow, int dcolumn) {
        for (int i = 0; i < times; ++i) {
            mark_outline_cell(cell);
            cell = cell_at(uint8_t(cell_row(cell) + drow), uint8_t(cell_column(cell) + dcolumn));
        }
    };
    trace(w, 0, 1);
    trace(h, 1, 0);
    trace(w, 0, -1);
    trace(h, -1, 0);
    fill_outline(centre);
}

// The fill spreads orthogonally, so the 8-connected outline holds it; a
// filled cell becomes land only if none of its eight neighbours is earlier
// land, which leaves a one-cell channel of sea against land made before.
void fill_outline(uint16_t centre) {
    reset_cell_queue();
    uint8_t& c = world.map[centre];
    if (!(c & (mark_outline | mark_fill))) note_shape_cell(centre);
    c |= mark_fill;
    push_cell(centre);
    while (world.cell_queue.count != 0) {
        uint16_t p = pop_cell();
        for (int k = 0; k < 4; ++k) {
            uint16_t n = uint16_t(p + neighbour_offsets[k]);
            uint8_t& v = world.map[n];
            if (!(v & (mark_fill | mark_outline))) {
                note_shape_cell(n);
                v |= mark_fill;
                push_cell(n);
            }
        }
        // The fill changes no earlier-land mark, so the neighbour counts hold.
        if (!near_earlier_land(p)) world.map[p] |= raw_land;
    }
    settle_filled_cells();
}

// Land next to the sea becomes coast (raw 1); then 0 becomes sea 4, 1
// quicksand 5, and 2 and 3 take the checkerboard parity of the cell (2/3,
// 6/7). Coast counts as not sea, so the order of the visit does not matter.
//
// The map is done a row at a time, eight cells to a 64-bit word. A row's
// result is stored once the row is done; "sea" is tested as (v & 3) == 0,
// which holds for raw 0 and for the sea code 4 alike, so finished rows read
// the same as raw ones to the rows after them.
namespace {

constexpr uint64_t low_bits = 0x0101010101010101ull;

uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Bit 0 of each byte: the cell is not sea.
uint64_t not_sea(uint64_t x) { return (x | x >> 1) & low_bits; }

}  // namespace

void classify_terrain() {
    static_assert(std::endian::native == std::endian::little, "cells are packed low byte first");
    uint8_t* m = world.map;
    unsigned count = 0;
    uint8_t line[258];  // a row with the cell before it and the cell after it
    uint8_t out[256];
    for (int r = 0; r < 256; ++r) {
        uint8_t* row = m + 256 * r;
        const uint8_t* up = m + 256 * ((r - 1) & 255);
        const uint8_t* down = m + 256 * ((r + 1) & 255);
        line[0] = m[uint16_t(256 * r - 1)];
        std::memcpy(line + 1, row, 256);
        line[257] = m[uint16_t(256 * r + 256)];
        // Parity of (row + column) for the eight cells of a word.
        const uint64_t parity = (r & 1) ? 0x0001000100010001ull : 0x0100010001000100ull;
        for (int c = 0; c < 256; c += 8) {
            const uint64_t x = load8(line + c + 1) & (3 * low_bits);
            const uint64_t inland = not_sea(load8(line + c)) & not_sea(load8(line + c + 2)) &
                                    not_sea(load8(up + c)) & not_sea(load8(down + c));
            const uint64_t land = x & x >> 1 & low_bits;
            const uint64_t raw = x ^ ((land & ~inland & low_bits) << 1);
            count += unsigned(not_sea(x) * low_bits >> 56);  // adds the eight bytes
            const uint64_t b0 = raw & low_bits, b1 = raw >> 1 & low_bits;
            const uint64_t bit0 = (b1 & parity) | (~b1 & b0 & low_bits);
            const uint64_t bit2 = (~b1 & low_bits) | b0;
            const uint64_t result = bit0 | b1 << 1 | bit2 << 2;
            std::memcpy(out + c, &result, 8);
        }
        std::memcpy(row, out, 256);
    }
    world.land_cell_count = uint16_t(count);
}
