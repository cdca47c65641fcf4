// The game's artwork, composed from the pixel maps of art/*.txt.
//
// The pixel maps hold the drawings; the code here makes the sets that are
// a drawing in motion (a crown rising and swaying, a figure's poses, a
// pulse) and draws the two title pictures.
#pragma once

#include <cstdint>

#include "tools/pictures/art_reader.h"
#include "tools/pictures/vector_drawing.h"

namespace art {

constexpr int set_count = 39;
constexpr int glyph_count = 40;

struct Artwork {
    Cel sets[set_count];     // 32x32 each
    Cel glyphs[glyph_count]; // 8x10 each; '.' is the glyph's background
    Cel stone_icons[2];      // 8x10: waiting, activated
    Cel map_picture;         // 16x16
    Cel sky_flash[2];        // 16x64
};

void compose_artwork(const Library& lib, Artwork& out);

// Title pictures, 320x200, line after line: EGA colour indexes 0..15 and
// CGA values 0..3 (shown in CGA palette 0).
void draw_title_ega(const Library& lib, uint8_t* pixels);
void draw_title_cga(const Library& lib, uint8_t* values);

// The game's icon as shapes in a square of 256 units, in EGA colours
// (icon.cpp); its small sizes are drawn by hand as pictures icon_16,
// icon_24... of icon.txt.
pictures::Drawing icon_drawing();

}  // namespace art
