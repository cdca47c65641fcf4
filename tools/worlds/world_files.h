// F.BIN and G.BIN for the tools: the designed worlds' record file and the
// land pictures, written from the sources, read back, and handed to the
// game's own create_world in place of the game's disk reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/worlds/world_source.h"

namespace worlds {

constexpr size_t record_file_size = size_t(stored_world_count) * world_record_bytes;  // 51200

// The images of F.BIN and of G.BIN's twenty bitmaps from the designs
// (world 1 first); best_world goes behind the bitmaps.
std::vector<uint8_t> record_file_bytes(const std::vector<WorldDesign>& designs);
std::vector<uint8_t> progress_file_image(const std::vector<WorldDesign>& designs, uint16_t best_world);

// Writes F.BIN and G.BIN into `folder`, keeping the best world a G.BIN
// already there holds. Refuses (false, with the problems) a set of designs
// of which any breaks the game's limits.
bool write_world_files(const std::vector<WorldDesign>& designs, const std::filesystem::path& folder,
                       std::vector<std::string>& problems);
// The same, with a file that cannot be written apart in `error` (the file
// and the system's reason) and `problems` left to the designs.
bool write_world_files(const std::vector<WorldDesign>& designs, const std::filesystem::path& folder,
                       std::vector<std::string>& problems, std::string& error);

// F.BIN and G.BIN as read from a data folder.
struct WorldFileImages {
    std::vector<uint8_t> records;   // F.BIN
    std::vector<uint8_t> progress;  // G.BIN
};
// False, with the file and the system's reason, when one cannot be read.
bool read_world_files(const std::filesystem::path& folder, WorldFileImages& files, std::string& error);

// What is wrong with the files read back: their sizes, every record's
// limits, best_world, and that every record and bitmap is the one its
// source gives.
std::vector<std::string> check_world_files(const std::vector<WorldDesign>& designs,
                                           const WorldFileImages& files);
// Both, from a data folder: a file that cannot be read is the one problem.
std::vector<std::string> check_world_files(const std::vector<WorldDesign>& designs, const std::filesystem::path& folder);

// From now on create_world builds worlds 1..100 from these images (F.BIN
// whole, G.BIN at least its bitmaps).
void use_world_files(std::vector<uint8_t> record_file, std::vector<uint8_t> progress_file);
// The same, read from a data folder; false, with the file and what is
// wrong ("wd/F.BIN: Is a directory", "... 100 bytes, less than ..."), when
// a file cannot be read or is too short.
bool use_world_files_in(const std::filesystem::path& folder, std::string& error);

// False, with the record's fault, when world n (1..100) has a damaged
// record in the files in use.
bool stored_world_sound(uint16_t n, std::string& error);

// Creates world n on a fresh world and play state with the game's
// create_world. False, with the record's fault, when n is 1..100 and its
// record is damaged (nothing is built then).
bool build_world(uint16_t n, std::string& error);

// After build_world of a designed world: where the world the game built
// differs from its source (the start, the obelisk, each table in order,
// the tokens and palm trees on the map, the play values).
std::vector<std::string> compare_with_design(const WorldDesign& design);

}  // namespace worlds
