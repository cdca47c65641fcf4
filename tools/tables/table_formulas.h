// The contents of the table files A.BIN to D.BIN, computed from their
// formulas, and the checks that a written set of them is sound.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tables {

// The perspective of the ground rows: row r lies at row_distance_cells /
// (horizon_row - r) cells along the view's edge rays, so the rows crowd
// towards a vanishing line just above the top ground row.
constexpr double horizon_row = 65.0;
constexpr double distance_scale_cells = 192.0;  // row 63: 96 cells
constexpr double edge_angle_degrees = 32.0;
// Rows 64..69 are beyond the cast rows; they go on 4 cells a row.
constexpr double beyond_rows_step_cells = 4.0;

struct TableWords {
    std::array<uint16_t, 461> sine{};          // A.BIN
    std::array<uint16_t, 70> row_distance{};   // B.BIN
    std::array<uint16_t, 70> row_depth{};      // C.BIN
    std::array<uint16_t, 722> fine{};          // D.BIN: 361 fine sines, 256 tangents, 105 spare
};

TableWords compute_tables();

// The words most significant byte first, as the files hold them.
std::vector<uint8_t> big_endian_bytes(const uint16_t* words, size_t count);

struct TableFileImage {
    const char* name;
    std::vector<uint8_t> bytes;
};
std::array<TableFileImage, 4> table_file_images(const TableWords& words);

// Writes A.BIN to D.BIN into `dir`; false with a message on failure.
bool write_table_files(const std::filesystem::path& dir, std::string& error);

// Reads A.BIN to D.BIN back from `dir`; false, with the file and the
// system's reason, when one cannot be read.
bool read_table_files(const std::filesystem::path& dir, std::array<TableFileImage, 4>& images,
                      std::string& error);
// Everything wrong with the files' images: sizes, ranges, the tables'
// order and the geometry's requirements.
std::vector<std::string> check_table_images(const std::array<TableFileImage, 4>& images);

}  // namespace tables
