// The title pictures: the name KESTRALUNDE over a dusk sky, and the islands
// of the world at sunset. The bands where the start-up texts are printed
// (lines 40..145 and 176..185) hold only broad, even colour, so that the
// letters stay readable over them.
#include <cmath>
#include <cstdint>
#include <string>

#include "art/artwork.h"

namespace art {

namespace {

constexpr int W = 320, H = 200;

// Colours of each part of the picture in one build.
struct Scheme {
    int sky[6];           // from the top down, see sky_colour
    int star, star_dim;
    int sun, sun_core;
    int sea, sea_light, glint;
    int far_island, near_island, near_island_light;
    int silhouette, eye;
    int sand, sand_dark, grass, grass_light, stone, stone_light;
    int logo_top, logo_mid, logo_bottom, logo_edge, logo_depth, logo_shine;
};

const Scheme ega_scheme = {
    {0, 0, 4, 4, 10, 2},
    15, 14,
    5, 15,
    4, 9, 5,
    12, 7, 6,
    0, 11,
    5, 1, 7, 6, 12, 14,
    5, 2, 3, 0, 1, 15,
};

// CGA palette 0: 1 green, 2 red, 3 brown (yellow at high intensity).
const Scheme cga_scheme = {
    {0, 0, 0, 0, 2, 2},
    3, 1,
    3, 3,
    0, 1, 3,
    0, 1, 1,
    0, 3,
    3, 2, 1, 3, 0, 3,
    3, 3, 2, 0, 2, 3,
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
    // Step i turns sky[i] into sky[i + 1] from line `from` over `lines`.
    const struct { int from, lines; } steps[5] = {{30, 0}, {44, 18}, {100, 0}, {116, 18}, {140, 12}};
    for (int y = 0; y < horizon; ++y) {
        int from = s.sky[0], to = s.sky[0], t = 0;
        for (int i = 0; i < 5; ++i) {
            if (y < steps[i].from) break;
            from = s.sky[i];
            to = s.sky[i + 1];
            t = y >= steps[i].from + steps[i].lines ? 16 : (y - steps[i].from + 1) * 16 / (steps[i].lines + 1);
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

// The setting sun, half under the horizon, with a brighter middle.
void draw_sun(Canvas& c, const Scheme& s) {
    for (int y = horizon - 14; y < horizon; ++y)
        for (int x = sun_x - 16; x <= sun_x + 16; ++x) {
            double dx = x - sun_x, dy = (y - horizon) * 1.2;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < 15.5) c.put(x, y, d < 9 ? s.sun_core : s.sun);
        }
}

// Low islands along the horizon, and the island of the obelisk on the
// left; their height is a sum of waves.
void draw_islands(Canvas& c, const Scheme& s) {
    auto ridge = [](double x, double a, double b) {
        return std::max(0.0, std::sin(x * a + b) * 4.0 + std::sin(x * a * 2.7 + b * 3.0) * 2.0 - 1.5);
    };
    for (int x = 0; x < W; ++x) {
        // far islands
        double h = 0;
        if ((x > 40 && x < 120) || (x > 210 && x < 290)) h = ridge(x, 0.07, x < 160 ? 0.3 : 1.9);
        for (int y = horizon - int(h); y < horizon; ++y) c.put(x, y, s.far_island);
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
    for (int y = 82; y < 86; ++y)
        for (int x = ox - 1; x <= ox + 1; ++x) c.put(x, y, s.eye);
}

// The sea from the horizon down: darker away from the horizon, with a
// path of light under the sun that ends above the calm band.
void draw_sea(Canvas& c, const Scheme& s) {
    for (int y = horizon; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int col = s.sea;
            if (y < 164 && dither(x, y, (164 - y) * 3)) col = s.sea_light;
            c.put(x, y, col);
        }
    for (int y = horizon; y < 175; ++y) {
        int half = 10 + (y - horizon) / 2;
        for (int x = sun_x - half; x <= sun_x + half; ++x) {
            uint32_t h = hash(uint32_t(x * 131 + y * 977));
            bool line = ((y - horizon) % 3) == 0 || (h % 5) == 0;
            if (line && std::abs(x - sun_x) < half - int(h % 4)) c.put(x, y, (h % 3) ? s.glint : s.sun_core);
        }
    }
}

// The shore in front: sand with grass, standing stones and a palm.
void draw_shore(Canvas& c, const Scheme& s) {
    for (int x = 0; x < W; ++x) {
        double top = 191 + 1.5 * std::sin(x * 0.05) + 1.0 * std::sin(x * 0.17 + 1.0);
        for (int y = int(top); y < H; ++y) {
            uint32_t h = hash(uint32_t(x * 31 + y * 7777));
            int col = (y - int(top) < 1) ? s.sand_dark : ((h % 7) == 0 ? s.sand_dark : s.sand);
            c.put(x, y, col);
        }
        // grass tufts on the crest
        uint32_t h = hash(uint32_t(x) * 2654435761u);
        if (h % 3 == 0) {
            int len = 1 + int(h >> 8) % 2;
            for (int k = 0; k < len; ++k) c.put(x, int(top) - k, k == len - 1 ? s.grass_light : s.grass);
        }
    }
    // Standing stones on the shore, well left and right of the middle.
    const int stones[4][2] = {{40, 7}, {58, 5}, {262, 6}, {282, 8}};
    for (auto& st : stones) {
        int base = 195, x0 = st[0], h = st[1];
        for (int y = base - h; y <= base; ++y)
            for (int x = x0 - 3; x <= x0 + 3; ++x) {
                bool round = y == base - h && (x == x0 - 3 || x == x0 + 3);
                if (round) continue;
                bool edge = x == x0 - 3 || x == x0 + 3 || y == base - h;
                c.put(x, y, edge ? s.silhouette : (x < x0 ? s.stone_light : s.stone));
            }
    }
}

// The palm at the right edge, leaning over the water.
void draw_palm(Canvas& c, const Scheme& s) {
    // trunk: a curve from the shore up to the crown
    const int cx = 306, cy = 150;
    for (int i = 0; i <= 40; ++i) {
        double t = i / 40.0;
        double x = 314 - 8 * t * t, y = 192 - 42 * t;
        for (int k = -1; k <= 1; ++k) c.put(int(x) + k, int(y), s.silhouette);
    }
    // fronds: arcs falling from the crown
    const double angles[7] = {-2.9, -2.3, -1.7, -1.1, -0.4, 0.2, 0.8};
    for (double a : angles) {
        for (int i = 0; i < 22; ++i) {
            double r = i;
            double x = cx + std::cos(a) * r;
            double y = cy + std::sin(a) * r * 0.6 + r * r * 0.025;
            c.put(int(x), int(y), s.silhouette);
            c.put(int(x), int(y) + 1, s.silhouette);
            if (i % 3 == 1 && i < 19) c.put(int(x), int(y) + 2, s.silhouette);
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
