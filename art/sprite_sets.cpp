// How the 39 sprite sets, the font and the small images are made from the
// drawings.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "art/artwork.h"

namespace art {

namespace {

// Moves a drawing down by dy rows; what falls off the bottom is lost.
Cel shift_down(const Cel& c, int dy) {
    Cel out(c.w, c.h, c.palette);
    for (int y = 0; y + dy < c.h; ++y)
        for (int x = 0; x < c.w; ++x) out.set(x, y + dy, c.at(x, y));
    return out;
}

// Paints every non-transparent pixel of top over base.
Cel overlay(Cel base, const Cel& top) {
    for (int y = 0; y < base.h; ++y)
        for (int x = 0; x < base.w; ++x)
            if (top.at(x, y) != '.') base.set(x, y, top.at(x, y));
    return base;
}

// The same pixels in other colours (a palette with the same characters).
Cel recolour(Cel c, const Palette& p) {
    for (char ch : c.px)
        if (ch != '.' && !p.inks.count(ch))
            throw std::runtime_error(std::string("palette ") + p.name + " lacks '" + ch + "'");
    c.palette = &p;
    return c;
}

// A crown bending in the wind: the top moves by lean pixels, the rows
// nearer the trunk less, the rows from fixed_row down not at all.
Cel sway(const Cel& c, int lean, int fixed_row) {
    Cel out(c.w, c.h, c.palette);
    for (int y = 0; y < c.h; ++y) {
        int dx = y >= fixed_row ? 0 : (lean * (fixed_row - y) + fixed_row / 2) / fixed_row;
        for (int x = 0; x < c.w; ++x) out.set(x + dx, y, c.at(x, y));
    }
    return out;
}

// A crown coming up out of the ground: only its top `shown` rows stand
// above the bottom edge, with a rim of torn-up earth along the cut.
Cel rise(const Cel& crown, int shown, const Cel& earth) {
    Cel out = shift_down(crown, crown.h - shown);
    int left = crown.w, right = -1;
    for (int x = 0; x < crown.w; ++x)
        if (out.at(x, crown.h - 1) != '.') {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The earth drawing is centred on the cut, as wide as the crown there.
    for (int y = 0; y < earth.h; ++y)
        for (int x = 0; x < earth.w; ++x) {
            char ch = earth.at(x, y);
            int tx = x - earth.w / 2 + (left + right + 1) / 2;
            if (ch == '.' || right < 0) continue;
            if (tx < left - 2 || tx > right + 2) continue;
            out.set(tx, crown.h - earth.h + y, ch);
        }
    return out;
}

Cel slice(const Cel& c, int x0, int y0, int w, int h) {
    Cel out(w, h, c.palette);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.set(x, y, c.at(x0 + x, y0 + y));
    return out;
}

// A glyph: the body as drawn, a shadow to its right, below it and below
// right where the body is not, and the rest background. The shadow keeps
// the letters apart from a busy or light background when they are
// overlaid on a picture or on the map.
Cel glyph_with_shadow(const Cel& body) {
    Cel out = body;
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x)
            if (body.at(x, y) == '.' &&
                (body.at(x - 1, y - 1) != '.' || body.at(x - 1, y) != '.' || body.at(x, y - 1) != '.'))
                out.set(x, y, 's');
    return out;
}

}  // namespace

void compose_artwork(const Library& lib, Artwork& out) {
    auto pic = [&](const char* name) -> const Cel& { return lib.picture(name); };
    auto pal = [&](const char* name) -> const Palette& { return lib.palette(name); };

    // Arboreal tree: 0..3 the crown rising, 4..7 its sway (centre, right,
    // centre, left, then round again).
    const Cel& crown = pic("tree_crown");
    const int shown[4] = {9, 14, 20, 25};
    for (int i = 0; i < 4; ++i) out.sets[i] = rise(crown, shown[i], pic("tree_earth"));
    const int lean[4] = {0, 2, 0, -2};
    for (int i = 0; i < 4; ++i) out.sets[4 + i] = sway(crown, lean[i], 26);

    // Energy token, and its two flash pictures.
    out.sets[8] = pic("token");
    out.sets[9] = overlay(recolour(pic("token"), pal("token_flash")), pic("token_sparkle"));

    // Necromancer: 10 standing (also the token's rare third picture), 11..15
    // raising the spell.
    const Cel& body = pic("necro_body");
    for (int i = 0; i < 6; ++i) out.sets[10 + i] = overlay(body, pic(("necro_pose" + std::to_string(i)).c_str()));

    // Stone: waiting, then three pictures of its activation.
    out.sets[16] = pic("stone");
    out.sets[17] = recolour(pic("stone"), pal("stone_lit1"));
    out.sets[18] = overlay(recolour(pic("stone"), pal("stone_lit2")), pic("stone_glow1"));
    out.sets[19] = overlay(recolour(pic("stone"), pal("stone_lit3")), pic("stone_glow2"));

    // Blood egg pulsing towards hatching.
    out.sets[20] = pic("egg");
    for (int i = 1; i < 6; ++i)
        out.sets[20 + i] = overlay(recolour(pic("egg"), pal(("egg_pulse" + std::to_string(i)).c_str())),
                                   pic(("egg_crack" + std::to_string(i)).c_str()));

    // 26 and 27 are not used.
    out.sets[26] = Cel(32, 32, nullptr);
    out.sets[27] = Cel(32, 32, nullptr);

    // Obelisk: one drawing of three sets, top first; the bottom part, which
    // stands on the land, keeps its light colour at the smaller sizes.
    const Cel& obelisk = pic("obelisk");
    for (int i = 0; i < 3; ++i) out.sets[28 + i] = slice(obelisk, 0, 32 * i, 32, 32);
    out.sets[30] = recolour(out.sets[30], pal("obelisk_base"));

    // Lost soul: six pictures, played forwards and back.
    for (int i = 0; i < 6; ++i) out.sets[31 + i] = pic(("soul" + std::to_string(i)).c_str());

    out.sets[37] = pic("palm_crown");
    out.sets[38] = pic("sky_body");

    for (int i = 0; i < glyph_count; ++i) out.glyphs[i] = glyph_with_shadow(pic(("glyph" + std::to_string(i)).c_str()));
    out.stone_icons[0] = pic("icon_waiting");
    out.stone_icons[1] = pic("icon_activated");
    out.map_picture = pic("map_picture");
    out.sky_flash[0] = pic("flash0");
    out.sky_flash[1] = pic("flash1");

    for (int k = 0; k < set_count; ++k)
        if (out.sets[k].w != 32 || out.sets[k].h != 32) throw std::runtime_error("set " + std::to_string(k) + " is not 32x32");
}

}  // namespace art
