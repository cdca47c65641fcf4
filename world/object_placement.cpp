#include "world/object_placement.h"

#include "play/play_state.h"
#include "world/random.h"
#include "world/world_map.h"

namespace {

constexpr uint16_t pick_attempt_limit = 1000;

// Cell picks until one is free land; after 999 picks in one step it gives
// up and returns false. `attempts` runs over the whole step.
bool pick_free_land(uint16_t& attempts, uint16_t& cell) {
    for (;;) {
        if (++attempts >= pick_attempt_limit) return false;
        cell = next_random();
        if (is_free_land(world.map[cell])) return true;
    }
}

// Cell picks without limit until one passes `accept`.
template <typename Accept>
uint16_t pick_until(Accept accept) {
    uint16_t cell;
    do {
        cell = next_random();
    } while (!accept(cell));
    return cell;
}

uint16_t capped(uint16_t wanted, int capacity) {
    return wanted < capacity ? wanted : uint16_t(capacity);
}

// The common form of the four table-keeping steps.
template <typename Place>
uint16_t place_on_free_land(uint16_t wanted, int capacity, Place place) {
    wanted = capped(wanted, capacity);
    uint16_t attempts = 0, placed = 0, cell = 0;
    while (placed < wanted && pick_free_land(attempts, cell)) place(placed++, cell);
    return placed;
}

// The start counts as found when it is clean land without an object.
bool is_clean_start(uint8_t v) { return (v & 0x86) == 0x06; }

void set_start(uint16_t cell) {
    play.player_x = cell_centre_x(cell);
    play.player_y = cell_centre_y(cell);
}

uint16_t start_cell() { return uint16_t((play.player_y >> 8) << 8 | play.player_x >> 8); }

uint8_t byte_distance(uint8_t from, uint8_t to) {
    int8_t d = int8_t(uint8_t(from - to));
    return d < 0 ? uint8_t(-d) : uint8_t(d);  // -128 stays 128
}

}  // namespace

int8_t soul_start_distance(uint16_t start, uint16_t cell) {
    uint8_t rows = byte_distance(cell_row(start), cell_row(cell));
    uint8_t columns = byte_distance(cell_column(start), cell_column(cell));
    return int8_t(uint8_t(rows + columns));
}

// A tree bloods its own cell and its four orthogonal neighbours, whatever
// they hold; an object on a neighbour stays.
uint16_t place_trees(uint16_t wanted) {
    return place_on_free_land(wanted, tree_capacity, [](uint16_t index, uint16_t cell) {
        world.map[cell] = uint8_t((world.map[cell] | object_bits(object_tree)) & ~cell_clean_bit);
        for (int k = 0; k < 4; ++k) world.map[uint16_t(cell + neighbour_offsets[k])] &= uint8_t(~cell_clean_bit);
        world.tree_table[index] = {cell, uint8_t(5 + 4 * (index + 1))};
    });
}

uint16_t place_necromancers(uint16_t wanted) {
    return place_on_free_land(wanted, necromancer_capacity, [](uint16_t index, uint16_t cell) {
        world.map[cell] |= object_bits(object_necromancer);
        world.necromancer_table[index] = {cell, 0, 0};
    });
}

uint16_t place_eggs(uint16_t wanted) {
    return place_on_free_land(wanted, egg_capacity, [](uint16_t index, uint16_t cell) {
        world.map[cell] |= object_bits(object_egg);
        world.egg_table[index] = cell;
    });
}

uint16_t place_stones(uint16_t wanted) {
    return place_on_free_land(wanted, stone_capacity, [](uint16_t index, uint16_t cell) {
        world.map[cell] |= object_bits(object_stone);
        world.stone_table[index] = {cell, stone_start_picture()};
    });
}

void place_generated_objects() {
    const WorldRecord& p = world.world_record;

    // Play variables, in the order of their draws.
    world.tree_count = tree_capacity;
    world.soul_count = 6;
    world.egg_count = uint16_t(1 + scaled_draw(6));
    world.necromancer_count = uint16_t(4 + scaled_draw(4));
    world.stone_count = uint16_t(4 + scaled_draw(6));
    play.view_heading = int16_t(uint8_t(next_random()));
    set_start(world.shape_centres[0]);
    play.blood_mode = uint8_t(next_random()) < 220 ? 1 : 0;
    if (play.blood_mode == 0) world.stone_count /= 2;
    play.egg_countdown = 600;
    play.egg_period = uint16_t(6000 / (world.egg_count + 1));
    play.soul_range = 3840;
    play.token_timer = play.token_period = play.blood_mode ? 20 : 10;
    play.pending_timer = play.pending_period = play.blood_mode ? 40 : 20;
    // A generated world starts the same whatever was played before it.
    play.pending_tokens = 10;
    world.random_seed = p.land_seed;
    uint16_t obelisk = world.centre_count >= 2 ? world.shape_centres[1] : 0;

    // Objects.
    world.tree_count = place_trees(world.tree_count);
    world.necromancer_count = place_necromancers(world.necromancer_count);
    world.egg_count = place_eggs(world.egg_count);
    world.stone_count = place_stones(world.stone_count);

    // Energy tokens: picks that miss are lost.
    for (uint16_t i = 0, picks = uint16_t(4 * p.shape_count); i < picks; ++i) {
        uint16_t cell = next_random();
        if (is_clean_land(world.map[cell])) world.map[cell] |= object_bits(object_energy_token);
    }

    // Palm trees: one for every 256 land cells; the ground under them is blooded.
    for (int palms = world.land_cell_count / 256; palms > 0; --palms) {
        uint16_t cell = pick_until([](uint16_t c) { return is_clean_land(world.map[c]); });
        world.map[cell] = uint8_t((world.map[cell] | object_bits(object_palm)) & ~cell_clean_bit);
    }

    if (!is_clean_start(world.map[start_cell()])) {
        set_start(pick_until([](uint16_t c) { return is_clean_start(world.map[c]); }));
    }

    if (!is_free_land(world.map[obelisk])) {
        obelisk = pick_until([](uint16_t c) { return is_free_land(world.map[c]); });
    }
    world.obelisk_cell = obelisk;
    world.map[obelisk] |= object_bits(object_obelisk);

    play.energy = uint16_t(4 * world.stone_count);

    const uint16_t start = start_cell();
    for (int i = 0; i < world.soul_count; ++i) {
        uint16_t cell = pick_until([start](uint16_t c) {
            return is_clean_land(world.map[c]) && soul_start_distance(start, c) >= 6;
        });
        world.map[cell] |= object_bits(object_soul);
        uint16_t x = cell_centre_x(cell), y = cell_centre_y(cell);
        int16_t v = int16_t(play.soul_speed);
        world.soul_table[i] = {x, y, x, y, v, v};
    }
}
