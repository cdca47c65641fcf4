// The game's icon, drawn by code: the obelisk on its island against the
// sunset of the title, on a tile with rounded corners. Its shapes are drawn
// into the icon's larger sizes and written as its SVG; the small sizes are
// drawn by hand from it (icon.txt).
#include <algorithm>
#include <cmath>

#include "art/artwork.h"

namespace art {

namespace {

using pictures::Outline;
using pictures::Shape;

// Colours: the EGA build's.
constexpr int black = 0, light_red = 2, blue = 4, yellow = 5, light_green = 6, green = 7, light_blue = 9,
              magenta = 10, light_magenta = 11, dark_grey = 12, light_cyan = 13, light_grey = 14, white = 15;
constexpr int sand = yellow;  // the quicksand of the island's rim, as in play

constexpr double tile_from = 8, tile_to = 248, tile_radius = 36;
constexpr double horizon = 170;
constexpr double sun_x = 170, sun_r = 50;
constexpr double waterline = 206;
constexpr double obelisk_x = 80;

Shape shape(int colour, Outline o) { return Shape{{std::move(o)}, colour}; }

// The obelisk from its tip down: the pyramidion, the shaft widening to the
// foot, two steps of plinth. `grow` widens every part by as much (its
// black edge).
Outline obelisk_outline(double grow) {
    const double x = obelisk_x;
    // clang-format off: one corner a line, from the tip round to the right
    return {{x, 20 - grow * 1.6},
            {x + 12 + grow, 44},
            {x + 12 + grow, 46},
            {x + 16 + grow, 136},
            {x + 21 + grow, 136},
            {x + 21 + grow, 146},
            {x + 26 + grow, 146},
            {x + 26 + grow, 158 + grow},
            {x - 26 - grow, 158 + grow},
            {x - 26 - grow, 146},
            {x - 21 - grow, 146},
            {x - 21 - grow, 136},
            {x - 16 - grow, 136},
            {x - 12 - grow, 46},
            {x - 12 - grow, 44}};
    // clang-format on
}

// The hill of the obelisk's island: its crest from the left edge to where
// it meets the water, as a sum of a broad and a steep swell, `drop` units
// lower (and no higher than `top`), down to the waterline.
Outline island_outline(double drop, double top) {
    Outline o;
    for (int x = -4; x <= 172; x += 4) {
        const double d = (x - 76) / 60.0;
        const double crest = waterline - 70 * std::exp(-d * d * d * d) - 12 * std::exp(-d * d) + drop;
        o.push_back({double(x), std::clamp(crest, top, waterline)});
    }
    o.push_back({172, waterline + 1});
    o.push_back({-4, waterline + 1});
    return o;
}

}  // namespace

pictures::Drawing icon_drawing() {
    pictures::Drawing d;
    d.size = 256;
    d.clip = pictures::rounded_rectangle(tile_from, tile_from, tile_to, tile_to, tile_radius);
    auto& s = d.clipped;

    // The sky in bands, night above and the sunset low down; each band
    // goes down to the horizon, so that no seam shows between two.
    s.push_back(shape(black, pictures::rectangle(0, 0, 256, horizon)));
    const double stars[][3] = {{30, 34, 3},  {58, 20, 2},  {126, 30, 3}, {168, 18, 2}, {204, 40, 3},
                               {226, 22, 2}, {150, 56, 2}, {190, 66, 2}, {112, 62, 2}, {30, 64, 2}};
    for (const auto& st : stars)
        s.push_back(shape(st[2] > 2 ? white : light_grey,
                          pictures::rectangle(st[0] - st[2], st[1] - st[2], st[0] + st[2], st[1] + st[2])));
    s.push_back(shape(blue, pictures::rectangle(0, 78, 256, horizon)));
    s.push_back(shape(magenta, pictures::rectangle(0, 114, 256, horizon)));
    s.push_back(shape(light_red, pictures::rectangle(0, 142, 256, horizon)));

    // The sun, half set, its lower half cut by bars of the sky.
    const double sun_top = horizon - sun_r;
    const double bands[][2] = {{sun_top, 140}, {144, 152}, {156, 162}, {165, 169}};
    for (const auto& b : bands)
        s.push_back(shape(yellow, pictures::circle_band(sun_x, horizon, sun_r, b[0], b[1])));
    s.push_back(
        shape(white, pictures::circle_band(sun_x, horizon, sun_r * 0.55, horizon - sun_r * 0.55, 140)));

    // The sea, lighter at the horizon, and the sun's path across it.
    s.push_back(shape(blue, pictures::rectangle(0, horizon, 256, 256)));
    s.push_back(shape(light_blue, pictures::rectangle(0, horizon, 256, horizon + 4)));
    const double glints[][2] = {{176, 2}, {184, 2}, {194, 2}, {206, 3}, {220, 3}, {234, 4}};
    for (int i = 0; i < 6; ++i) {
        const double y = glints[i][0], half = 40 - i * 5;
        s.push_back(
            shape(i < 2 ? white : yellow, pictures::rectangle(sun_x - half + (i % 2) * 6, y,
                                                              sun_x + half - (i % 2) * 6, y + glints[i][1])));
    }

    // The island: green land with a rim of sand at the water, and the
    // obelisk on its crest, lit from the left, with its eye and runes.
    s.push_back(shape(light_green, island_outline(0, 0)));
    s.push_back(shape(green, island_outline(5, 0)));
    s.push_back(shape(sand, island_outline(5, waterline - 7)));
    s.push_back(shape(black, obelisk_outline(4)));
    s.push_back(shape(light_grey, obelisk_outline(0)));
    const double x = obelisk_x;
    s.push_back(shape(white, {{x, 20}, {x, 44}, {x - 12, 44}}));
    s.push_back(shape(white, {{x - 12, 46}, {x - 5, 46}, {x - 8, 136}, {x - 16, 136}}));
    s.push_back(shape(white, pictures::rectangle(x - 21, 136, x - 12, 146)));
    s.push_back(shape(white, pictures::rectangle(x - 26, 146, x - 15, 158)));
    s.push_back(shape(dark_grey, {{x + 7, 46}, {x + 12, 46}, {x + 16, 136}, {x + 10, 136}}));
    s.push_back(shape(dark_grey, pictures::rectangle(x + 14, 136, x + 21, 146)));
    s.push_back(shape(dark_grey, pictures::rectangle(x + 18, 146, x + 26, 158)));
    // the joints between the parts
    s.push_back(shape(black, pictures::rectangle(x - 12, 44, x + 12, 46)));
    s.push_back(shape(black, pictures::rectangle(x - 21, 135, x + 21, 137)));
    s.push_back(shape(black, pictures::rectangle(x - 26, 145, x + 26, 147)));
    s.push_back(shape(light_magenta, {{x, 62}, {x + 6, 70}, {x, 78}, {x - 6, 70}}));
    for (double y : {96.0, 116.0})
        s.push_back(
            shape(light_cyan,
                  {{x - 3, y}, {x + 3, y + 5}, {x - 3, y + 10}, {x - 3, y + 7}, {x, y + 5}, {x - 3, y + 3}}));

    // The tile's dark edge.
    d.on_top.push_back(Shape{{d.clip, pictures::rounded_rectangle(tile_from + 4, tile_from + 4, tile_to - 4,
                                                                  tile_to - 4, tile_radius - 4)},
                             black});
    return d;
}

}  // namespace art
