// The game's icon at the sizes desktops ask for, from the artwork: the
// small sizes drawn by hand (pictures icon_16, icon_24... of art/icon.txt),
// the others drawn from the icon's shapes (art/icon.cpp), which are also
// written as the scalable SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/art_reader.h"
#include "tools/pictures/vector_drawing.h"

namespace pictures {

// The sizes of the icon theme's folders (16x16 ... 256x256).
inline constexpr int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};
// The size the window shows as its icon (and the page as its own, at 32).
inline constexpr int window_icon_size = 64;

struct Icon {
    int size = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
    bool by_hand = false;          // from a pixel map, not the shapes
};

// A pixel map in EGA colours; '.' is transparent.
std::vector<uint32_t> pixel_map_pixels(const art::Cel& cel);

// The icon at `size`: the library's picture icon_<size> when it has one
// (which must be size x size), else the drawing's shapes at that size.
// Throws std::runtime_error.
Icon make_icon(const art::Library& lib, const Drawing& drawing, int size);

// The window host's copy of the icon as C++ (a header of one array).
std::string window_icon_source(const Icon& icon);

// Writes, under `out`: hicolor/NxN/apps/NAME.png for every size,
// hicolor/scalable/apps/NAME.svg, and window_icon_pixels.h. Throws
// std::runtime_error naming the file that cannot be written.
void write_icons(const art::Library& lib, const Drawing& drawing, const std::string& out,
                 const std::string& name);

// Every size side by side at its own size and enlarged to 256, on a light
// and on a dark ground, to look at.
std::vector<uint32_t> icon_sheet(const std::vector<Icon>& icons, int& width, int& height);

}  // namespace pictures
