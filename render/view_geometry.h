// View geometry: the trigonometric and distance tables, the tables built
// once at start-up, the per-frame edge rays of the ground rows, and the
// projection of a map point to a view column and a ground row.
//
// Angles: whole degrees for view_heading (0..359), quarter-degrees (a turn
// is 1440) and eighth-degrees (a turn is 2880) for the finer routines.
// Angle 0 points to +x (growing column), 90 to +y (growing row).
// Sines and cosines are signed 16-bit with 1.0 = 16384; the product of an
// 8.8 length and one of them is the 32-bit product shifted right by 14.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// One ground row's edge ray of the last frame: where the row meets the left
// edge of the view, and how far its right end lies from there.
struct RowRay {
    uint16_t left_x = 0;  // 8.8 map position
    uint16_t left_y = 0;
    int16_t span_x = 0;   // right-edge x - left-edge x
    int16_t span_y = 0;
};

constexpr int ground_rows = 64;

struct ViewState {
    // From the table files (A.BIN to D.BIN), in the machine's byte order.
    int16_t sine_table[461] = {};     // entry a = 16384 sin(a degrees); 0..359 used
    uint16_t row_distance[70] = {};   // 8.8 cells along the edge rays; 0..63 used
    uint16_t row_depth[128] = {};     // 8.8 depth along the view axis, ascending
    int16_t fine_sine[361] = {};      // entry q = 16384 sin(q/4 degrees)
    uint16_t tan_table[256] = {};     // entry k = 512 tan(k/4 degrees), ascending

    // Rebuilt every frame while the ground is cast; read to find the cell
    // under the pointer.
    RowRay row_rays[ground_rows] = {};

    // Built once at start-up (build_rendering_tables).
    // Where ground row i (0..64) is drawn: an offset into view_buffer in the
    // CGA build, a screen offset within the drawn page in the EGA build.
    uint16_t buffer_row_address[65] = {};
    uint16_t row_offset[112] = {};  // i rows of the drawing surface, in bytes
    uint16_t trunk_scale[65] = {};
    uint8_t rise_ramp[161] = {};
    uint8_t emerge_ramp[25] = {};
};

extern ViewState view;

// --- The table files -----------------------------------------------------

enum class TableFile { a_bin, b_bin, c_bin, d_bin };
constexpr TableFile table_files[] = {TableFile::a_bin, TableFile::b_bin, TableFile::c_bin,
                                     TableFile::d_bin};

const char* table_file_name(TableFile file);  // "A.BIN" ...
size_t table_file_size(TableFile file);       // the bytes the game reads of it

// The words of a table file are stored most significant byte first: word i
// of `bytes` becomes words[i]. Reads words.size() words.
void words_from_big_endian(std::span<const uint8_t> bytes, std::span<uint16_t> words);

// Stores the bytes just read from one table file into its tables, in the
// machine's byte order. Returns false, and changes nothing, when fewer bytes
// than the file's size are given; bytes beyond it are not looked at.
bool store_table_file(TableFile file, std::span<const uint8_t> bytes);

// --- Trigonometry --------------------------------------------------------

struct SinCos {
    int16_t sine = 0;
    int16_t cosine = 0;
};

// a: whole degrees, -359..719.
SinCos sin_cos(int16_t a);
// q: quarter-degrees, any value.
int16_t fine_sin(int16_t q);
int16_t fine_cos(int16_t q);

// The bearing of an offset, in eighth-degrees 0..2880 (0 toward +x, 720
// toward +y). An offset of (0, 0) has none and gives 0.
int16_t bearing_eighths(int16_t dx, int16_t dy);

// --- Projection ----------------------------------------------------------

// The largest ground row index i (0..127) with row_depth[i] <= depth,
// 0 when depth is below row_depth[1]; comparisons unsigned.
int16_t row_of_depth(uint16_t depth);

struct BearingDepth {
    bool drawable = false;  // false: the point meets a zero divisor, or lies
                            // too far for a 16-bit distance; skip it
    int16_t row = 0;        // ground row index 0..127; above 64 is beyond the cast rows
    uint16_t depth = 0;     // 8.8 along the view axis; negative (behind) reads as large
    int16_t bearing = 0;    // quarter-degrees 0..1440
};

// dx, dy: the offset of a map point from the viewer (8.8, signed).
BearingDepth bearing_and_depth(int16_t dx, int16_t dy, int16_t view_heading);

// Folds a relative bearing (quarter-degrees) into -180..179 where it can:
// at or below -180 add a turn, then at or above 180 take one off.
int16_t fold_relative_bearing(int16_t rel);

struct ProjectedPoint {
    bool drawable = false;  // as in BearingDepth
    int16_t column = 0;     // view column of the build (see view_centre_column)
    int16_t row = 0;        // ground row index 0..127
    int16_t bearing = 0;    // quarter-degrees 0..1440
};

// A map point (8.8) seen from the player's position along view_heading.
ProjectedPoint project_point(uint16_t x, uint16_t y, uint16_t player_x, uint16_t player_y,
                             int16_t view_heading);

struct MapPoint {
    uint16_t x = 0;
    uint16_t y = 0;
};

// The centre of a cell: ((address mod 256) * 256 + 128, (address div 256) * 256 + 128).
MapPoint cell_centre(uint16_t address);

// --- Edge rays of the ground rows ----------------------------------------

// The directions of the view's two edges, taken once per frame.
struct EdgeRays {
    SinCos left;   // view_heading - 32
    SinCos right;  // view_heading + 32
};
EdgeRays edge_rays(int16_t view_heading);

// Builds row_rays[r] (r = 0..63) from row_distance[r] and returns it.
RowRay build_row_ray(int r, uint16_t player_x, uint16_t player_y, const EdgeRays& edges);
// All 64 rows at once.
void build_row_rays(uint16_t player_x, uint16_t player_y, int16_t view_heading);

// The map point under ground column j (0..255) of a row:
// (left x + (j * span x) >> 8, left y + (j * span y) >> 8), 16-bit sums.
MapPoint ground_point(const RowRay& ray, int16_t j);

// --- Start-up tables -----------------------------------------------------

// Builds the tables of both builds that are alike: row_offset with the
// drawing surface's row length in bytes, trunk_scale, rise_ramp, emerge_ramp.
void build_shared_view_tables(uint16_t row_bytes);

// Each build's drawing folder defines these two.
// Builds every rendering table of the build, once at start-up.
void build_rendering_tables();
// The view column that project_point gives for a point straight ahead:
// a view_buffer column in the CGA build, a screen column in the EGA build.
int16_t view_centre_column();
