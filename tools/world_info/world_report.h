// The facts world_info reports about the world just created.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

constexpr int world_field_count = 28;

// Field names, in output order.
extern const std::array<const char*, world_field_count> world_field_names;

// The values of the world now in `world` and `play`, formatted, in the
// same order as the names.
std::array<std::string, world_field_count> world_field_values();

// CRC-32 of the 65536 map bytes, cell 0 first.
uint32_t map_crc32();

// Cells on the map holding the object with this code.
int count_objects(uint8_t code);

// After a run of world ticks (world_info --ticks), these follow the
// world's fields; the fields counted on the map and random_seed then
// describe the world after the ticks.
constexpr int tick_field_count = 5;
extern const std::array<const char*, tick_field_count> tick_field_names;
std::array<std::string, tick_field_count> tick_field_values(uint32_t world_ticks);

// "name: value" lines, one per field; with the tick fields after a run of
// `world_ticks`.
std::string world_lines(std::optional<uint32_t> world_ticks = {});

// Where everything stands, one line each, "name: row column" and what more
// there is to say: the player's start and heading, then every object on
// the map by kind, named as the world sources name them: the obelisk,
// stones (waiting or activated), eggs, arboreal trees, necromancers (and
// the way each faces), lost souls, energy tokens, palm trees; each kind in
// map order, row by row.
std::string object_lines();
// The header line and one world's line of the table, tab-separated.
std::string table_header(bool with_ticks = false);
std::string table_line(std::optional<uint32_t> world_ticks = {});
