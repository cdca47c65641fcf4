/*
 * Decodes a stored world's record and land bitmap into the shared world and play state.
 * world_record_fault checks a record without changing anything, while the loaders copy values
 * without judging their range. The land has to be finished first, from the parameters or from the
 * bitmap, because apply_world_record marks its objects on the classified map. Checking and
 * applying both walk the object lists with a ListReader, since a list's start is known only once
 * the lists before it have been passed.
 */
#include "world/stored_world.h"

#include <cstring>

#include "play/play_state.h"
#include "world/land_builder.h"
#include "world/object_placement.h"
#include "world/world_map.h"

const uint8_t special_worlds[special_world_count] = {5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                                     55, 60, 65, 70, 75, 80, 85, 90, 95, 100};

int special_world_index(uint16_t world_number) {
    const uint8_t low = uint8_t(world_number);
    for (int i = 0; i < special_world_count; ++i)
        if (special_worlds[i] == low) return i;
    return -1;
}

namespace {

uint16_t little_word(const uint8_t* record, int offset) {
    return uint16_t(record[offset] | record[offset + 1] << 8);
}

uint16_t big_word(const uint8_t* record, int offset) {
    return uint16_t(record[offset] << 8 | record[offset + 1]);
}

// The object lists, in record order. Lists without a table have no limit
// but the record's end; the obelisk is a single cell without a count.
enum class ListKind { counted, unread_word, single };

struct ObjectList {
    ListKind kind;
    int capacity;  // table entries; 0: no table
    const char* too_many;
};

// The order must match the reads in apply_world_record: nothing in the record names a list, only
// its position tells which it is.
constexpr ObjectList object_lists[9] = {
    {ListKind::counted, tree_capacity, "more than 31 arboreal trees"},
    {ListKind::counted, necromancer_capacity, "more than 16 necromancers"},
    {ListKind::counted, 0, nullptr},  // energy tokens
    {ListKind::counted, egg_capacity, "more than 16 blood eggs"},
    {ListKind::counted, stone_capacity, "more than 16 stones"},
    {ListKind::unread_word, 0, nullptr},
    {ListKind::single, 0, nullptr},  // the obelisk
    {ListKind::counted, soul_capacity, "more than 16 lost souls"},
    {ListKind::counted, 0, nullptr},  // palm trees
};

// Reads the lists' words one after another and never past the record.
struct ListReader {
    const uint8_t* record;
    int offset = record_lists;
    bool fits(int words) const { return offset + 2 * words <= world_record_bytes; }
    uint16_t word() {
        // Past the end the offset stays put and the result is 0, so a count read there makes an
        // empty list.
        if (!fits(1)) return 0;
        uint16_t w = big_word(record, offset);
        offset += 2;
        return w;
    }
    uint16_t cell() { return stored_cell(word()); }
};

}  // namespace

const char* world_record_fault(const uint8_t* record) {
    const uint16_t shape_count = little_word(record, 0);
    if (shape_count < 1 || shape_count > 100) return "shape_count outside 1..100";
    // Bands are selected by shape number, so without one for shape 1 the first shape would use
    // whatever current_band an earlier creation left.
    bool first_band = false;
    for (int b = 0; b < placement_band_count; ++b)
        first_band |= little_word(record, record_bands + record_band_bytes * b + 4) == 1;
    if (!first_band) return "no placement band is chosen by the first shape";
    if (big_word(record, record_view_heading) > 359) return "view_heading outside 0..359";
    ListReader lists{record};
    for (const ObjectList& list : object_lists) {
        if (!lists.fits(1)) return "the object lists run past byte 512";
        const uint16_t count = list.kind == ListKind::counted ? lists.word() : 1;
        // The table limit is tested before the record's end, so a list that breaks both is
        // reported as too long for its table.
        if (list.capacity && count > list.capacity) return list.too_many;
        if (list.kind == ListKind::counted && !lists.fits(count)) return "the object lists run past byte 512";
        // With all other lists empty, 215 tokens just fit: 7 counts, 2 single words and 215 cells
        // are 448 bytes, and 64 + 448 = 512.
        lists.offset += 2 * count;
    }
    return nullptr;
}

void load_land_parameters(const uint8_t* record) {
    WorldRecord& p = world.world_record;
    p.shape_count = little_word(record, 0x00);
    p.size_limit_b = little_word(record, 0x02);
    p.size_limit_a = little_word(record, 0x04);
    p.walk_limit = int16_t(little_word(record, 0x06));
    p.wander_limit = int16_t(little_word(record, 0x08));
    p.disc_limit = int16_t(little_word(record, 0x0A));
    p.box_limit = little_word(record, 0x0C);
    p.merge_percent = int16_t(little_word(record, 0x0E));
    p.land_seed = little_word(record, record_land_seed);
    for (int b = 0; b < placement_band_count; ++b) {
        // Band 1, for example, starts at 0x12 + 6 = 0x18.
        const int at = record_bands + record_band_bytes * b;
        p.placement_bands[b] = {record[at], record[at + 1], little_word(record, at + 2), little_word(record, at + 4)};
    }
}

void expand_land_bitmap(const uint8_t* bitmap) {
    // This wipes object bits along with the terrain, so it must run before any object is placed.
    std::memset(world.map, 0, sizeof world.map);
    for (int r = 0; r < land_bitmap_rows; ++r) {
        for (int b = 0; b < land_bitmap_row_bytes; ++b) {
            const uint8_t bits = bitmap[r * land_bitmap_row_bytes + b];
            for (int k = 0; k < 8; ++k) {
                // In bitmap row 3, byte 1, the value 0x40 has only k = 1 set, which is map row 67,
                // column 64 + 8 + 1 = 73.
                if (bits & (0x80 >> k))
                    world.map[cell_at(uint8_t(land_bitmap_origin + r), uint8_t(land_bitmap_origin + 8 * b + k))] = raw_land;
            }
        }
    }
    // A cell's terrain depends on its neighbours (land beside sea becomes quicksand), so this
    // waits until all the land is down.
    classify_terrain();
}

namespace {

// Bloods the tree's own cell and its four orthogonal neighbours, which keep their other bits.
// Clean even land, 6, becomes 0x82 under the tree.
void place_tree(int index, uint16_t cell) {
    world.map[cell] = uint8_t((world.map[cell] | object_bits(object_tree)) & ~cell_clean_bit);
    for (int k = 0; k < 4; ++k) world.map[uint16_t(cell + neighbour_offsets[k])] &= uint8_t(~cell_clean_bit);
    // Countdowns are staggered by 4 so that the trees don't run out together: 9, 13, and so on up
    // to 129 for the last of 31, which still fits the byte.
    world.tree_table[index] = {cell, uint8_t(5 + 4 * (index + 1))};
}

void place_necromancer(int index, uint16_t cell) {
    world.map[cell] |= object_bits(object_necromancer);
    world.necromancer_table[index] = {cell, 0, 0};
}

// Tokens have no table; the mark on the map is all that is stored of them here.
void place_token(int, uint16_t cell) { world.map[cell] |= object_bits(object_energy_token); }

void place_egg(int index, uint16_t cell) {
    world.map[cell] |= object_bits(object_egg);
    world.egg_table[index] = cell;
}

void place_stone(int index, uint16_t cell) {
    world.map[cell] |= object_bits(object_stone);
    world.stone_table[index] = {cell, stone_start_picture()};
}

// The previous position starts equal to the current one, as the soul has not moved yet. Its speed
// is not in the record, so play.soul_speed must be set before the record is applied; both
// components take it, giving a diagonal course.
void place_soul(int index, uint16_t cell) {
    world.map[cell] |= object_bits(object_soul);
    const uint16_t x = cell_centre_x(cell), y = cell_centre_y(cell);
    const int16_t v = int16_t(play.soul_speed);
    world.soul_table[index] = {x, y, x, y, v, v};
}

// Unlike a tree, a palm bloods only its own cell and gets no table entry.
void place_palm(int, uint16_t cell) {
    world.map[cell] = uint8_t((world.map[cell] | object_bits(object_palm)) & ~cell_clean_bit);
}

// One counted list: returns how many objects were placed. Entries beyond
// a table's capacity or the record's end are not placed.
uint16_t apply_list(ListReader& lists, int capacity, void (*place)(int, uint16_t)) {
    const uint16_t count = lists.word();
    uint16_t placed = 0;
    for (uint16_t i = 0; i < count && lists.fits(1); ++i) {
        const uint16_t cell = lists.cell();
        // Surplus cells are still read, because the next list starts after them: of 40 trees, 31
        // are placed and 9 skipped.
        if (capacity && placed >= capacity) continue;
        place(placed++, cell);
    }
    return placed;
}

}  // namespace

// Object codes are ORed into the cells, so the map must come in without objects; old marks would
// mix with the new ones.
void apply_world_record(const uint8_t* record) {
    world.random_seed = little_word(record, record_land_seed);

    play.view_heading = int16_t(big_word(record, record_view_heading));
    play.blood_mode = big_word(record, record_blood_mode) ^ 1;
    // Each countdown starts at its full period, so the first event comes after a whole interval.
    play.egg_countdown = play.egg_period = big_word(record, record_egg_period);
    play.soul_range = big_word(record, record_soul_range);
    play.token_timer = play.token_period = big_word(record, record_token_period);
    play.pending_timer = play.pending_period = big_word(record, record_pending_period);
    play.pending_tokens = big_word(record, record_pending_tokens);
    play.energy = big_word(record, record_energy);

    // A stored word of 0 is cell 0x8000, row 128 and column 0, which puts the player at x 0x0080,
    // y 0x8080.
    const uint16_t start = stored_cell(big_word(record, record_start_cell));
    play.player_x = cell_centre_x(start);
    play.player_y = cell_centre_y(start);

    ListReader lists{record};
    world.tree_count = apply_list(lists, tree_capacity, place_tree);
    world.necromancer_count = apply_list(lists, necromancer_capacity, place_necromancer);
    apply_list(lists, 0, place_token);
    world.egg_count = apply_list(lists, egg_capacity, place_egg);
    world.stone_count = apply_list(lists, stone_capacity, place_stone);
    // The word must still be consumed, or the obelisk would be read from it.
    lists.word();  // not read
    // Without this test a record that has run out would yield word 0 and put an obelisk on row
    // 128, column 0.
    if (lists.fits(1)) {
        world.obelisk_cell = lists.cell();
        world.map[world.obelisk_cell] |= object_bits(object_obelisk);
    }
    // If the record has already ended this stores 0, which clears the count left by an earlier
    // world.
    world.soul_count = apply_list(lists, soul_capacity, place_soul);
    apply_list(lists, 0, place_palm);
}
