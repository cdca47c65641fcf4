#include "play/creatures.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/sound.h"
#include "play/play_state.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

uint8_t& cell_byte(uint16_t cell) { return world.map[cell]; }

bool is_land(uint8_t v) { return (v & cell_land_bit) != 0; }
bool is_free(uint8_t v) { return (v & cell_object_present) == 0; }
uint8_t terrain(uint8_t v) { return v & cell_terrain_bits; }

uint8_t player_column() { return uint8_t(play.player_x >> 8); }
uint8_t player_row() { return uint8_t(play.player_y >> 8); }

// A cell moved by (dc, dr) with the column and the row wrapping each on
// its own, as bytes.
uint16_t moved_by_bytes(uint16_t cell, int dc, int dr) {
    return cell_at(uint8_t(cell_row(cell) + dr), uint8_t(cell_column(cell) + dc));
}

// --- Arboreal trees ------------------------------------------------------

constexpr uint8_t tree_hop_period = 160;  // world ticks between two hops

// The target first, then its neighbours in this order (column, row).
constexpr int landing_order[9][2] = {{0, 0},  {1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                     {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};

// The landing cell of a tree that hops now: 1/8, then 1/16, then 1/32 of
// the way to the player, the first free land of the target and its ring.
uint16_t landing_cell(uint16_t tree) {
    const int8_t dx = int8_t(uint8_t(cell_column(tree) - player_column()));
    const int8_t dy = int8_t(uint8_t(cell_row(tree) - player_row()));
    for (int shift = 3; shift <= 5; ++shift) {
        // Arithmetic shifts: rounding towards minus infinity.
        const uint16_t target = moved_by_bytes(tree, -(dx >> shift), -(dy >> shift));
        for (const auto& o : landing_order) {
            const uint16_t c = moved_by_bytes(target, o[0], o[1]);
            if (is_land(cell_byte(c)) && is_free(cell_byte(c))) return c;
        }
    }
    return tree;  // nowhere to go: it lands where it stands
}

// --- Necromancers ---------------------------------------------------------

// By direction (0 west, 1 north, 2 east, 3 south): the cell ahead and the
// cell ahead and to the right.
constexpr uint16_t ahead[4] = {uint16_t(-1), uint16_t(-256), 1, 256};
constexpr uint16_t ahead_right[4] = {uint16_t(-257), uint16_t(-255), 257, 255};

// The three square rings round a cell, ring 1 first, each clockwise from
// its top-left corner, as (column, row).
constexpr int jump_offsets[48][2] = {
    {-1, -1}, {0, -1},  {1, -1},  {1, 0},  {1, 1},  {0, 1},  {-1, 1},  {-1, 0},

    {-2, -2}, {-1, -2}, {0, -2},  {1, -2}, {2, -2}, {2, -1}, {2, 0},   {2, 1},
    {2, 2},   {1, 2},   {0, 2},   {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0},  {-2, -1},

    {-3, -3}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}, {3, -3},  {3, -2},
    {3, -1},  {3, 0},   {3, 1},   {3, 2},  {3, 3},  {2, 3},  {1, 3},   {0, 3},
    {-1, 3},  {-2, 3},  {-3, 3},  {-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2},
};

// A jump cell's neighbours in the order they are looked at, and the
// direction that puts that neighbour on the necromancer's right.
struct JumpSide {
    uint16_t offset;
    uint16_t direction;
};
constexpr JumpSide jump_sides[4] = {{uint16_t(-1), 3}, {1, 1}, {256, 2}, {uint16_t(-256), 0}};

constexpr uint16_t stuck_limit = 6;
constexpr int relocation_draws = 9999;

// Objects and quicksand (clean or blooded) stop a necromancer; sea and land
// do not.
bool blocks_necromancer(uint8_t v) {
    const uint8_t t = terrain(v);
    return !is_free(v) || t == terrain_blooded_quicksand || t == terrain_quicksand;
}

void step_necromancer(NecromancerEntry& e, uint16_t to, uint16_t direction) {
    const uint16_t from = e.cell;
    e.stuck_count = 0;
    e.cell = to;
    cell_byte(to) |= object_bits(object_necromancer);
    // The cell left: no object, its mark and clean bit kept, the ground
    // made quicksand (clean land and sea become 5, blooded land 1).
    const uint8_t kept = cell_byte(from) & (cell_queued_bit | cell_clean_bit);
    cell_byte(from) = uint8_t(kept | terrain_blooded_quicksand);
    e.direction = direction;
    erode_cell(uint16_t(from + 1));
    erode_cell(uint16_t(from - 1));
    erode_cell(uint16_t(from + 256));
    erode_cell(uint16_t(from - 256));
    play.pending_tokens++;
}

// The right-hand rule: up to four turns to the left until the way ahead is
// open; then ahead-right if that is open too (turning right), else ahead.
bool walk_necromancer(NecromancerEntry& e) {
    uint16_t d = e.direction;
    for (int tries = 0; tries < 4; ++tries) {
        const uint16_t a = uint16_t(e.cell + ahead[d & 3]);
        if (blocks_necromancer(cell_byte(a))) {
            d = uint16_t(d - 1);
            continue;
        }
        const uint16_t ar = uint16_t(e.cell + ahead_right[d & 3]);
        if (blocks_necromancer(cell_byte(ar)))
            step_necromancer(e, a, d);
        else
            step_necromancer(e, ar, uint16_t(d + 1));
        return true;
    }
    return false;
}

// Walled in: the first free land within three rings that has a cell with
// ground bit 0 set beside it (the necromancer's own cell is given it here),
// with that cell to its right.
bool jump_necromancer(NecromancerEntry& e) {
    cell_byte(e.cell) |= 1;
    for (const auto& o : jump_offsets) {
        const uint16_t j = uint16_t(e.cell + o[1] * 256 + o[0]);
        if (!is_land(cell_byte(j)) || !is_free(cell_byte(j))) continue;
        for (const JumpSide& side : jump_sides) {
            if (cell_byte(uint16_t(j + side.offset)) & 1) {
                step_necromancer(e, j, side.direction);
                return true;
            }
        }
    }
    return false;
}

// Stuck six times: off to a random clean land cell without an object.
void relocate_necromancer(NecromancerEntry& e) {
    cell_byte(e.cell) &= cell_ground_bits;
    e.stuck_count = 0;
    for (int i = 0; i < relocation_draws; ++i) {
        const uint16_t r = next_random();
        const uint8_t v = cell_byte(r);
        if ((terrain(v) == terrain_land_even || terrain(v) == terrain_land_odd) && is_free(v)) {
            cell_byte(r) |= object_bits(object_necromancer);
            e.cell = r;
            return;
        }
    }
    // FAITHFUL: no cell found; the entry keeps its old cell, which no longer
    // shows it until its next step.
}

// --- Lost souls -------------------------------------------------------------

// MEND: a lost soul blocked this many times in one world tick stays where
// it was; without it a soul whose cell holds another object bounces for
// ever. Every bounce sequence that ends at all ends within 5 tries.
constexpr int soul_bounce_limit = 8;

uint16_t cell_under(uint16_t x, uint16_t y) { return uint16_t((y & 0xFF00) | (x >> 8)); }

bool has_soul_mark(uint8_t v) { return object_bits_of(v) == object_bits(object_soul); }

// Whether a lost soul may move into the cell under (x, y).
bool soul_may_enter(uint16_t x, uint16_t y) {
    const uint8_t v = cell_byte(cell_under(x, y));
    if (terrain(v) == terrain_sea) return false;
    if (has_soul_mark(v)) return true;
    return is_free(v);
}

// The move from the previous position to (x, y) is taken.
void take_soul_move(const SoulRecord& s) {
    cell_byte(cell_under(s.prev_x, s.prev_y)) &= cell_ground_bits;
    cell_byte(cell_under(s.x, s.y)) |= object_bits(object_soul);
}

int16_t with_sign_of(int16_t v, uint16_t magnitude) {
    return v < 0 ? int16_t(-int16_t(magnitude)) : int16_t(magnitude);
}

// Blocked near the player: the soul bloods the player's cell when it is
// within one cell, and turns towards the player if that keeps it in a
// lost soul's cell. True when the homing move was taken.
bool try_homing(SoulRecord& s) {
    const int16_t ex = int16_t(s.x - play.player_x);
    const int16_t ey = int16_t(s.y - play.player_y);
    const int32_t distance = std::abs(int32_t(ex)) + std::abs(int32_t(ey));
    if (distance > int32_t(play.soul_range)) return false;
    if (distance <= 256) cell_byte(cell_under(play.player_x, play.player_y)) &= uint8_t(~cell_clean_bit);
    const int divisor = int16_t(play.soul_homing_divisor);
    const int16_t hx = int16_t(int16_t(play.player_x - s.x) / divisor);  // truncated towards 0
    const int16_t hy = int16_t(int16_t(play.player_y - s.y) / divisor);
    const uint16_t x = uint16_t(s.x + hx), y = uint16_t(s.y + hy);
    const uint8_t v = cell_byte(cell_under(x, y));
    if (terrain(v) == terrain_sea || !has_soul_mark(v)) return false;
    s.x = x;
    s.y = y;
    s.vx = hx;
    s.vy = hy;
    start_sound(sound_soul);
    take_soul_move(s);
    return true;
}

// Off whatever blocked the move to (bx, by): a row step flips vy, so does
// a column step whose side cell is sea; otherwise vx flips. Both come out
// at the soul's speed.
void bounce(SoulRecord& s, uint16_t bx, uint16_t by) {
    if ((bx >> 8) == (s.prev_x >> 8))
        s.vy = int16_t(-s.vy);
    else if (terrain(cell_byte(cell_under(s.prev_x, by))) == terrain_sea)
        s.vy = int16_t(-s.vy);
    else
        s.vx = int16_t(-s.vx);
    s.vx = with_sign_of(s.vx, play.soul_speed);
    s.vy = with_sign_of(s.vy, play.soul_speed);
}

void move_soul(SoulRecord& s) {
    for (int bounces = 0; bounces < soul_bounce_limit; ++bounces) {
        s.prev_x = s.x;
        s.prev_y = s.y;
        s.x = uint16_t(s.x + s.vx);
        s.y = uint16_t(s.y + s.vy);
        if (soul_may_enter(s.x, s.y)) {
            take_soul_move(s);
            return;
        }
        const uint16_t bx = s.x, by = s.y;
        s.x = s.prev_x;
        s.y = s.prev_y;
        if (try_homing(s)) return;
        bounce(s, bx, by);
    }
    // Blocked on every try: it stays at the place it had when the tick began.
}

}  // namespace

void move_trees() {
    for (int i = 0; i < world.tree_count && i < tree_capacity; ++i) {
        TreeEntry& e = world.tree_table[i];
        if (--e.countdown != 0) continue;
        e.countdown = tree_hop_period;
        const uint16_t to = landing_cell(e.cell);
        // In this order, so that a tree landing on its own cell loses its
        // mark (bit 3) with the rest of the cell it leaves.
        cell_byte(e.cell) &= cell_terrain_bits;
        cell_byte(to) = uint8_t((cell_byte(to) & cell_ground_bits) | object_bits(object_tree));
        e.cell = to;
        blood_cell(to);
        blood_cell(uint16_t(to + 1));
        blood_cell(uint16_t(to - 1));
        blood_cell(uint16_t(to + 256));
        blood_cell(uint16_t(to - 256));
    }
}

void move_necromancers() {
    const int count =
        world.necromancer_count < necromancer_capacity ? world.necromancer_count : necromancer_capacity;
    for (int i = count - 1; i >= 0; --i) {
        NecromancerEntry& e = world.necromancer_table[i];
        if (walk_necromancer(e) || jump_necromancer(e)) continue;
        if (++e.stuck_count == stuck_limit) relocate_necromancer(e);
    }
}

void move_souls() {
    for (int i = 0; i < world.soul_count && i < soul_capacity; ++i) move_soul(world.soul_table[i]);
}

void blood_cell(uint16_t cell) {
    const uint8_t t = terrain(cell_byte(cell));
    if (t >= terrain_quicksand) cell_byte(cell) = uint8_t(cell_byte(cell) - 4);
}

void erode_cell(uint16_t cell) {
    if ((cell_byte(cell) & 0xF3) != 1) return;
    for (uint16_t offset : {uint16_t(-1), uint16_t(1), uint16_t(256), uint16_t(-256)})
        if (is_land(cell_byte(uint16_t(cell + offset)))) return;
    cell_byte(cell) = terrain_sea;
}
