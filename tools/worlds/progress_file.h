// G.BIN: the twenty 2048-byte land bitmaps of the designed worlds, then the
// progress word best_world (16-bit little-endian) at offset 40960.
// The designed-worlds tool writes it from the worlds' pictures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "world/stored_world.h"

namespace worlds {

constexpr int land_bitmap_count = special_world_count;
constexpr size_t progress_word_offset = size_t(land_bitmap_count) * land_bitmap_bytes;  // 40960
constexpr size_t progress_file_size = progress_word_offset + 2;                          // 40962

using LandBitmap = std::array<uint8_t, land_bitmap_bytes>;

// The file's bytes: `bitmaps` (all twenty) in order, then `best_world`.
std::vector<uint8_t> progress_file_bytes(std::span<const LandBitmap, land_bitmap_count> bitmaps,
                                         uint16_t best_world);
bool write_progress_file(const std::filesystem::path& path,
                         std::span<const LandBitmap, land_bitmap_count> bitmaps,
                         uint16_t best_world, std::string& error);

// What is wrong with a G.BIN image: its size and a best_world outside 1..9999.
std::vector<std::string> check_progress_bytes(std::span<const uint8_t> bytes);

// The best world a player has reached in the G.BIN at `path`, or 1 when
// there is no sound file there: a rebuild of the data keeps the progress.
uint16_t kept_best_world(const std::filesystem::path& path);

}  // namespace worlds
