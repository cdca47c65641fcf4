/*
 * Turns the global `world` and `play` state into text without changing it, so the world must be
 * created, and any ticks run, before a call. Names and values live in separate arrays paired by
 * index; fields() joins them, and both world_lines() and table_line() print from that list.
 * object_lines() works from the map instead, and looks up stones and necromancers in their tables
 * for the extra words.
 */
#include "world_report.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "play/play_state.h"
#include "world/object_placement.h"
#include "world/world_map.h"
#include "world_ticks.h"

// A name's position must match its value in world_field_values(). A name too few would leave a
// null pointer at the end, which std::string must not be given.
const std::array<const char*, world_field_count> world_field_names = {
    "world",          "shape_count",   "size_limit_b",      "size_limit_a", "walk_limit",
    "wander_limit",   "disc_limit",    "merge_percent",     "land_seed",    "land_cell_count",
    "centre_count",   "tree_count",    "necromancer_count", "egg_count",    "stone_count",
    "soul_count",     "energy_tokens", "palm_trees",        "player_cell",  "obelisk_cell",
    "view_heading",   "blood_mode",    "egg_period",        "token_period", "pending_period",
    "energy",         "random_seed",   "map_crc32",
};

const std::array<const char*, tick_field_count> tick_field_names = {
    "world_ticks", "eggs_hatched", "pending_tokens", "token_random", "blood_cells",
};

uint32_t map_crc32() {
    // Fetches zlib's starting value, which the next call carries on from.
    uLong crc = crc32(0L, Z_NULL, 0);
    return uint32_t(crc32(crc, world.map, map_cells));
}

int count_objects(uint8_t code) {
    int n = 0;
    // Masking with 0xF0 drops the low four bits, so an object counts whatever they hold; the
    // comparison adds 0 or 1.
    for (uint8_t v : world.map) n += (v & 0xF0) == object_bits(code);
    return n;
}

namespace {

std::string number(long v) { return std::to_string(v); }

// number() takes a long, so the bytes print as digits and not as characters: row 12, column 34
// gives "12 34".
std::string row_column(uint8_t row, uint8_t column) {
    return number(row) + " " + number(column);
}

}  // namespace

std::array<std::string, world_field_count> world_field_values() {
    const WorldRecord& p = world.world_record;
    // Eight hex digits and the closing NUL; %08x keeps leading zeros, so 0x1a2b becomes
    // "00001a2b".
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", unsigned(map_crc32()));
    // The order follows world_field_names; a missing entry would still compile and leave the last
    // string empty. The player's cell is the high byte of each coordinate: player_y 0x0C80 is row
    // 12.
    return {
        number(world.world_number),
        number(p.shape_count),
        number(p.size_limit_b),
        number(p.size_limit_a),
        number(p.walk_limit),
        number(p.wander_limit),
        number(p.disc_limit),
        number(p.merge_percent),
        number(p.land_seed),
        number(world.land_cell_count),
        number(world.centre_count),
        number(world.tree_count),
        number(world.necromancer_count),
        number(world.egg_count),
        number(world.stone_count),
        number(world.soul_count),
        number(count_objects(object_energy_token)),
        number(count_objects(object_palm)),
        row_column(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8)),
        row_column(cell_row(world.obelisk_cell), cell_column(world.obelisk_cell)),
        number(play.view_heading),
        number(play.blood_mode),
        number(play.egg_period),
        number(play.token_period),
        number(play.pending_period),
        number(play.energy),
        number(world.random_seed),
        crc,
    };
}

std::array<std::string, tick_field_count> tick_field_values(uint32_t world_ticks) {
    char token_random[9];
    std::snprintf(token_random, sizeof token_random, "%08x", unsigned(play.token_random));
    // The tick count comes from the caller; the other values are read from the state as it now
    // stands.
    return {
        number(long(world_ticks)),
        number(play.eggs_hatched),
        number(play.pending_tokens),
        token_random,
        number(count_blood_cells()),
    };
}

namespace {

struct Field {
    const char* name;
    std::string value;
};

std::vector<Field> fields(std::optional<uint32_t> world_ticks) {
    std::vector<Field> out;
    auto values = world_field_values();
    for (int i = 0; i < world_field_count; ++i) out.push_back({world_field_names[i], values[i]});
    // Tests whether a count was given, not its value, so a run of 0 ticks still gets the tick
    // fields.
    if (world_ticks) {
        auto ticks = tick_field_values(*world_ticks);
        for (int i = 0; i < tick_field_count; ++i) out.push_back({tick_field_names[i], ticks[i]});
    }
    return out;
}

}  // namespace

std::string world_lines(std::optional<uint32_t> world_ticks) {
    std::string out;
    for (const Field& f : fields(world_ticks)) out += std::string(f.name) + ": " + f.value + '\n';
    return out;
}

namespace {

// The stone_table entry of a stone's cell, if it has one.
const StoneEntry* stone_at(uint16_t cell) {
    // The second bound keeps the search inside the table even if the count exceeds its capacity.
    for (int i = 0; i < world.stone_count && i < stone_capacity; ++i)
        if (world.stone_table[i].cell == cell) return &world.stone_table[i];
    return nullptr;
}

const NecromancerEntry* necromancer_at(uint16_t cell) {
    for (int i = 0; i < world.necromancer_count && i < necromancer_capacity; ++i)
        if (world.necromancer_table[i].cell == cell) return &world.necromancer_table[i];
    return nullptr;
}

// What the line of an object says after its place.
std::string object_details(uint8_t code, uint16_t cell) {
    // A stone without a table entry is reported as activated, just like one whose picture is no
    // longer the starting one.
    if (code == object_stone) {
        const StoneEntry* s = stone_at(cell);
        return s && s->stone_picture == stone_start_picture() ? " waiting" : " activated";
    }
    if (code == object_necromancer) {
        static const char* const facing[4] = {" facing west", " facing north", " facing east",
                                              " facing south"};
        // The remainder keeps the index within the four names, so 5 reads as north. Without a
        // table entry the line gets no facing at all.
        if (const NecromancerEntry* n = necromancer_at(cell)) return facing[n->direction % 4];
    }
    return "";
}

}  // namespace

std::string object_lines() {
    // The order of this list is the order of the kinds in the output.
    static const struct {
        uint8_t code;
        const char* name;
    } kinds[] = {
        {object_obelisk, "obelisk"},
        {object_stone, "stone"},
        {object_egg, "egg"},
        {object_tree, "tree"},
        {object_necromancer, "necromancer"},
        {object_soul, "soul"},
        {object_energy_token, "token"},
        {object_palm, "palm"},
    };
    // Joins the two high bytes into a cell number, row above column: player_y 0x0C80 and player_x
    // 0x2240 give 0x0C22, row 12, column 34.
    const uint16_t start = uint16_t((play.player_y & 0xFF00) | play.player_x >> 8);
    std::string out = "start: " + row_column(cell_row(start), cell_column(start)) + " heading " +
                      number(play.view_heading) + "\n";
    // Scans the whole map once per kind, which groups the lines by kind. The cell counter is an
    // int because a 16-bit one would wrap before reaching 65536 and never end the loop.
    for (const auto& kind : kinds)
        for (int cell = 0; cell < map_cells; ++cell)
            if ((world.map[cell] & 0xF0) == object_bits(kind.code))
                out += std::string(kind.name) + ": " +
                       row_column(cell_row(uint16_t(cell)), cell_column(uint16_t(cell))) +
                       object_details(kind.code, uint16_t(cell)) + "\n";
    return out;
}

// Pass true exactly when table_line() gets a tick count, or the columns won't line up.
std::string table_header(bool with_ticks) {
    std::string out;
    for (int i = 0; i < world_field_count; ++i) out += (i ? "\t" : "") + std::string(world_field_names[i]);
    if (with_ticks)
        for (const char* name : tick_field_names) out += "\t" + std::string(name);
    return out + '\n';
}

std::string table_line(std::optional<uint32_t> world_ticks) {
    std::string out;
    // An empty `out` marks the first column. This holds because the first value, the world number,
    // is never an empty string.
    for (const Field& f : fields(world_ticks)) out += (out.empty() ? "" : "\t") + f.value;
    return out + '\n';
}
