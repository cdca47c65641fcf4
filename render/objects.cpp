// Every object the ground rows crossed, as a sprite on the ground row of
// its depth: the size by that row, the picture by the object's state, a
// trunk under a tree's crown, a figure rising out of the ground, the
// obelisk's stack of three.
#include "render/objects.h"

#include <algorithm>

#include "play/play_state.h"
#include "render/drawing.h"
#include "render/view_geometry.h"
#include "world/world_map.h"

const uint8_t size_class_of_row[65] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // rows 0..10
    1, 1, 1, 1, 1, 1, 1, 1, 1,        // 11..19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,     // 20..29
    3, 3, 3, 3, 3, 3, 3, 3,           // 30..37
    4, 4, 4, 4, 4, 4, 4, 4,           // 38..45
    5, 5, 5, 5, 5, 5, 5, 5,           // 46..53
    6, 6, 6, 6, 6, 6,                 // 54..59
    7, 7, 7, 7, 7,                    // 60..64
};

namespace {

// A tree's countdown runs down from 160 to its next hop. Just after a hop
// its crown comes up through the earth (sets 0..3), then sways on sets
// 4..7, and before the next hop it goes down again (sets 7 to 0).
constexpr std::array<uint8_t, 161> make_tree_frames() {
    std::array<uint8_t, 161> f{};
    for (int m = 0; m <= 160; ++m) f[m] = uint8_t(m <= 7 ? m : m <= 155 ? 4 + (m - 8) % 4 : 160 - m);
    return f;
}

}  // namespace

const std::array<uint8_t, 161> tree_frames = make_tree_frames();

// The necromancer stands with folded hands while he rises and sinks, and
// casts between: arms up (11..15) and down again.
const uint8_t necromancer_frames[25] = {10, 10, 10, 10, 10, 10, 10, 10, 11, 12, 13, 14, 15,
                                        14, 13, 12, 11, 10, 10, 10, 10, 10, 10, 10, 10};
const uint8_t egg_frames[10] = {20, 21, 22, 23, 24, 25, 24, 23, 22, 21};
const uint8_t soul_frames[10] = {31, 32, 33, 34, 35, 36, 35, 34, 33, 32};

const TrunkStrip trunk_strips[8] = {{6, 3}, {5, 2}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {1, 0}};

namespace {

constexpr int last_object_row = 64;

// Where an object stands in the view: its view column and ground row.
struct Place {
    bool drawable = false;  // false: the point cannot be projected
    int column = 0;
    int row = 0;
};

Place project(uint16_t x, uint16_t y) {
    ProjectedPoint p = project_point(x, y, play.player_x, play.player_y, play.view_heading);
    return {p.drawable, p.column, p.row};
}

// Row 0 is too near to draw.
// MEND: rows beyond 64 (the last rows of row_depth lie past the cast rows)
// have no size, and a point met by a zero divisor has no place; neither is
// drawn.
bool stands_in_view(const Place& at) { return at.drawable && at.row != 0 && at.row <= last_object_row; }

// A trunk, then the crown raised on it so that it covers the trunk's top
// three rows.
void draw_on_trunk(const Place& at, int trunk_height, int crown_set) {
    const int size_class = size_class_of_row[at.row];
    const TrunkStrip strip = trunk_strips[size_class];
    draw_trunk_strip(strip.width, at.column - strip.offset_left, at.row, trunk_height);
    const int h = size_class_height(size_class);
    blit_sprite(size_class, crown_set, at.column - h / 2, at.row, h + trunk_height - 4, h);
}

// The high byte of trunk_scale: a full trunk's height in rows at that row.
int trunk_scale_rows(int row) { return view.trunk_scale[row] >> 8; }

void draw_tree(const Place& at, uint16_t cell) {
    if (!stands_in_view(at)) return;
    const TreeEntry* tree = std::find_if(std::begin(world.tree_table), std::end(world.tree_table),
                                         [cell](const TreeEntry& t) { return t.cell == cell; });
    // A tree without its record, or with a countdown beyond its animation,
    // has no picture.
    if (tree == std::end(world.tree_table) || tree->countdown > 160) return;
    const int m = tree->countdown;
    const int trunk = std::max(4, (view.rise_ramp[m] * trunk_scale_rows(at.row)) >> 8);
    draw_on_trunk(at, trunk, tree_frames[m]);
}

// The figure rises out of the ground: only its top v rows are drawn, with
// the sprite's top row v rows above the ground row.
void draw_necromancer(const Place& at, uint16_t) {
    if (!stands_in_view(at)) return;
    const int phase = std::min<int>(play.necromancer_phase, 24);
    const int size_class = size_class_of_row[at.row];
    const int h = size_class_height(size_class);
    const int v = (h * view.emerge_ramp[phase]) >> 8;
    blit_sprite(size_class, necromancer_frames[phase], at.column - h / 2, at.row, v, std::max(v, 1));
}

// A token is drawn once more in its lit picture when it has just appeared
// or just been absorbed; an absorbed one then leaves the map. This runs for
// a token too near to draw as well.
void draw_energy_token(const Place& at, uint16_t cell) {
    int set = set_energy_token;
    if (cell == play.just_spawned_cell) {
        ++set;
        play.just_spawned_cell = 0;
    }
    if (cell == play.just_absorbed_cell) {
        ++set;
        play.just_absorbed_cell = 0;
        world.map[cell] &= cell_ground_bits;
    }
    if (stands_in_view(at)) draw_sprite_on_row(at.column, at.row, set);
}

void draw_egg(const Place& at, uint16_t cell) {
    if (!stands_in_view(at)) return;
    const int frame = std::min<int>(play.egg_frame, 9);
    draw_sprite_on_row(at.column, at.row, cell == play.hatching_egg ? egg_frames[frame] : set_blood_egg);
}

void draw_stone(const Place& at, uint16_t cell) {
    if (!stands_in_view(at)) return;
    const StoneEntry* stone = std::find_if(world.stone_table, world.stone_table + stone_capacity - 1,
                                           [cell](const StoneEntry& s) { return s.cell == cell; });
    draw_sprite_on_row(at.column, at.row, sprite_set_of_picture(stone->stone_picture));
}

// Three pictures of the row's size stacked into one monument.
void draw_obelisk(const Place& at, uint16_t) {
    if (!stands_in_view(at)) return;
    const int size_class = size_class_of_row[at.row];
    const int h = size_class_height(size_class);
    const int left = at.column - h / 2;
    blit_sprite(size_class, set_obelisk_bottom, left, at.row, h, h);
    blit_sprite(size_class, set_obelisk_middle, left, at.row, 2 * h, h);
    blit_sprite(size_class, set_obelisk_top, left, at.row, 3 * h, h);
}

// A lost soul glides between cells: it is drawn at its own position.
void draw_soul(const Place& at, uint16_t cell) {
    if (!at.drawable || at.row == 0) return;
    const SoulRecord* soul = std::find_if(std::begin(world.soul_table), std::end(world.soul_table),
                                          [cell](const SoulRecord& s) {
                                              return uint16_t((s.y & 0xFF00) | (s.x >> 8)) == cell;
                                          });
    if (soul == std::end(world.soul_table)) return;
    const Place own = project(soul->x, soul->y);
    // FAITHFUL: only the cell's own row is tested for 0; a soul whose own
    // position lies on row 0 is drawn there.
    if (!own.drawable || own.row > last_object_row) return;
    draw_sprite_on_row(own.column, own.row, soul_frames[std::min<int>(play.soul_frame, 9)]);
}

void draw_palm(const Place& at, uint16_t) {
    if (!stands_in_view(at)) return;
    const uint16_t scale = view.trunk_scale[at.row];
    draw_on_trunk(at, ((scale >> 1) + (scale >> 2)) >> 8, set_palm_crown);
}

using ObjectRoutine = void (*)(const Place&, uint16_t);
constexpr ObjectRoutine object_routines[8] = {draw_tree,  draw_necromancer, draw_energy_token, draw_egg,
                                              draw_stone, draw_obelisk,     draw_soul,         draw_palm};

}  // namespace

void draw_visible_object(uint16_t cell, uint8_t value) {
    const MapPoint centre = cell_centre(cell);
    object_routines[object_code_of(value)](project(centre.x, centre.y), cell);
}

void draw_sprite_on_row(int column, int row, int set) {
    const int size_class = size_class_of_row[row];
    const int h = size_class_height(size_class);
    blit_sprite(size_class, set, column - h / 2, row, h, h);
}
