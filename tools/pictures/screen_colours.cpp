/*
 * Hands out pointers into static tables, sixteen colours for EGA and four for a CGA palette, so
 * callers share them and must not free them.
 */
#include "tools/pictures/screen_colours.h"

#include <array>
#include <cstddef>

#include "pc/cga.h"
#include "pc/ega.h"
#include "render/ega/ega_palette.h"

namespace pictures {

const uint32_t* ega_screen_rgb() {
    static const std::array<uint32_t, 16> rgb = [] {
        std::array<uint32_t, 16> a{};
        for (int i = 0; i < 16; ++i) a[std::size_t(i)] = pc::Ega::rgb_of(ega_palette_table[i]);
        return a;
    }();
    return rgb.data();
}

// Palette 0: green, red, brown (bright: yellow); palette 1: cyan, magenta,
// white; the background black.
const uint32_t* cga_screen_rgb(int palette) {
    static const uint32_t rgb[2][4] = {
        {pc::kRgbiColours[0], pc::kRgbiColours[10], pc::kRgbiColours[12], pc::kRgbiColours[14]},
        {pc::kRgbiColours[0], pc::kRgbiColours[11], pc::kRgbiColours[13], pc::kRgbiColours[15]},
    };
    // Just the low bit counts: 2 selects palette 0 and 3 palette 1, so the index stays inside the
    // table.
    return rgb[palette & 1];
}

}  // namespace pictures
