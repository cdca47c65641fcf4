// The four picture files of the two builds: made from the artwork, and
// checked when read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/artwork.h"

namespace pictures {

using Bytes = std::vector<uint8_t>;

enum class Build { cga, ega };

// The colour index a CGA value is stored as (planes 0 and 1 only).
inline uint8_t cga_index(int value) { return uint8_t(((value >> 1) & 1) | ((value & 1) << 1)); }

// The 320x200 colour indexes of a build's sprite picture.
Bytes sprite_picture_pixels(const art::Artwork& artwork, Build build);
// A 32066-byte picture file of 64000 colour indexes.
Bytes picture_file(const Bytes& pixels, Build build);
// The 16032-byte CGA title file of 64000 values 0..3.
Bytes cga_title_file(const Bytes& values);

struct PictureSet {
    Bytes j, k, e, h;  // J.BIN, K.BIN (CGA); E.BIN, H.BIN (EGA)
};
PictureSet make_picture_files(const art::Library& lib);

// Everything wrong with a set of files read back, as readable lines; with
// the artwork given, also every place where they differ from it.
std::vector<std::string> check_picture_files(const PictureSet& files, const art::Artwork* artwork,
                                             const art::Library* lib);

// What print_text draws in each build: glyph colour and the colour that
// the calm bands of the titles must avoid (CGA: magenta, red in palette 0).
constexpr int ega_text_colour = 15;
constexpr int cga_text_value = 2;

}  // namespace pictures
