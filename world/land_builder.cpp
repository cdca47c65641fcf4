#include "world/land_builder.h"

#include <cstring>

#include "world/cell_queue.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

// After every shape each cell is either 0 or earlier land (raw 3 with bit 7).
// The builder marks the whole map as one step per shape; instead of sweeping
// all 65536 cells it keeps the cells the shape changed and settles only
// those, which leaves exactly the same marks. Each cell enters the list at
// most once per shape, so the list cannot overflow.
uint16_t shape_cells[map_cells];
int shape_cell_total = 0;

void note_shape_cell(uint16_t cell) {
    if (shape_cell_total < map_cells) shape_cells[shape_cell_total++] = cell;
}

// Walks and wanders: every non-zero cell gets the earlier-land mark.
void mark_drawn_cells() {
    for (int i = 0; i < shape_cell_total; ++i) {
        uint8_t& v = world.map[shape_cells[i]];
        if (v != 0) v |= mark_earlier;
    }
    shape_cell_total = 0;
}

// Discs and boxes: clear outline, fill and earlier marks, then mark every
// non-zero cell as earlier land.
void settle_filled_cells() {
    for (int i = 0; i < shape_cell_total; ++i) {
        uint8_t& v = world.map[shape_cells[i]];
        v &= uint8_t(~(mark_earlier | mark_outline | mark_fill));
        if (v != 0) v |= mark_earlier;
    }
    shape_cell_total = 0;
}

// A cell becomes raw land during a walk or wander.
void make_land(uint16_t cell) {
    uint8_t& v = world.map[cell];
    if (v != raw_land) {
        note_shape_cell(cell);
        v = raw_land;
    }
}

void mark_outline_cell(uint16_t cell) {
    uint8_t& v = world.map[cell];
    if (!(v & (mark_outline | mark_fill))) note_shape_cell(cell);
    v |= mark_outline;
}

// A four-way step for walks: the column moves within its row, the row
// moves by one with rows 0 and 255 adjacent.
uint16_t walk_step(uint16_t cell, uint16_t r) {
    uint8_t row = cell_row(cell), column = cell_column(cell);
    if (r < 0x4000) {
        column++;
    } else if (r < 0x8000) {
        column--;
    } else if (r < 0xC000) {
        row++;
    } else {
        row--;
    }
    return cell_at(row, column);
}

// A four-way step as a linear cell offset, for wanders.
uint16_t wander_offset(uint16_t r) {
    if (r < 0x4000) return 1;
    if (r < 0x8000) return 0xFFFF;
    if (r < 0xC000) return 256;
    return 0xFF00;
}

// Walks and wanders start only on open sea clear of earlier land.
bool shape_start_blocked(uint16_t centre) {
    return (world.map[centre] & mark_earlier) || touches_marked(centre);
}

}  // namespace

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
    shape_cell_total = 0;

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

// a = steps per walk, b = number of walks (0 makes 256).
void walk_shape(uint16_t centre, uint8_t a, uint8_t b) {
    if (shape_start_blocked(centre)) return;
    record_centre(centre);
    int walks = b == 0 ? 256 : b;
    for (int w = 0; w < walks; ++w) {
        uint16_t cell = centre;
        for (int s = 0; s < a; ++s) {
            cell = walk_step(cell, next_random());
            if (world.merge_flag == 0 && touches_marked(cell)) break;
            make_land(cell);
        }
    }
    mark_drawn_cells();
}

// A wander never takes the same step twice in a row, and goes on even over
// cells it may not turn into land.
void wander_shape(uint16_t centre, uint8_t a, uint8_t b) {
    if (shape_start_blocked(centre)) return;
    record_centre(centre);
    int steps = uint8_t(a + b) * 8 + 300;
    uint16_t cell = centre;
    for (int s = 0; s < steps; ++s) {
        uint16_t offset;
        do {
            offset = wander_offset(next_random());
        } while (offset == world.last_step);
        world.last_step = offset;
        cell = uint16_t(cell + offset);
        if (world.merge_flag == 1 || !touches_marked(cell)) make_land(cell);
    }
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
        bool near_earlier = false;
        for (int k = 0; k < 8; ++k) {
            uint16_t n = uint16_t(p + neighbour_offsets[k]);
            uint8_t& v = world.map[n];
            if (k < 4 && !(v & (mark_fill | mark_outline))) {
                note_shape_cell(n);
                v |= mark_fill;
                push_cell(n);
            }
            if (v & mark_earlier) near_earlier = true;
        }
        if (!near_earlier) world.map[p] |= raw_land;
    }
    settle_filled_cells();
}

void classify_terrain() {
    uint8_t* m = world.map;
    // Land next to the sea becomes coast. Coast counts as not sea, so the
    // order of the visit does not change the result.
    for (int i = 0; i < map_cells; ++i) {
        if (m[i] != raw_land) continue;
        for (int k = 0; k < 4; ++k) {
            if (m[uint16_t(i + neighbour_offsets[k])] == raw_sea) {
                m[i] = raw_coast;
                break;
            }
        }
    }
    uint16_t count = 0;
    for (int i = 0; i < map_cells; ++i) count = uint16_t(count + (m[i] != raw_sea));
    world.land_cell_count = count;

    // 0 sea, 1 quicksand, 2 and 3 take the checkerboard parity of the cell.
    for (int i = 0; i < map_cells; ++i) {
        uint8_t parity = ((i >> 8) + i) & 1;
        switch (m[i] & 3) {
            case 0: m[i] = terrain_sea; break;
            case 1: m[i] = terrain_quicksand; break;
            case 2: m[i] = uint8_t(2 | parity); break;
            default: m[i] = uint8_t(terrain_land_even | parity); break;
        }
    }
}
