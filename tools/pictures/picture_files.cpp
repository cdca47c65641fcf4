#include "tools/pictures/picture_files.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

#include "flow/picture_format.h"
#include "tools/pictures/screen_colours.h"

namespace pictures {

namespace {

// Colour index of a drawing's pixel in a build; transparent becomes
// `clear` (colour 8 in a sprite, the background colour 0 elsewhere).
uint8_t colour_of(const art::Cel& c, int x, int y, Build build, uint8_t clear) {
    const art::Ink& ink = c.ink(x, y);
    if (ink.clear) return clear;
    return build == Build::ega ? uint8_t(ink.ega(x, y)) : cga_index(ink.cga(x, y));
}

void paint(Bytes& px, const art::Cel& c, int x0, int y0, Build build, uint8_t clear) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) px[size_t((y0 + y) * picture_width + x0 + x)] = colour_of(c, x, y, build, clear);
}

// Palette words of the header (three bits per component, 0x0RGB), for
// viewers of the format; the game does not read them.

uint16_t st_colour(uint32_t rgb) {
    auto c = [&](int shift) { return uint16_t(((rgb >> shift) & 0xFF) * 7 / 255); };
    return uint16_t(c(16) << 8 | c(8) << 4 | c(0));
}

struct Problems {
    std::vector<std::string> list;
    void add(const std::string& s) {
        if (list.size() < 60) list.push_back(s);
    }
};

bool in_set_area(int x, int y) { return y < 128 && !(y >= 96 && x >= 288); }

void check_sprite_picture(const Bytes& f, Build build, const char* name, Problems& p) {
    const uint8_t* pic = f.data();
    const std::string n = name;
    if (pic[0] != 0 || pic[1] != 0) p.add(n + ": the header does not say low resolution");
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) {
            uint8_t c = picture_colour(pic, x, y);
            if (build == Build::cga) {
                if (c & 4) p.add(n + ": plane 2 is set at " + std::to_string(x) + "," + std::to_string(y));
                if ((c & 8) && !in_set_area(x, y)) p.add(n + ": transparency outside the sprite sets at " + std::to_string(x) + "," + std::to_string(y));
                if ((c & 8) && (c & 3)) p.add(n + ": a transparent pixel with colour at " + std::to_string(x) + "," + std::to_string(y));
            } else if (c == ega_transparent && !in_set_area(x, y) && y < glyph_y) {
                p.add(n + ": colour 8 outside the sprite sets and glyphs at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    for (int k = 0; k < sprite_set_count; ++k) {
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t c = picture_colour(pic, sprite_set_x(k) + x, sprite_set_y(k) + y);
                opaque += build == Build::cga ? !cga_transparent(c) : c != ega_transparent;
            }
        bool unused = k == 26 || k == 27;
        if (unused && opaque) p.add(n + ": unused set " + std::to_string(k) + " is not transparent");
        if (!unused && opaque == 0) p.add(n + ": set " + std::to_string(k) + " is empty");
        if (!unused && opaque == 1024) p.add(n + ": set " + std::to_string(k) + " has no transparent pixel");
    }
    // Glyphs: the space is blank, every other glyph draws something; in the
    // CGA build the mask is 0 or 3 and the glyph only colours where it covers.
    for (int i = 0; i < glyph_count; ++i) {
        int drawn = 0;
        for (int y = 0; y < glyph_height; ++y)
            for (int x = 8 * i; x < 8 * i + 8; ++x) {
                uint8_t g = picture_colour(pic, x, glyph_y + y);
                if (build == Build::cga) {
                    uint8_t m = cga_value(picture_colour(pic, x, glyph_mask_y + y));
                    if (m != 0 && m != 3) p.add(n + ": glyph " + std::to_string(i) + " has a mask pixel of " + std::to_string(m));
                    if (m == 3 && cga_value(g) != 0) p.add(n + ": glyph " + std::to_string(i) + " colours where its mask shows through");
                    drawn += m == 0;
                } else {
                    drawn += g != 0;
                }
            }
        if (i == 11 && drawn) p.add(n + ": the space glyph is not blank");
        if (i != 11 && !drawn) p.add(n + ": glyph " + std::to_string(i) + " is blank");
    }
}

// Text must stand out from the calm bands of a title: few pixels there
// may be of the text's own colour.
void check_calm(const Bytes& colours, int text_colour, const char* name, Problems& p) {
    const int bands[2][2] = {{40, 89}, {176, 185}};
    for (auto& b : bands) {
        int same = 0, all = 0;
        for (int y = b[0]; y <= b[1]; ++y)
            for (int x = 32; x < 304; ++x, ++all) same += colours[size_t(y * picture_width + x)] == text_colour;
        if (same * 100 > all)
            p.add(std::string(name) + ": lines " + std::to_string(b[0]) + ".." + std::to_string(b[1]) +
                  " are not calm: " + std::to_string(same) + " pixels of the text colour");
    }
}

// --- Standing out from the view -------------------------------------------

// Where the view shows each set: every set but the palm crown (always high
// on its trunk) and the sun stands on the ground, in front of farther
// ground; the crowns of the arboreal trees once their trunks have grown, the
// upper parts of the obelisk, the palm crown and the sun are seen against
// the sky.
bool seen_on_ground(int k) { return k != 37 && k != 38; }
bool seen_in_sky(int k) { return (k >= 4 && k <= 7) || k == 28 || k == 29 || k == 37 || k == 38; }

// The killed screen shows the killer's pictures at full size over the map:
// over its background and the land of its overview.
bool seen_on_map(int k) { return (k >= 4 && k <= 7) || (k >= 10 && k <= 15) || (k >= 20 && k <= 25) || k >= 31; }

enum class Seen { ground, sky, map };
bool seen(Seen where, int k, int size_class) {
    switch (where) {
    case Seen::ground: return seen_on_ground(k);
    case Seen::sky: return seen_in_sky(k);
    case Seen::map: return size_class == 0 && seen_on_map(k) && k != 38;
    }
    return false;
}

struct Background {
    const char* name;
    int colours[2];  // a plain colour twice, or the two colours of a mix
    Seen where;
};
// CGA values, from the ground patterns and the sky fills of the view.
const Background cga_backgrounds[] = {
    {"sea", {1, 1}, Seen::ground},           {"quicksand", {3, 3}, Seen::ground},
    {"land", {0, 2}, Seen::ground},          {"land", {1, 2}, Seen::ground},
    {"blooded land", {2, 2}, Seen::ground},  {"the sky", {3, 1}, Seen::sky},
    {"the dark sky", {1, 0}, Seen::sky},     {"the black sky", {0, 0}, Seen::sky},
    {"the map", {1, 3}, Seen::map},          {"the map's land", {2, 2}, Seen::map}};
const Background ega_backgrounds[] = {
    {"sea", {4, 4}, Seen::ground},           {"quicksand", {5, 5}, Seen::ground},
    {"land", {6, 6}, Seen::ground},          {"land", {7, 7}, Seen::ground},
    {"blooded land", {2, 2}, Seen::ground},  {"blooded land", {3, 3}, Seen::ground},
    {"the sky", {9, 9}, Seen::sky},          {"the dark sky", {12, 12}, Seen::sky},
    {"the black sky", {0, 0}, Seen::sky},    {"the white sky", {15, 15}, Seen::sky},
    {"the map", {4, 4}, Seen::map},          {"the map's land", {7, 7}, Seen::map}};

// Two colours a player tells apart at a glance: in the CGA build any two
// values (each palette's four colours are far apart), in the EGA build
// colours well apart on the screen.
bool distinct(bool cga, int a, int b) {
    if (cga) return a != b;
    long sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        long d = long((ega_screen_rgb()[a] >> shift) & 0xFF) - long((ega_screen_rgb()[b] >> shift) & 0xFF);
        sum += d * d;
    }
    return sum >= 120 * 120;
}

// The colours of set k at size class c as the game draws them (CGA: the
// pre-scaled image; EGA: the sampled pixels), -1 where transparent.
std::vector<int> drawn_pixels(const uint8_t* cga_sheet, const uint8_t* ega_sheet, int k, int c) {
    std::vector<int> out;
    if (cga_sheet) {
        const uint8_t* set = cga_sheet + k * cga_set_size;
        int n = sprite_class_table[c].size;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                out.push_back(cga_set_pixel(set, c, x, y, true) ? -1 : cga_set_pixel(set, c, x, y, false));
        return out;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (class_keeps(ega_sampling_table, c, y) && class_keeps(ega_sampling_table, c, x)) {
                uint8_t v = ega_sheet[k * ega_set_size + y * 32 + x];
                out.push_back(v == ega_transparent ? -1 : v);
            }
    return out;
}

// Every set must show something at every size, and at every size enough
// of its pixels must differ from each ground and sky it is seen against:
// a fifth of them, or at the smallest size at least one.
void check_contrast(const uint8_t* cga_sheet, const uint8_t* ega_sheet, const char* name, Problems& p) {
    const bool cga = cga_sheet != nullptr;
    const Background* bgs = cga ? cga_backgrounds : ega_backgrounds;
    const int nb = cga ? int(std::size(cga_backgrounds)) : int(std::size(ega_backgrounds));
    for (int k = 0; k < sprite_set_count; ++k) {
        if (k == 26 || k == 27) continue;
        for (int c = 0; c < size_class_count; ++c) {
            std::vector<int> px = drawn_pixels(cga_sheet, ega_sheet, k, c);
            int opaque = 0;
            for (int v : px) opaque += v >= 0;
            const std::string where = std::string(name) + ": set " + std::to_string(k) + " at " +
                                      std::to_string(sprite_class_table[c].size) + " pixels";
            if (opaque == 0) {
                p.add(where + " shows nothing");
                continue;
            }
            for (int b = 0; b < nb; ++b) {
                if (!seen(bgs[b].where, k, c)) continue;
                const int* bg = bgs[b].colours;
                int stand = 0;
                for (int v : px) stand += v >= 0 && distinct(cga, v, bg[0]) && distinct(cga, v, bg[1]);
                bool enough = c == size_class_count - 1 ? stand >= 1 : stand * 10 >= opaque * 3;
                if (!enough)
                    p.add(where + " hardly stands out from " + bgs[b].name + " (" + std::to_string(bg[0]) +
                          (bg[0] != bg[1] ? "/" + std::to_string(bg[1]) : "") + "): " + std::to_string(stand) + " of " +
                          std::to_string(opaque) + " pixels");
            }
        }
    }
}

void compare(const Bytes& got, const Bytes& want, const char* name, Problems& p) {
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i]) {
            p.add(std::string(name) + ": differs from the artwork at " + std::to_string(i % picture_width) + "," +
                  std::to_string(i / picture_width));
            return;
        }
}

}  // namespace

Bytes sprite_picture_pixels(const art::Artwork& a, Build build) {
    Bytes px(size_t(picture_width * picture_height), 0);
    for (int k = 0; k < sprite_set_count; ++k) paint(px, a.sets[k], sprite_set_x(k), sprite_set_y(k), build, ega_transparent);
    for (int f = 0; f < 2; ++f) paint(px, a.sky_flash[f], sky_flash_x[f], sky_flash_y, build, 0);
    for (int i = 0; i < 2; ++i) paint(px, a.stone_icons[i], stone_icon_x[i], stone_icon_y, build, 0);
    paint(px, a.map_picture, map_picture_x, map_picture_y, build, 0);
    for (int i = 0; i < glyph_count; ++i) {
        const art::Cel& g = a.glyphs[i];
        paint(px, g, 8 * i, glyph_y, build, 0);
        if (build == Build::cga)
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    px[size_t((glyph_mask_y + y) * picture_width + 8 * i + x)] = g.ink(x, y).clear ? cga_index(3) : 0;
    }
    return px;
}

Bytes picture_file(const Bytes& pixels, Build build) {
    Bytes f(picture_file_size, 0);
    encode_picture(pixels.data(), f.data());
    // Header: resolution word 0 (low), then 16 palette words.
    for (int i = 0; i < 16; ++i) {
        uint32_t rgb = build == Build::ega ? ega_screen_rgb()[i] : cga_screen_rgb(1)[cga_value(uint8_t(i))];
        uint16_t w = st_colour(rgb);
        f[size_t(2 + 2 * i)] = uint8_t(w >> 8);
        f[size_t(3 + 2 * i)] = uint8_t(w);
    }
    return f;
}

Bytes cga_title_file(const Bytes& values) {
    Bytes f(cga_title_file_size, 0);
    const char tag[] = "KESTRALUNDE TITLE";
    std::memcpy(f.data(), tag, sizeof tag - 1);
    encode_cga_title(values.data(), f.data());
    return f;
}

PictureSet make_picture_files(const art::Library& lib) {
    art::Artwork a;
    art::compose_artwork(lib, a);
    PictureSet s;
    s.j = picture_file(sprite_picture_pixels(a, Build::cga), Build::cga);
    s.e = picture_file(sprite_picture_pixels(a, Build::ega), Build::ega);
    Bytes title(size_t(picture_width * picture_height), 0);
    art::draw_title_cga(lib, title.data());
    s.k = cga_title_file(title);
    art::draw_title_ega(lib, title.data());
    s.h = picture_file(title, Build::ega);
    return s;
}

std::vector<std::string> check_picture_files(const PictureSet& s, const art::Artwork* a, const art::Library* lib) {
    Problems p;
    struct { const Bytes& f; size_t size; const char* name; } sizes[] = {
        {s.j, picture_file_size, "J.BIN"}, {s.k, cga_title_file_size, "K.BIN"},
        {s.e, picture_file_size, "E.BIN"}, {s.h, picture_file_size, "H.BIN"}};
    for (auto& z : sizes)
        if (z.f.size() != z.size) p.add(std::string(z.name) + ": " + std::to_string(z.f.size()) + " bytes, not " + std::to_string(z.size));
    if (!p.list.empty()) return p.list;

    check_sprite_picture(s.j, Build::cga, "J.BIN", p);
    check_sprite_picture(s.e, Build::ega, "E.BIN", p);

    Bytes k(size_t(picture_width * picture_height)), h(k.size());
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) k[size_t(y * picture_width + x)] = cga_title_value(s.k.data(), x, y);
    decode_picture(s.h.data(), h.data());
    check_calm(k, cga_text_value, "K.BIN", p);
    check_calm(h, ega_text_colour, "H.BIN", p);
    {
        std::vector<uint8_t> cga(cga_sheet_size), ega(ega_sheet_size);
        convert_cga_sprites(s.j.data(), cga.data());
        convert_ega_sprites(s.e.data(), ega.data());
        check_contrast(cga.data(), nullptr, "J.BIN", p);
        check_contrast(nullptr, ega.data(), "E.BIN", p);
    }

    if (a && lib) {
        Bytes j(k.size()), e(k.size());
        decode_picture(s.j.data(), j.data());
        decode_picture(s.e.data(), e.data());
        compare(j, sprite_picture_pixels(*a, Build::cga), "J.BIN", p);
        compare(e, sprite_picture_pixels(*a, Build::ega), "E.BIN", p);
        Bytes want(k.size());
        art::draw_title_cga(*lib, want.data());
        compare(k, want, "K.BIN", p);
        art::draw_title_ega(*lib, want.data());
        compare(h, want, "H.BIN", p);

        // What the game cuts out must be the drawings, at every size.
        std::vector<uint8_t> cga(cga_sheet_size), ega(ega_sheet_size);
        convert_cga_sprites(s.j.data(), cga.data());
        convert_ega_sprites(s.e.data(), ega.data());
        for (int set = 0; set < sprite_set_count; ++set) {
            const art::Cel& cel = a->sets[set];
            for (int c = 0; c < size_class_count; ++c) {
                int yy = 0;
                for (int y = 0; y < 32; ++y) {
                    if (!class_keeps(size_selection_table, c, y)) continue;
                    int xx = 0;
                    for (int x = 0; x < 32; ++x) {
                        if (!class_keeps(size_selection_table, c, x)) continue;
                        const art::Ink& ink = cel.ink(x, y);
                        uint8_t image = ink.clear ? 0 : uint8_t(ink.cga(x, y)), mask = ink.clear ? 3 : 0;
                        const uint8_t* base = cga.data() + set * cga_set_size;
                        if (cga_set_pixel(base, c, xx, yy, false) != image || cga_set_pixel(base, c, xx, yy, true) != mask)
                            p.add("J.BIN: set " + std::to_string(set) + " class " + std::to_string(c) + " differs at " +
                                  std::to_string(xx) + "," + std::to_string(yy));
                        ++xx;
                    }
                    ++yy;
                }
            }
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const art::Ink& ink = cel.ink(x, y);
                    uint8_t want_c = ink.clear ? ega_transparent : uint8_t(ink.ega(x, y));
                    if (ega[size_t(set * ega_set_size + y * 32 + x)] != want_c)
                        p.add("E.BIN: set " + std::to_string(set) + " differs at " + std::to_string(x) + "," + std::to_string(y));
                }
        }
    }
    return p.list;
}

}  // namespace pictures
