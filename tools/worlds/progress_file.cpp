/*
 * Packs the land bitmaps and the progress word into one byte image, and reads the word back out.
 * The packing and both readers must agree on the layout, with the word's low byte at
 * progress_word_offset. Each reader has the size checked before it indexes the word.
 */
#include "tools/worlds/progress_file.h"

#include <algorithm>

#include "tools/common/tool_files.h"

namespace worlds {

std::vector<uint8_t> progress_file_bytes(std::span<const LandBitmap, land_bitmap_count> bitmaps,
                                         uint16_t best_world) {
    std::vector<uint8_t> bytes;
    bytes.reserve(progress_file_size);
    for (const LandBitmap& bitmap : bitmaps) bytes.insert(bytes.end(), bitmap.begin(), bitmap.end());
    // Low byte first: 300 (0x012C) is stored as 0x2C, then 0x01.
    bytes.push_back(uint8_t(best_world));
    bytes.push_back(uint8_t(best_world >> 8));
    return bytes;
}

bool write_progress_file(const std::filesystem::path& path,
                         std::span<const LandBitmap, land_bitmap_count> bitmaps,
                         uint16_t best_world, std::string& error) {
    return tools::write_file(path, progress_file_bytes(bitmaps, best_world), error);
}

std::vector<std::string> check_progress_bytes(std::span<const uint8_t> bytes) {
    std::vector<std::string> problems;
    if (bytes.size() != progress_file_size) {
        problems.push_back("G.BIN: size " + std::to_string(bytes.size()) + ", expected " +
                           std::to_string(progress_file_size));
        // Returning here keeps the word's two bytes from being read past the end of a short image.
        return problems;
    }
    unsigned best_world = bytes[progress_word_offset] | bytes[progress_word_offset + 1] << 8;
    if (best_world < 1 || best_world > 9999)
        problems.push_back("G.BIN: best_world " + std::to_string(best_world) + " outside 1..9999");
    return problems;
}

uint16_t kept_best_world(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    // An empty problem list also proves the size, so the two index reads below are in range.
    if (!tools::read_file(path, bytes, error) || !check_progress_bytes(bytes).empty()) return 1;
    return uint16_t(bytes[progress_word_offset] | bytes[progress_word_offset + 1] << 8);
}

}  // namespace worlds
