#include "render/view_geometry.h"

#include <algorithm>

ViewState view;

namespace {

// The low 16 bits of a value, as the machine's registers keep them.
int16_t wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// (length x trig) >> 14: the 32-bit product, shifted arithmetically.
int16_t scale_by_trig(int16_t length, int16_t trig) {
    return wrap16((int32_t(length) * trig) >> 14);
}

uint16_t magnitude(int16_t v) { return v < 0 ? uint16_t(-int32_t(v)) : uint16_t(v); }

constexpr int row_depth_from_file = 70;

}  // namespace

// --- The table files -----------------------------------------------------

const char* table_file_name(TableFile file) {
    switch (file) {
    case TableFile::a_bin: return "A.BIN";
    case TableFile::b_bin: return "B.BIN";
    case TableFile::c_bin: return "C.BIN";
    case TableFile::d_bin: return "D.BIN";
    }
    return "";
}

size_t table_file_size(TableFile file) {
    switch (file) {
    case TableFile::a_bin: return sizeof view.sine_table;
    case TableFile::b_bin: return sizeof view.row_distance;
    case TableFile::c_bin: return row_depth_from_file * 2;
    case TableFile::d_bin: return 1444;
    }
    return 0;
}

void words_from_big_endian(std::span<const uint8_t> bytes, std::span<uint16_t> words) {
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
}

namespace {

template <class T, size_t N>
void store_words(std::span<const uint8_t> bytes, T (&table)[N], size_t count = N) {
    uint16_t words[N];
    words_from_big_endian(bytes.first(2 * count), std::span(words, count));
    for (size_t i = 0; i < count; ++i) table[i] = T(words[i]);
}

}  // namespace

bool store_table_file(TableFile file, std::span<const uint8_t> bytes) {
    if (bytes.size() < table_file_size(file)) return false;
    switch (file) {
    case TableFile::a_bin:
        store_words(bytes, view.sine_table);
        break;
    case TableFile::b_bin:
        store_words(bytes, view.row_distance);
        break;
    case TableFile::c_bin:
        // The rows beyond the file lie at the greatest depth there is.
        store_words(bytes, view.row_depth, row_depth_from_file);
        std::fill(std::begin(view.row_depth) + row_depth_from_file, std::end(view.row_depth),
                  uint16_t(0xFFFF));
        break;
    case TableFile::d_bin:
        // fine_sine, then tan_table; the words after it are not used.
        store_words(bytes, view.fine_sine);
        store_words(bytes.subspan(sizeof view.fine_sine), view.tan_table);
        break;
    }
    return true;
}

// --- Trigonometry --------------------------------------------------------

SinCos sin_cos(int16_t a) {
    if (a <= 0) a += 360;
    if (a >= 360) a -= 360;
    int16_t cosine = a < 270 ? view.sine_table[a + 90] : view.sine_table[a - 270];
    return {view.sine_table[a], cosine};
}

int16_t fine_sin(int16_t q) {
    int32_t v = q;
    while (v < 0) v += 1440;
    // Brought into one turn whatever its size, so no angle reads past the table.
    while (v >= 1440) v -= 1440;
    if (v < 360) return view.fine_sine[v];
    if (v < 720) return view.fine_sine[720 - v];
    if (v < 1080) return wrap16(-view.fine_sine[v - 720]);
    return wrap16(-view.fine_sine[1440 - v]);
}

int16_t fine_cos(int16_t q) { return fine_sin(wrap16(q - 1080)); }

int16_t bearing_eighths(int16_t dx, int16_t dy) {
    uint16_t ax = magnitude(dx), ay = magnitude(dy);
    bool steep = !(ay < ax);  // also when equal
    uint16_t m = steep ? ay : ax;
    uint16_t n = steep ? ax : ay;
    if (m == 0) return 0;
    uint16_t ratio = uint16_t(uint32_t(n) * 512 / m);

    // Seven fixed steps find the angle whose tangent the ratio is.
    int k = 128;
    for (int step = 64; step >= 1; step /= 2) k += ratio < view.tan_table[k] ? -step : step;
    if (ratio < view.tan_table[k]) --k;

    int theta = 2 * k;
    if (steep) theta = 720 - theta;
    if (dx >= 0) return int16_t(dy >= 0 ? theta : 2880 - theta);
    return int16_t(dy >= 0 ? 1440 - theta : 1440 + theta);
}

// --- Projection ----------------------------------------------------------

int16_t row_of_depth(uint16_t depth) {
    // Six fixed steps, so a projection costs the same wherever the point is.
    int i = 64;
    for (int step = 32; step >= 1; step /= 2) i += depth < view.row_depth[i] ? -step : step;
    if (depth < view.row_depth[i]) --i;
    return int16_t(i);
}

BearingDepth bearing_and_depth(int16_t dx, int16_t dy, int16_t view_heading) {
    BearingDepth result;
    if (dx == 0 && dy == 0) return result;
    int16_t a = int16_t(bearing_eighths(dx, dy) >> 1);
    result.bearing = a;

    // The distance comes from the offset along the axis the view looks
    // across most, divided by that axis's part of the direction.
    bool across_y = (view_heading >= 45 && view_heading <= 134) ||
                    (view_heading >= 225 && view_heading <= 314);
    int32_t dividend = int32_t(across_y ? dy : dx) * 16384;
    int16_t divisor = across_y ? fine_sin(a) : fine_cos(a);
    if (divisor == 0) return result;
    int32_t r = dividend / divisor;
    if (r < INT16_MIN || r > INT16_MAX) return result;

    result.depth = uint16_t(scale_by_trig(int16_t(r), fine_cos(wrap16(a - 4 * view_heading))));
    result.row = row_of_depth(result.depth);
    result.drawable = true;
    return result;
}

int16_t fold_relative_bearing(int16_t rel) {
    if (rel <= -180) rel += 1440;
    if (rel >= 180) rel -= 1440;
    return rel;
}

ProjectedPoint project_point(uint16_t x, uint16_t y, uint16_t player_x, uint16_t player_y,
                             int16_t view_heading) {
    int16_t dx = wrap16(x - player_x), dy = wrap16(y - player_y);
    BearingDepth bd = bearing_and_depth(dx, dy, view_heading);
    ProjectedPoint p;
    if (!bd.drawable) return p;
    int16_t rel = fold_relative_bearing(wrap16(bd.bearing - 4 * view_heading));
    p.drawable = true;
    p.column = wrap16(rel + view_centre_column());
    p.row = bd.row;
    p.bearing = bd.bearing;
    return p;
}

MapPoint cell_centre(uint16_t address) {
    return {uint16_t((address & 0xFF) * 256 + 128), uint16_t((address >> 8) * 256 + 128)};
}

// --- Edge rays of the ground rows ----------------------------------------

EdgeRays edge_rays(int16_t view_heading) {
    return {sin_cos(wrap16(view_heading - 32)), sin_cos(wrap16(view_heading + 32))};
}

RowRay build_row_ray(int r, uint16_t player_x, uint16_t player_y, const EdgeRays& edges) {
    int16_t d = int16_t(view.row_distance[r]);
    uint16_t lx = uint16_t(player_x + scale_by_trig(d, edges.left.cosine));
    uint16_t ly = uint16_t(player_y + scale_by_trig(d, edges.left.sine));
    uint16_t rx = uint16_t(player_x + scale_by_trig(d, edges.right.cosine));
    uint16_t ry = uint16_t(player_y + scale_by_trig(d, edges.right.sine));
    RowRay ray{lx, ly, wrap16(rx - lx), wrap16(ry - ly)};
    view.row_rays[r] = ray;
    return ray;
}

void build_row_rays(uint16_t player_x, uint16_t player_y, int16_t view_heading) {
    EdgeRays edges = edge_rays(view_heading);
    for (int r = 0; r < ground_rows; ++r) build_row_ray(r, player_x, player_y, edges);
}

MapPoint ground_point(const RowRay& ray, int16_t j) {
    return {uint16_t(ray.left_x + ((int32_t(j) * ray.span_x) >> 8)),
            uint16_t(ray.left_y + ((int32_t(j) * ray.span_y) >> 8))};
}

// --- Start-up tables -----------------------------------------------------

void build_shared_view_tables(uint16_t row_bytes) {
    for (int i = 0; i < 112; ++i) view.row_offset[i] = uint16_t(row_bytes * i);

    // Trunk heights shrink from 0x7000 at the nearest row by (0x7000 - 0x0800) / 64
    // a row; the last entry is the value one row further on.
    for (int i = 0; i < 64; ++i) view.trunk_scale[i] = uint16_t(28672 - 416 * i);
    view.trunk_scale[64] = 1632;

    // A tree's rise over its countdown: still, growing, full, shrinking.
    uint8_t* p = view.rise_ramp;
    for (int i = 0; i < 5; ++i) *p++ = 0;
    for (int v = 4; v <= 252; v += 4) *p++ = uint8_t(v);
    for (int i = 0; i < 30; ++i) *p++ = 255;
    for (int v = 252; v >= 4; v -= 4) *p++ = uint8_t(v);

    // A necromancer's emergence over its phases: rising, standing, sinking.
    p = view.emerge_ramp;
    for (int v = 0; v <= 224; v += 32) *p++ = uint8_t(v);
    for (int i = 0; i < 9; ++i) *p++ = 255;
    for (int v = 248; v >= 24; v -= 32) *p++ = uint8_t(v);
}
