// Contact sheets of the picture files, drawn the way the game draws them.
//
//   picture_sheet DATA_DIR OUT_DIR
//
// Reads J.BIN, K.BIN, E.BIN and H.BIN as the game loads them, cuts them
// with the game's own conversion and writes
//   sheet_cga.png  every sprite set at all eight sizes over the sky and the
//                  ground, in palette 1 (left) and palette 0 (right), with
//                  the font, the stone icons, the map picture and the flash
//   sheet_ega.png  the same for the EGA build
//   grounds_cga.png, grounds_ega.png, scenes.png  the sets over every ground
//                  and sky, and views of a world drawn with them
//   title.png, title_question.png  the titles (CGA left, EGA right) with the
//                  start-up texts over them
//
// Exit code 0; 1 when a picture file has the wrong size or a sheet cannot
// be written; 2 for bad arguments or a picture file that cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/picture_format.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_files.h"
#include "tools/pictures/png_writer.h"
#include "tools/pictures/screen_colours.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pictures::Image;

const tools::ToolUsage usage{
    "picture_sheet", "picture_sheet DATA_DIR OUT_DIR",
    "  Reads J.BIN, K.BIN, E.BIN and H.BIN of DATA_DIR as the game loads them, cuts them with the\n"
    "  game's own conversion and writes into OUT_DIR: sheet_cga.png, sheet_ega.png (every sprite set\n"
    "  at all eight sizes, the font, the icons, the map picture, the flash), grounds_cga.png,\n"
    "  grounds_ega.png, scenes.png, title.png and title_question.png.\n"
    "\n"
    "Exit code 0; 1 when a picture file has the wrong size (said with its name) or a sheet cannot\n"
    "be written; 2 for bad arguments or a picture file that cannot be read.\n"};

// A picture file that cannot be read: exit code 2.
struct FileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The picture file `name` of `dir`, which must be `size` bytes long.
Bytes read_picture_file(const std::string& dir, const char* name, size_t size) {
    Bytes b;
    std::string error;
    if (!tools::read_file(dir + "/" + name, b, error)) throw FileFault(error);
    if (b.size() != size)
        throw std::runtime_error(dir + "/" + name + ": " + std::to_string(b.size()) + " bytes, expected " +
                                 std::to_string(size));
    return b;
}

const uint32_t* const ega_rgb = pictures::ega_screen_rgb();

// A screen of colour numbers: CGA values 0..3 or EGA colours 0..15.
struct Screen {
    int w, h;
    Bytes px;
    Screen(int width, int height) : w(width), h(height), px(size_t(width * height), 0) {}
    uint8_t get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[size_t(y * w + x)] : 0; }
    void put(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = uint8_t(c);
    }
    Image to_image(const uint32_t* rgb) const {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.put(x, y, rgb[get(x, y)]);
        return img;
    }
};

// The CGA fill words of the ground, set A (odd rows) and set B (even
// rows), and of the sky: four pixels of a byte, leftmost first.
const uint8_t ground_a[8] = {0x00, 0xEE, 0xAA, 0xAA, 0x55, 0xFF, 0x22, 0x66};
const uint8_t ground_b[8] = {0x00, 0xBB, 0xAA, 0xAA, 0x55, 0xFF, 0x88, 0x99};
int byte_pixel(uint8_t b, int x) { return (b >> (6 - 2 * (x & 3))) & 3; }

// The land of the view: checkerboard cells of terrain 6 and 7.
void fill_ground(Screen& s, bool ega, int x0, int y0, int w, int h, int cell) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            int t = (((x - x0) / cell + (y - y0) / (cell / 2)) & 1) ? 7 : 6;
            s.put(x, y, ega ? t : byte_pixel((y & 1) ? ground_a[t] : ground_b[t], x));
        }
}

void fill_terrain(Screen& s, bool ega, int x0, int y0, int w, int h, int t) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) s.put(x, y, ega ? t : byte_pixel((y & 1) ? ground_a[t] : ground_b[t], x));
}

// Sky kinds: 0 normal, 1 darkened, 2 black, 3 (EGA only) the white flash.
void fill_sky(Screen& s, bool ega, int x0, int y0, int w, int h, int kind) {
    const uint8_t even[3] = {0xDD, 0x11, 0x00}, odd[3] = {0x77, 0x44, 0x00};
    const int ega_sky[4] = {9, 12, 0, 15};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            s.put(x, y, ega ? ega_sky[kind] : byte_pixel((y & 1) ? odd[std::min(kind, 2)] : even[std::min(kind, 2)], x));
}

// The background of the map view: CGA even rows 0x77 and odd rows 0xDD
// bytes, EGA colour 4.
void fill_map(Screen& s, bool ega, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) s.put(x, y, ega ? 4 : byte_pixel((y & 1) ? 0xDD : 0x77, x));
}

struct Sheets {
    Bytes cga_sheet = Bytes(cga_sheet_size), ega_sheet = Bytes(ega_sheet_size);
    CgaImages cga_images;
    uint8_t ega_images[4][ega_images_size];
};

// A sprite as the blitters draw it: CGA through its mask from the
// pre-scaled size, EGA sampled from the full size, skipping colour 8.
void draw_sprite(Screen& s, bool ega, const Sheets& sh, int set, int c, int left, int top) {
    int n = sprite_class_table[c].size;
    if (ega) {
        const uint8_t* src = sh.ega_sheet.data() + set * ega_set_size;
        int yy = 0;
        for (int y = 0; y < 32; ++y) {
            if (!class_keeps(ega_sampling_table, c, y)) continue;
            int xx = 0;
            for (int x = 0; x < 32; ++x) {
                if (!class_keeps(ega_sampling_table, c, x)) continue;
                uint8_t v = src[y * 32 + x];
                if (v != ega_transparent) s.put(left + xx, top + yy, v);
                ++xx;
            }
            ++yy;
        }
        return;
    }
    const uint8_t* set_bytes = sh.cga_sheet.data() + set * cga_set_size;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int image = cga_set_pixel(set_bytes, c, x, y, false), mask = cga_set_pixel(set_bytes, c, x, y, true);
            s.put(left + x, top + y, (s.get(left + x, top + y) & mask) | image);
        }
}

// The black strip under a crown, as wide as the game draws it per class.
void draw_trunk(Screen& s, int centre, int ground, int c, int height) {
    const int width[8] = {6, 5, 5, 4, 3, 2, 1, 1}, offset[8] = {3, 2, 2, 2, 1, 1, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width[c]; ++x) s.put(centre - offset[c] + x, ground - y, 0);
}

int glyph_index(char ch) {
    int c = ch == ' ' ? 0x40 : uint8_t(ch);
    return c < 0x3F ? c - 0x30 : c - 0x35;
}

// print_text of both builds, opaque or overlaid, at any pixel position.
void print(Screen& s, bool ega, const Sheets& sh, int x0, int y0, const std::string& text, bool overlay) {
    for (size_t i = 0; i < text.size(); ++i) {
        int g = glyph_index(text[i]);
        if (g < 0 || g >= glyph_count) continue;
        for (int k = 0; k < glyph_height; ++k)
            for (int x = 0; x < 8; ++x) {
                int px = x0 + 8 * int(i) + x, py = y0 + k;
                if (ega) {
                    int at = ega_glyph_offset - ega_images_start + glyph_height * g + k, colour = 0;
                    for (int p = 0; p < 4; ++p) colour |= ((sh.ega_images[p][at] >> (7 - x)) & 1) << p;
                    if (!overlay || colour != 0) s.put(px, py, colour);
                } else {
                    const uint8_t* glyph = sh.cga_images.glyph_store + glyph_store_zero + g * glyph_bytes + 2 * k;
                    int image = byte_pixel(glyph[x / 4], x), mask = byte_pixel(glyph[glyph_mask_distance + x / 4], x);
                    s.put(px, py, overlay ? ((s.get(px, py) & mask) | image) : image);
                }
            }
    }
}

// A small image outside the sets: w x h pixels, drawn as it is copied.
void draw_image(Screen& s, bool ega, const Sheets& sh, int what, int x0, int y0) {
    // what: 0, 1 stone icons; 2 map picture; 3, 4 sky flash
    int w = what < 2 ? 8 : 16, h = what < 2 ? 10 : what == 2 ? 16 : 64;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v;
            if (ega) {
                int base = what < 2 ? ega_stone_icon_offset[what] : what == 2 ? ega_map_picture_offset : ega_sky_flash_offset[what - 3];
                int at = base - ega_images_start + y * (w / 8) + x / 8;
                v = 0;
                for (int p = 0; p < 4; ++p) v |= ((sh.ega_images[p][at] >> (7 - x % 8)) & 1) << p;
            } else {
                const uint8_t* b = what < 2 ? sh.cga_images.glyph_store + what * glyph_bytes + 2 * y
                                   : what == 2 ? sh.cga_images.map_picture + 4 * y
                                               : sh.cga_images.sky_flash + (what - 3) * 256 + 4 * y;
                v = byte_pixel(b[x / 4], x);
                // The CGA flash shows only where the screen is black.
                if (what >= 3 && s.get(x0 + x, y0 + y) != 0) v = s.get(x0 + x, y0 + y);
            }
            s.put(x0 + x, y0 + y, v);
        }
}

const int cell_w = 380, cell_h = 40, strip_w = 172, strip_h = 36;

// All sets at all sizes, three columns of thirteen, then the small images.
Screen sprite_sheet(bool ega, const Sheets& sh) {
    Screen s(3 * cell_w + 8, 13 * cell_h + 230);
    for (int k = 0; k < sprite_set_count; ++k) {
        int cx = 4 + (k / 13) * cell_w, cy = 4 + (k % 13) * cell_h;
        print(s, ega, sh, cx, cy + 12, (k < 10 ? " " : "") + std::to_string(k), false);
        for (int strip = 0; strip < 2; ++strip) {
            int sx = cx + 22 + strip * (strip_w + 6);
            if (strip == 0) fill_sky(s, ega, sx, cy, strip_w, strip_h, 0);
            else fill_ground(s, ega, sx, cy, strip_w, strip_h, 16);
            int x = sx + 4;
            for (int c = 0; c < size_class_count; ++c) {
                int n = sprite_class_table[c].size;
                int base = cy + strip_h - 2;
                bool crown = k <= 7 || k == 37;
                if (crown && strip == 1) draw_trunk(s, x + n / 2, base, c, 4);
                draw_sprite(s, ega, sh, k, c, x, base - n);
                x += n + 3;
            }
        }
    }
    // Below: the font, opaque and over the sky and the ground; the stone
    // icons in a status row; the map picture; the sky body on every sky;
    // the two flash pictures over a black sky.
    int y = 13 * cell_h + 12;
    const char* lines[2] = {"0123456789?: ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\", "MOUSE OR KEYBOARD[ M\\K   YOU WERE KILLED BY"};
    for (int i = 0; i < 2; ++i) {
        print(s, ega, sh, 8, y + 14 * i, lines[i], false);
        fill_sky(s, ega, 380, y + 14 * i - 3, 340, 15, 0);
        print(s, ega, sh, 384, y + 14 * i, lines[i], true);
        fill_ground(s, ega, 740, y + 14 * i - 3, 340, 15, 16);
        print(s, ega, sh, 744, y + 14 * i, lines[i], true);
    }
    y += 40;
    // status row: five stones, two of them activated
    for (int i = 0; i < 5; ++i) draw_image(s, ega, sh, i < 2 ? 1 : 0, 8 + 8 * i, y);
    print(s, ega, sh, 60, y, "STONE ICONS", false);
    // the map picture on the map's background
    fill_map(s, ega, 8, y + 20, 40, 40);
    draw_image(s, ega, sh, 2, 20, y + 32);
    print(s, ega, sh, 60, y + 36, "MAP", false);
    // the sky body and the flash
    for (int kind = 0; kind < (ega ? 4 : 3); ++kind) {
        fill_sky(s, ega, 200 + 44 * kind, y, 40, 80, kind);
        draw_sprite(s, ega, sh, 38, 0, 204 + 44 * kind, y + 4);
    }
    for (int f = 0; f < 2; ++f) {
        fill_sky(s, ega, 400 + 40 * f, y, 32, 80, 2);
        fill_ground(s, ega, 400 + 40 * f, y + 72, 32, 8, 8);
        draw_image(s, ega, sh, 3 + f, 408 + 40 * f, y + 8);
    }
    // the obelisk as the killed screen stacks it over the map, and a crown on its trunk
    fill_map(s, ega, 500, y - 20, 60, 140);
    for (int i = 0; i < 3; ++i) draw_sprite(s, ega, sh, 30 - i, 0, 514, y - 4 + 96 - 32 * (i + 1));
    fill_terrain(s, ega, 580, y - 20, 60, 140, 4);
    draw_trunk(s, 610, y + 110, 0, 60);
    draw_sprite(s, ega, sh, 4, 0, 594, y + 110 - 60 - 32 + 4);
    fill_ground(s, ega, 660, y - 20, 60, 140, 16);
    draw_trunk(s, 690, y + 110, 0, 80);
    draw_sprite(s, ega, sh, 37, 0, 674, y + 110 - 80 - 32 + 4);
    // the killers as the killed screen animates them over the map, a strip
    // of the overview's land under each
    const int killers[5] = {13, 6, 23, 33, 37};
    for (int i = 0; i < 5; ++i) {
        int x0 = 740 + 48 * i;
        fill_map(s, ega, x0, y, 40, 48);
        for (int yy = y + 36; yy < y + 48; ++yy)
            for (int xx = x0; xx < x0 + 40; ++xx) s.put(xx, yy, ega ? 7 : 2);
        if (killers[i] == 6 || killers[i] == 37) draw_trunk(s, x0 + 19, y + 47, 0, 12);
        draw_sprite(s, ega, sh, killers[i], 0, x0 + 4, y + 4);
    }
    print(s, ega, sh, 740, y + 56, "KILLED SCREEN", false);
    return s;
}

// The ground kinds of the view, in the order the grounds sheet shows them:
// terrain codes, then the skies (sky kind + 16).
const int cga_backgrounds[] = {4, 5, 6, 7, 2, 1, 0, 16, 17, 18};
const int ega_backgrounds[] = {4, 5, 6, 7, 2, 3, 1, 0, 16, 17, 18, 19};
const char* background_name(int b) {
    static const char* const names[] = {"BLOODED SEA", "BLOODED QUICKSAND", "BLOODED LAND", "BLOODED LAND",
                                        "SEA", "QUICKSAND", "LAND", "LAND"};
    static const char* const skies[] = {"SKY", "DARK SKY", "BLACK SKY", "WHITE SKY"};
    return b < 16 ? names[b] : skies[b - 16];
}

// Every set at every size over every ground and sky the view shows it on;
// tree crowns on a short trunk over the ground.
Screen grounds_sheet(bool ega, const Sheets& sh) {
    const int* bgs = ega ? ega_backgrounds : cga_backgrounds;
    const int n = ega ? 12 : 10, cw = 162, ch = 36;
    Screen s(26 + n * (cw + 4), 14 + sprite_set_count * (ch + 2));
    for (int b = 0; b < n; ++b) {
        std::string name = background_name(bgs[b]);
        print(s, ega, sh, 26 + b * (cw + 4) + (cw - 8 * int(name.size())) / 2, 2, name, false);
    }
    for (int k = 0; k < sprite_set_count; ++k) {
        int cy = 14 + k * (ch + 2);
        print(s, ega, sh, 2, cy + 12, (k < 10 ? " " : "") + std::to_string(k), false);
        for (int b = 0; b < n; ++b) {
            int cx = 26 + b * (cw + 4);
            if (bgs[b] >= 16) fill_sky(s, ega, cx, cy, cw, ch, bgs[b] - 16);
            else fill_terrain(s, ega, cx, cy, cw, ch, bgs[b]);
            int x = cx + 3;
            for (int c = 0; c < size_class_count; ++c) {
                int size = sprite_class_table[c].size, base = cy + ch - 2;
                if ((k <= 7 || k == 37) && bgs[b] < 16) draw_trunk(s, x + size / 2, base, c, 4);
                draw_sprite(s, ega, sh, k, c, x, base - size);
                x += size + 2;
            }
        }
    }
    return s;
}

// --- A view of the world, drawn with the game's sizes and trunks ----------

// Ground row r (0 nearest .. 63 at the horizon) lies `row_distance` cells
// away along the view's edge rays, 32 degrees either side of the heading.
struct Rows {
    double distance[64];
    double depth(int r) const { return distance[r] * 0.848; }      // cos 32
    double half_width(int r) const { return distance[r] * 0.530; }  // sin 32
};

Rows read_rows(const std::string& dir) {
    Rows rows{};
    // Without a readable B.BIN, rows that recede much as the game's do.
    Bytes b;
    std::string error;
    if (!tools::read_file(dir + "/B.BIN", b, error)) b.clear();
    for (int r = 0; r < 64; ++r)
        rows.distance[r] = b.size() >= 128 ? ((b[size_t(2 * r)] << 8) | b[size_t(2 * r + 1)]) / 256.0
                                           : 2.9 * std::pow(17.0, r / 63.0);
    return rows;
}

int size_class_of_row(int row) {
    const int first[8] = {0, 11, 20, 30, 38, 46, 54, 60};
    int c = 0;
    while (c < 7 && row >= first[c + 1]) ++c;
    return c;
}

// What stands in the scene: a set, its place (cells across from the
// view's axis, cells deep) and how it is drawn.
enum class Stand { plain, tree, palm, obelisk };
struct Thing {
    int set;
    double across, deep;
    Stand stand;
};

// The ground of the scene's little world: an island with a bay of sea on
// the left, quicksand along the shore, and blood where the trees stand.
int scene_terrain(int cx, int cy, const std::vector<Thing>& things) {
    int parity = (cx + cy) & 1;
    double shore = -5.0 + 2.5 * std::sin(cy * 0.45) - cy * 0.15;
    bool blood = false;
    for (const Thing& t : things)
        if ((t.stand == Stand::tree || t.stand == Stand::palm) && std::abs(cx - std::floor(t.across)) <= 1 &&
            std::abs(cy - std::floor(t.deep)) <= 1)
            blood = true;
    if (cx < shore - 1) return blood ? 0 : 4;
    if (cx < shore) return blood ? 1 : 5;
    if (cx > 9 + cy / 3 && cy > 12) return 4;
    return (blood ? 2 : 6) + parity;
}

Screen scene(bool ega, const Sheets& sh, const Rows& rows, const std::vector<Thing>& things, int sky) {
    const int W = 256, H = 143;
    Screen s(W, H);
    fill_sky(s, ega, 0, 0, W, H - 64, sky);
    for (int r = 0; r < 64; ++r) {
        int y = H - 1 - r;
        for (int x = 0; x < W; ++x) {
            double across = rows.half_width(r) * ((x + 0.5) / 128.0 - 1.0);
            int t = scene_terrain(int(std::floor(across)), int(std::floor(rows.depth(r))), things);
            s.put(x, y, ega ? t : byte_pixel((r & 1) ? ground_a[t] : ground_b[t], x));
        }
    }
    // Far to near, standing on the row whose depth they lie at.
    std::vector<Thing> order = things;
    std::sort(order.begin(), order.end(), [](const Thing& a, const Thing& b) { return a.deep > b.deep; });
    for (const Thing& t : order) {
        int row = 0;
        while (row < 63 && rows.depth(row + 1) <= t.deep) ++row;
        if (row == 0) continue;
        int c = size_class_of_row(row), h = sprite_class_table[c].size;
        int column = int(std::lround(128 + 128 * t.across / (t.deep * 0.625)));  // tan 32
        int ground = H - 1 - row, lift = 0;
        int scale = (28672 - 416 * row) >> 8;
        if (t.stand == Stand::tree || t.stand == Stand::palm) {
            int trunk = t.stand == Stand::tree ? std::max(4, t.set >= 4 ? (255 * scale) >> 8 : 4) : (scale * 3) / 4;
            draw_trunk(s, column, ground, c, trunk);
            lift = trunk - 4;
        }
        int pieces = t.stand == Stand::obelisk ? 3 : 1;
        for (int i = 0; i < pieces; ++i) draw_sprite(s, ega, sh, t.set - i, c, column - h / 2, ground - lift - h * (i + 1));
    }
    return s;
}

// Two scenes: what stands tall against the sky, and what keeps to the ground.
std::vector<Thing> tall_things() {
    return {{4, -1.2, 2.9, Stand::tree},  {37, 1.6, 4.0, Stand::palm},  {6, -2.0, 5.5, Stand::tree},
            {30, 0.4, 7.5, Stand::obelisk}, {5, 3.4, 9.0, Stand::tree},  {37, -3.0, 11.0, Stand::palm},
            {7, 2.0, 14.0, Stand::tree},  {4, -6.5, 17.0, Stand::tree}, {37, 5.0, 21.0, Stand::palm},
            {5, -1.0, 27.0, Stand::tree}, {6, 3.0, 34.0, Stand::tree},  {37, -8.0, 38.0, Stand::palm}};
}
std::vector<Thing> ground_things() {
    return {{13, -1.3, 2.6, Stand::plain}, {8, 1.2, 3.0, Stand::plain},   {16, 0.2, 3.4, Stand::plain},
            {20, -2.4, 4.2, Stand::plain}, {31, 2.3, 4.6, Stand::plain},  {10, -0.8, 5.6, Stand::plain},
            {19, 1.5, 6.2, Stand::plain},  {2, -3.2, 6.8, Stand::tree},   {23, 3.5, 7.5, Stand::plain},
            {9, -0.5, 8.5, Stand::plain},  {34, 1.0, 10.0, Stand::plain}, {16, -4.0, 11.0, Stand::plain},
            {8, 3.0, 12.0, Stand::plain},  {20, 0.0, 13.5, Stand::plain}, {13, -2.5, 15.0, Stand::plain},
            {31, 5.0, 17.5, Stand::plain}, {16, 1.0, 20.0, Stand::plain}, {8, -4.0, 23.0, Stand::plain},
            {20, 4.0, 26.0, Stand::plain}, {10, -1.0, 30.0, Stand::plain}, {31, 2.0, 35.0, Stand::plain},
            {16, -6.0, 40.0, Stand::plain}};
}

// The scenes in a grid: one column per sky, one line per scene.
Image scene_sheet(bool ega, const Sheets& sh, const Rows& rows, const uint32_t* rgb) {
    const int skies = ega ? 4 : 3;
    Image out(skies * 264, 2 * 151, 0x303030);
    const std::vector<Thing> lists[2] = {tall_things(), ground_things()};
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < skies; ++k) {
            Image img = scene(ega, sh, rows, lists[l], k).to_image(rgb);
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x) out.put(4 + k * 264 + x, 4 + l * 151 + y, img.get(x, y));
        }
    return out;
}

Image stacked(const Image& a, const Image& b) {
    Image out(std::max(a.w, b.w), a.h + b.h + 8, 0x303030);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) out.put(x, y, a.get(x, y));
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) out.put(x, a.h + 8 + y, b.get(x, y));
    return out;
}

Image side_by_side(const Image& a, const Image& b) {
    Image out(a.w + b.w + 8, std::max(a.h, b.h), 0x303030);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) out.put(x, y, a.get(x, y));
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) out.put(a.w + 8 + x, y, b.get(x, y));
    return out;
}

// The title as start-up shows it: first with the title and credit lines,
// then with the input question and the no-driver message.
Screen title_screen(bool ega, const Sheets& sh, const Bytes& file, bool question) {
    Screen s(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) s.put(x, y, ega ? picture_colour(file.data(), x, y) : cga_title_value(file.data(), x, y));
    auto at = [&](int col, int row, const std::string& t) { print(s, ega, sh, 8 * col, 8 * row, t, true); };
    if (!question) {
        at(14, 5, "KESTRALUNDE");
        at(11, 8, "A GAME OF ISLANDS");
        at(13, 10, "AND STONES");
        at(4, 22, "PRESS ANY KEY TO BEGIN YOUR QUEST");
    } else {
        at(10, 10, "MOUSE OR KEYBOARD[ M\\K");
        at(10, 14, "MOUSE DRIVER NOT FOUND");
        at(10, 16, "KEYBOARD CONTROL SUBSTITUTED");
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = tools::take_help(argc, argv, usage)) return *code;
    if (argc != 3) return tools::bad_usage(usage);
    try {
        std::string dir = argv[1], out = argv[2];
        Bytes j = read_picture_file(dir, "J.BIN", picture_file_size);
        Bytes k = read_picture_file(dir, "K.BIN", cga_title_file_size);
        Bytes e = read_picture_file(dir, "E.BIN", picture_file_size);
        Bytes h = read_picture_file(dir, "H.BIN", picture_file_size);
        Sheets sh;
        convert_cga_sprites(j.data(), sh.cga_sheet.data());
        cut_cga_images(j.data(), sh.cga_images);
        convert_ega_sprites(e.data(), sh.ega_sheet.data());
        cut_ega_images(e.data(), sh.ega_images);

        Screen cga = sprite_sheet(false, sh);
        pictures::write_png(out + "/sheet_cga.png", side_by_side(cga.to_image(pictures::cga_screen_rgb(1)), cga.to_image(pictures::cga_screen_rgb(0))), 1);
        pictures::write_png(out + "/sheet_ega.png", sprite_sheet(true, sh).to_image(ega_rgb), 1);
        Screen cga_grounds = grounds_sheet(false, sh);
        pictures::write_png(out + "/grounds_cga.png",
                            side_by_side(cga_grounds.to_image(pictures::cga_screen_rgb(1)), cga_grounds.to_image(pictures::cga_screen_rgb(0))), 1);
        pictures::write_png(out + "/grounds_ega.png", grounds_sheet(true, sh).to_image(ega_rgb), 1);
        Rows rows = read_rows(dir);
        pictures::write_png(out + "/scenes.png",
                            stacked(stacked(scene_sheet(false, sh, rows, pictures::cga_screen_rgb(1)), scene_sheet(false, sh, rows, pictures::cga_screen_rgb(0))),
                                    scene_sheet(true, sh, rows, ega_rgb)),
                            2);
        for (int q = 0; q < 2; ++q) {
            Image a = title_screen(false, sh, k, q).to_image(pictures::cga_screen_rgb(0));
            Image b = title_screen(true, sh, h, q).to_image(ega_rgb);
            pictures::write_png(out + (q ? "/title_question.png" : "/title.png"), side_by_side(a, b), 2);
        }
        return 0;
    } catch (const FileFault& ex) {
        std::fprintf(stderr, "picture_sheet: %s\n", ex.what());
        return 2;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "picture_sheet: %s\n", ex.what());
        return 1;
    }
}
