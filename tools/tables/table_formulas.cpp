/*
 * Computes four tables of 16-bit words from sine, cosine, tangent and reciprocal formulas, lays
 * them out as big-endian file images, and judges images read back. Writing runs from
 * compute_tables through table_file_images to the files; checking takes what read_table_files
 * loaded into check_table_images. Both paths share the array order A, B, C, D, and the checks go
 * by position, not by name. Sines and tangents are checked against their formulas, but depths
 * against the distances in the neighbouring file. Faults of content gather in a list, while a
 * failed read or write stops the work with an error string.
 */
#include "tools/tables/table_formulas.h"

#include <cmath>
#include <numbers>

#include "tools/common/tool_files.h"

namespace tables {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Goes through int32_t because converting a negative double straight to uint16_t is undefined. A
// negative value then wraps to two's complement: -16384 becomes 0xC000, which the checks read back
// through int16_t.
uint16_t rounded(double v) { return uint16_t(int32_t(std::lround(v))); }

// Row 0 lies at 192 / 65, about 2.95 cells, and row 63 at 192 / 2 = 96. The quotient would divide
// by zero at row 65, so rows past 63 go on in a straight line: row 69 is 96 + 6 * 4 = 120 cells.
double row_distance_cells(int r) {
    if (r <= 63) return distance_scale_cells / (horizon_row - r);
    return distance_scale_cells / (horizon_row - 63) + (r - 63) * beyond_rows_step_cells;
}

}  // namespace

TableWords compute_tables() {
    TableWords t;
    // One entry a degree from 0 to 460, with 16384 for 1.0, so an index up to 100 past a full turn
    // needs no wrapping.
    for (size_t a = 0; a < t.sine.size(); ++a) t.sine[a] = rounded(16384 * std::sin(radians(double(a))));
    for (int r = 0; r < 70; ++r) {
        // Distances are in 256ths of a cell: 120 cells is 30720, which still fits a signed word.
        // This must be set before the depth, which is taken from the rounded word, just as
        // check_rows compares them.
        t.row_distance[r] = rounded(256 * row_distance_cells(r));
        // Every point of a ground row lies at this depth: the row is the
        // chord between its two edge points.
        t.row_depth[r] = rounded(t.row_distance[r] * std::cos(radians(edge_angle_degrees)));
    }
    for (int q = 0; q <= 360; ++q) t.fine[q] = rounded(16384 * std::sin(radians(q / 4.0)));
    // The tangents follow the 361 sines directly, with 512 for 1.0. They end at 255 / 4 = 63.75
    // degrees, about 1038, well short of the pole at 90.
    for (int k = 0; k < 256; ++k) t.fine[361 + k] = rounded(512 * std::tan(radians(k / 4.0)));
    // The 105 words after the tangents are spare and stay 0.
    return t;
}

// Shifting gives the same bytes whatever the host's byte order, which copying the memory would
// not.
std::vector<uint8_t> big_endian_bytes(const uint16_t* words, size_t count) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(uint8_t(words[i] >> 8));
        bytes.push_back(uint8_t(words[i]));
    }
    return bytes;
}

// Each image owns a copy of its bytes, so the words may be a temporary, as they are in
// write_table_files.
std::array<TableFileImage, 4> table_file_images(const TableWords& w) {
    return {{{"A.BIN", big_endian_bytes(w.sine.data(), w.sine.size())},
             {"B.BIN", big_endian_bytes(w.row_distance.data(), w.row_distance.size())},
             {"C.BIN", big_endian_bytes(w.row_depth.data(), w.row_depth.size())},
             {"D.BIN", big_endian_bytes(w.fine.data(), w.fine.size())}}};
}

bool write_table_files(const std::filesystem::path& dir, std::string& error) {
    // The first failure ends the loop and leaves the files before it written.
    for (const TableFileImage& image : table_file_images(compute_tables()))
        if (!tools::write_file(dir / image.name, image.bytes, error)) return false;
    return true;
}

// --- Checks --------------------------------------------------------------

namespace {

// Collects the faults of one file, with its name before each message. It refers to the caller's
// list, which must outlive it, so several checkers can add to one list.
struct Checker {
    std::vector<std::string>& problems;
    const char* file;

    void fail(const std::string& what) { problems.push_back(std::string(file) + ": " + what); }

    // The file's words, or nothing when its size is wrong.
    bool words(const std::vector<uint8_t>& bytes, size_t size, std::vector<uint16_t>& out) {
        // On a wrong size `out` is left as it was. Callers must then stop, because they index
        // fixed entries such as w[270] without a bounds check.
        if (bytes.size() != size) {
            fail("size " + std::to_string(bytes.size()) + ", expected " + std::to_string(size));
            return false;
        }
        out.resize(size / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
        return true;
    }

    // A signed entry within one unit of its formula's value.
    void near(const char* table, size_t i, int16_t value, double exact) {
        // Rounding to nearest is at most 0.5 off, so the limit also admits a truncated table, yet
        // an entry moved by 2 is at least 1.5 off and is caught.
        if (std::abs(value - exact) > 1.0)
            fail(std::string(table) + "[" + std::to_string(i) + "] = " + std::to_string(value) +
                 ", formula gives " + std::to_string(exact));
    }

    // For key entries that must be exact, where near would accept 16383 for 16384.
    void equal(const char* table, size_t i, long value, long expected) {
        if (value != expected)
            fail(std::string(table) + "[" + std::to_string(i) + "] = " + std::to_string(value) +
                 ", expected " + std::to_string(expected));
    }

    // Equal neighbours are a fault too. The words compare as unsigned, so 0xFFFF counts as the
    // largest, not as -1.
    void ascending(const char* table, const uint16_t* w, size_t count) {
        for (size_t i = 1; i < count; ++i)
            if (w[i] <= w[i - 1])
                fail(std::string(table) + " not ascending at entry " + std::to_string(i));
    }
};

void check_sines(std::vector<std::string>& problems, const std::vector<uint8_t>& bytes) {
    Checker c{problems, "A.BIN"};
    std::vector<uint16_t> w;
    if (!c.words(bytes, 922, w)) return;
    for (size_t a = 0; a < w.size(); ++a) c.near("sine_table", a, int16_t(w[a]), 16384 * std::sin(radians(double(a))));
    c.equal("sine_table", 90, int16_t(w[90]), 16384);
    c.equal("sine_table", 270, int16_t(w[270]), -16384);
}

void check_fine(std::vector<std::string>& problems, const std::vector<uint8_t>& bytes) {
    Checker c{problems, "D.BIN"};
    std::vector<uint16_t> w;
    if (!c.words(bytes, 1444, w)) return;
    for (size_t q = 0; q <= 360; ++q) c.near("fine_sine", q, int16_t(w[q]), 16384 * std::sin(radians(q / 4.0)));
    c.equal("fine_sine", 0, int16_t(w[0]), 0);
    c.equal("fine_sine", 360, int16_t(w[360]), 16384);
    // Messages count from the first tangent: tan_table[180] is word 541 of the file.
    const uint16_t* tan = w.data() + 361;
    for (size_t k = 0; k < 256; ++k) {
        c.near("tan_table", k, int16_t(tan[k]), 512 * std::tan(radians(k / 4.0)));
    }
    c.equal("tan_table", 0, tan[0], 0);
    c.equal("tan_table", 180, tan[180], 512);
    c.ascending("tan_table", tan, 256);
}

// Takes both files because the depths are checked against the distances. A wrong size in one does
// not stop the other's own checks.
void check_rows(std::vector<std::string>& problems, const std::vector<uint8_t>& b_bytes,
                const std::vector<uint8_t>& c_bytes) {
    Checker b{problems, "B.BIN"};
    std::vector<uint16_t> distance;
    if (b.words(b_bytes, 140, distance)) {
        b.ascending("row_distance", distance.data(), distance.size());
        if (distance[0] == 0) b.fail("row_distance[0] is 0");
        for (size_t r = 0; r < distance.size(); ++r)
            if (distance[r] >= 32768) b.fail("row_distance[" + std::to_string(r) + "] not below 32768");
        // The quotient of a projection must fit 16 bits for every object
        // the rows cross: keep the farthest row well short of 128 cells.
        if (distance[63] > 112 * 256) b.fail("row_distance[63] beyond 112 cells");
        // Receding to a horizon: each row lies further beyond the one before
        // than that one beyond its predecessor.
        for (size_t r = 1; r < 63; ++r)
            if (distance[r + 1] - distance[r] < distance[r] - distance[r - 1])
                b.fail("row_distance does not recede at entry " + std::to_string(r + 1));
    }
    Checker c{problems, "C.BIN"};
    std::vector<uint16_t> depth;
    if (c.words(c_bytes, 140, depth)) {
        c.ascending("row_depth", depth.data(), depth.size());
        // 0xFFFF marks the rows beyond the file, which no file row may reach.
        if (depth.back() == 0xFFFF) c.fail("row_depth[69] is 0xFFFF");
        // `distance` is still empty when B.BIN had the wrong size, and there is nothing to compare
        // with. Otherwise a distance of 24576 calls for a depth near 20842.
        if (distance.size() == 70)
            for (size_t r = 0; r < 64; ++r)
                c.near("row_depth", r, int16_t(depth[r]), distance[r] * std::cos(radians(edge_angle_degrees)));
    }
}

}  // namespace

std::vector<std::string> check_table_images(const std::array<TableFileImage, 4>& images) {
    std::vector<std::string> problems;
    check_sines(problems, images[0].bytes);
    check_rows(problems, images[1].bytes, images[2].bytes);
    check_fine(problems, images[3].bytes);
    return problems;
}

bool read_table_files(const std::filesystem::path& dir, std::array<TableFileImage, 4>& images,
                      std::string& error) {
    // Sets the names as well, so the caller can pass an array in any state. After a failed read
    // the later images stay empty.
    images = {{{"A.BIN", {}}, {"B.BIN", {}}, {"C.BIN", {}}, {"D.BIN", {}}}};
    for (TableFileImage& image : images)
        if (!tools::read_file(dir / image.name, image.bytes, error)) return false;
    return true;
}

}  // namespace tables
