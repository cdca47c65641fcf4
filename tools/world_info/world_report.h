// The facts world_info reports about the world just created.
#pragma once

#include <array>
#include <cstdint>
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

// "name: value" lines, one per field.
std::string world_lines();
// The header line and one world's line of the table, tab-separated.
std::string table_header();
std::string table_line();
