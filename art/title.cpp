// The title pictures: the name KESTRALUNDE over a dusk sky, and the islands
// of the world at sunset. The bands where the start-up texts are printed
// (lines 40..89 and 176..185) hold only broad, even colour, so that the
// letters stay readable over them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "art/artwork.h"

namespace art {

namespace {

constexpr int W = 320, H = 200;

// Colours of each part of the picture in one build.
struct Scheme {
    int sky[6];           // from the top down
    int sky_steps[5][2];  // where sky[i] turns into sky[i + 1], and over how many lines
    int star, star_dim;
    int sun, sun_core;
    int sea, sea_light, glint;
    int far_island, near_island, near_island_light;
    int silhouette, eye, rim;
    int sand, sand_dark, grass, grass_light, stone, stone_light;
    int logo_top, logo_mid, logo_bottom, logo_edge, logo_depth, logo_shine;
    int sun_bars;  // the sky colour of the bars across the sun's lower half, or -1 for none
    int cloud;     // the colour of the streaks of cloud, or -1 for none
    int palm_rim;  // the sunset's light down the palm's trunk, or -1 for none
};

const Scheme ega_scheme = {
    {0, 0, 4, 4, 10, 2},
    {{30, 0}, {44, 18}, {100, 0}, {116, 18}, {140, 12}},
    15, 14,
    5, 15,
    4, 9, 5,
    12, 7, 6,
    0, 11, 10,
    5, 1, 7, 6, 12, 14,
    5, 2, 3, 0, 1, 15,
    -1, -1,
    -1,
};

// CGA palette 0: 1 green, 2 red, 3 yellow. Four colours cannot shade a
// dusk, so the sky is in plain bands: night behind the name and the texts
// (red with a black shadow, printed down to line 89), a red sunset below
// them, turning yellow near the horizon; the sea is black with the sun's
// shimmer. The islands, the obelisk and the palm stand black against the
// red; the obelisk's lit edge shows its top against the night, and the
// sunset lights the palm's trunk where it stands against the black sea.
const Scheme cga_scheme = {
    {0, 0, 2, 2, 2, 3},
    {{30, 0}, {91, 8}, {100, 0}, {146, 0}, {151, 6}},
    3, 1,
    3, 3,
    0, 2, 3,
    0, 0, 0,
    0, 3, 3,
    3, 2, 1, 3, 2, 3,
    3, 3, 2, 0, 2, 3,
    2, 0,
    3,
};

// 4x4 ordered dither: true where a pixel takes the second colour of a mix
// of strength t (0..16).
bool dither(int x, int y, int t) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return bayer[y & 3][x & 3] < t;
}

struct Canvas {
    uint8_t* px;
    void put(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < W && y < H) px[y * W + x] = uint8_t(c);
    }
    int get(int x, int y) const { return px[y * W + x]; }
};

// A small repeatable hash for stars and textures.
uint32_t hash(uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352d;
    a ^= a >> 15;
    a *= 0x846ca68b;
    a ^= a >> 16;
    return a;
}

constexpr int horizon = 158;
constexpr int sun_x = 168;

// The sky from the top to the horizon: black night above, deep blue, then
// the sunset colours low down; each change is a short dithered step.
void draw_sky(Canvas& c, const Scheme& s) {
    for (int y = 0; y < horizon; ++y) {
        int from = s.sky[0], to = s.sky[0], t = 0;
        for (int i = 0; i < 5; ++i) {
            if (y < s.sky_steps[i][0]) break;
            from = s.sky[i];
            to = s.sky[i + 1];
            const int from_line = s.sky_steps[i][0], lines = s.sky_steps[i][1];
            t = y >= from_line + lines ? 16 : (y - from_line + 1) * 16 / (lines + 1);
        }
        for (int x = 0; x < W; ++x) c.put(x, y, dither(x, y, t) ? to : from);
    }
    // Stars: thick above the logo's band, sparse and dim where the texts
    // are printed, none near the horizon.
    for (int i = 0; i < 260; ++i) {
        uint32_t h = hash(uint32_t(i) * 7919u + 17u);
        int x = int(h % W), y = int((h >> 9) % 110);
        bool text_band = y >= 40;
        if (text_band && (h >> 20) % 4 != 0) continue;
        if (c.get(x, y) != s.sky[0]) continue;
        c.put(x, y, ((h >> 24) & 3) == 0 && !text_band ? s.star : s.star_dim);
    }
}

// Long low clouds across the sunset, dark against it, with flat bottoms
// and thinning edges; only in the lines between the rows of text (90..111
// and 138..145), so that no letter meets one.
void draw_clouds(Canvas& c, const Scheme& s) {
    if (s.cloud < 0) return;
    const double clouds[][4] = {  // centre x, centre line, half width, half height
        {76, 95, 54, 3.2},  {196, 99, 64, 3.4}, {292, 94, 36, 2.4}, {30, 105, 36, 2.6},
        {142, 107, 46, 2.8}, {262, 106, 52, 3.0}, {110, 142, 64, 2.6}, {268, 141, 40, 2.2}};
    for (auto& cl : clouds)
        for (int y = int(cl[1] - cl[3]); y <= int(cl[1] + cl[3]); ++y)
            for (int x = int(cl[0] - cl[2]); x <= int(cl[0] + cl[2]); ++x) {
                double dx = (x - cl[0]) / cl[2], dy = (y - cl[1]) / (y > cl[1] ? cl[3] * 0.6 : cl[3]);
                // a wavy top: the cloud is lumpier along its upper edge
                dy *= 1.0 + 0.25 * std::sin(x * 0.35 + cl[0]);
                double e = dx * dx + dy * dy;
                if (e >= 1.0) continue;
                int strength = e < 0.5 ? 16 : int((1.0 - e) / 0.5 * 16);
                if (dither(x, y, strength)) c.put(x, y, s.cloud);
            }
}

// The setting sun, half under the horizon, with a brighter middle.
void draw_sun(Canvas& c, const Scheme& s) {
    for (int y = horizon - 14; y < horizon; ++y)
        for (int x = sun_x - 16; x <= sun_x + 16; ++x) {
            double dx = x - sun_x, dy = (y - horizon) * 1.2;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 15.5) continue;
            int up = horizon - y;
            bool bar = s.sun_bars >= 0 && up < 10 && (up % 3 == 1 || (up < 4 && up % 3 == 2));
            c.put(x, y, bar ? s.sun_bars : d < 9 ? s.sun_core : s.sun);
        }
}

// Low islands along the horizon, and the island of the obelisk on the
// left; their height is a sum of waves.
void draw_islands(Canvas& c, const Scheme& s) {
    // Two far islands: a long one with a few trees on its back, and a low one.
    for (int x = 0; x < W; ++x) {
        double h = 0;
        if (x > 196 && x < 296) h = 9.0 * std::sin((x - 196) / 100.0 * 3.14159) + 2.0 * std::sin(x * 0.21);
        if (x > 86 && x < 136) h = 5.0 * std::sin((x - 86) / 50.0 * 3.14159);
        for (int y = horizon - int(h); y < horizon; ++y) c.put(x, y, s.far_island);
    }
    // Small palms on the long island.
    const int palms[4] = {222, 231, 258, 270};
    for (int tx : palms) {
        int base = horizon - 8 + (tx > 250 ? 1 : 0);
        for (int y = base - 5; y < base + 2; ++y) c.put(tx + (y < base - 3 ? 1 : 0), y, s.far_island);
        const int frond[8][2] = {{-3, -3}, {-2, -4}, {-1, -5}, {0, -5}, {1, -6}, {2, -5}, {3, -5}, {4, -4}};
        for (auto& f : frond) c.put(tx + f[0], base + f[1] - 1, s.far_island);
        c.put(tx - 3, base - 3, s.far_island);
        c.put(tx + 4, base - 4, s.far_island);
    }
    // The obelisk's hill at the left edge, rising out of the sea.
    for (int x = 0; x < 70; ++x) {
        double top = horizon - 20.0 * std::exp(-std::pow((x - 14) / 26.0, 2.0)) + 2;
        for (int y = int(top); y < horizon + 4; ++y) c.put(x, y, s.silhouette);
    }
    // The obelisk itself, standing on the hill, black against the sky,
    // with its eye lit.
    const int ox = 16;
    for (int y = 72; y < horizon - 14; ++y) {
        int half = 3 + (y - 72) / 24;
        for (int x = ox - half; x <= ox + half; ++x) c.put(x, y, s.silhouette);
    }
    for (int y = 64; y < 72; ++y)
        for (int x = ox - (y - 64) / 2 - 1; x <= ox + (y - 64) / 2 + 1; ++x) c.put(x, y, s.silhouette);
    // the sunset catches its right edge
    for (int y = 66; y < horizon - 14; ++y) {
        int half = y < 72 ? (y - 64) / 2 + 1 : 3 + (y - 72) / 24;
        if (y % 9 != 0) c.put(ox + half, y, s.rim);
    }
    for (int y = 82; y < 86; ++y)
        for (int x = ox - 1; x <= ox + 1; ++x) c.put(x, y, s.eye);
}

// The sea from the horizon down: lighter near the horizon, with a path of
// light under the sun, dashes that grow shorter and fewer towards the
// shore and end above the calm band.
void draw_sea(Canvas& c, const Scheme& s) {
    for (int y = horizon; y < H; ++y)
        for (int x = 0; x < W; ++x) c.put(x, y, (y < 165 && dither(x, y, (165 - y) * 2)) ? s.sea_light : s.sea);
    for (int y = horizon; y < 174; ++y) {
        int depth = y - horizon;
        int half = 15 - depth / 3;
        for (int x = sun_x - half; x <= sun_x + half;) {
            uint32_t h = hash(uint32_t(x * 131 + y * 977));
            int len = 2 + int(h % 6) - depth / 6;
            if ((h >> 8) % 3 != 0 && len > 0) {
                bool bright = std::abs(x - sun_x) < half / 2 && depth < 8;
                for (int k = 0; k < len && x + k <= sun_x + half; ++k) c.put(x + k, y, bright ? s.sun_core : s.glint);
            }
            x += std::max(len, 1) + 1 + int((h >> 12) % 3);
        }
        if (depth % 2 == 1) ++y;  // every other line stays dark
    }
}

// The shore in front: a sandbank with grass along its crest, and standing
// stones on it, well left and right of the middle.
void draw_shore(Canvas& c, const Scheme& s) {
    for (int x = 0; x < W; ++x) {
        double top = 191 + 1.5 * std::sin(x * 0.05) + 1.0 * std::sin(x * 0.17 + 1.0);
        for (int y = int(top); y < H; ++y) {
            int d = y - int(top);
            int col = d == 0 ? s.grass : (d < 3 ? s.sand : (dither(x, y, (d - 2) * 3) ? s.sand_dark : s.sand));
            c.put(x, y, col);
        }
        uint32_t h = hash(uint32_t(x) * 2654435761u);
        if (h % 4 == 0) c.put(x, int(top) - 1, (h >> 8) % 2 ? s.grass_light : s.grass);
    }
    const int stones[4][2] = {{40, 7}, {56, 5}, {262, 6}, {280, 8}};
    for (auto& st : stones) {
        int base = 195, x0 = st[0], h = st[1];
        for (int y = base - h; y <= base; ++y)
            for (int x = x0 - 3; x <= x0 + 3; ++x) {
                int dx = std::abs(x - x0), dy = y - (base - h);
                if (dy == 0 && dx > 1) continue;
                if (dy == 1 && dx > 2) continue;
                bool edge = dx == 3 || (dy == 0) || (dy == 1 && dx == 2) || y == base;
                c.put(x, y, edge ? s.silhouette : (x > x0 ? s.stone_light : s.stone));
            }
    }
}

// The palm at the right edge, leaning over the water: a curved trunk with
// rings, and fronds that arch out and droop.
void draw_palm(Canvas& c, const Scheme& s) {
    double cx = 0, cy = 0;
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        double x = 314 - 12 * t * t, y = 196 - 50 * t;
        int w = t < 0.5 ? 2 : 1;
        for (int k = -w; k <= w; ++k) c.put(int(x) + k, int(y), s.silhouette);
        // its side towards the sun, broken by the rings
        if (s.palm_rim >= 0 && i % 5 != 0) c.put(int(x) - w, int(y), s.palm_rim);
        cx = x;
        cy = y;
    }
    const double angles[8] = {-3.0, -2.55, -2.05, -1.35, -0.75, -0.25, 2.7, 0.4};
    const double lengths[8] = {24, 20, 14, 12, 18, 22, 14, 12};
    for (int f = 0; f < 8; ++f) {
        double a = angles[f];
        for (int i = 0; i < int(lengths[f] * 2); ++i) {
            double r = i / 2.0;
            double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r * 0.8 + r * r * 0.03;
            c.put(int(x), int(y), s.silhouette);
            // leaflets hanging from the rib
            if (i % 2 == 0 && r > 2) {
                int n = std::max(1, int(4 * (1 - r / lengths[f])) + 1);
                for (int k = 1; k <= n; ++k) {
                    c.put(int(x - k * 0.4), int(y) + k, s.silhouette);
                    c.put(int(x + k * 0.4), int(y) + k, s.silhouette);
                }
            }
        }
    }
}

// The name in big letters, each from a 12x14 map drawn at 2x2 pixels, with
// a shading from top to bottom, a black edge and a deep side.
void draw_logo(Canvas& c, const Scheme& s, const Library& lib) {
    const std::string name = "KESTRALUNDE";
    const int letter_w = 24, gap = 2, top = 5;
    const int total = int(name.size()) * letter_w + (int(name.size()) - 1) * gap;
    int x0 = (W - total) / 2 - 2;
    // 1 = letter face, 2 = depth, 3 = edge
    static uint8_t mask[40][W];
    for (auto& row : mask)
        for (auto& v : row) v = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const Cel& l = lib.picture(std::string("logo_") + name[i]);
        int lx = x0 + int(i) * (letter_w + gap);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < letter_w; ++x)
                if (l.at(x / 2, y / 2) != '.') mask[top + y][lx + x] = 1;
    }
    // depth: the face pushed down and right by three pixels
    for (int d = 1; d <= 3; ++d)
        for (int y = 39; y >= 0; --y)
            for (int x = W - 1; x >= 0; --x)
                if (mask[y][x] == 1 && y + d < 40 && x + d < W && mask[y + d][x + d] == 0) mask[y + d][x + d] = 2;
    // edge round both
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < W; ++x) {
            if (mask[y][x]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < 40 && xx >= 0 && xx < W && (mask[yy][xx] == 1 || mask[yy][xx] == 2)) mask[y][x] = 3;
                }
        }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < W; ++x) {
            int v = mask[y][x];
            if (v == 3) c.put(x, y, s.logo_edge);
            if (v == 2) c.put(x, y, s.logo_depth);
            if (v == 1) {
                int ly = y - top;
                int col = ly < 9 ? s.logo_top : ly < 12 ? (dither(x, y, (ly - 8) * 5) ? s.logo_mid : s.logo_top)
                          : ly < 18 ? s.logo_mid : ly < 21 ? (dither(x, y, (ly - 17) * 5) ? s.logo_bottom : s.logo_mid)
                                    : s.logo_bottom;
                // a shine along the top edge of each stroke
                if (y > 0 && mask[y - 1][x] != 1 && ly < 14) col = s.logo_shine;
                c.put(x, y, col);
            }
        }
}

void draw_title(const Library& lib, const Scheme& s, uint8_t* px) {
    Canvas c{px};
    draw_sky(c, s);
    draw_clouds(c, s);
    draw_sun(c, s);
    draw_sea(c, s);
    draw_islands(c, s);
    draw_shore(c, s);
    draw_palm(c, s);
    draw_logo(c, s, lib);
}

}  // namespace

void draw_title_ega(const Library& lib, uint8_t* pixels) { draw_title(lib, ega_scheme, pixels); }
void draw_title_cga(const Library& lib, uint8_t* values) { draw_title(lib, cga_scheme, values); }

}  // namespace art
