// The CGA build's pictures, made once at start-up from the sprite picture
// (convert_sprites): every sprite set in every size, and the glyphs,
// icons, sky flash and map picture outside the sets.
#pragma once

#include <cstdint>

#include "flow/picture_format.h"

struct CgaPictures {
    uint8_t sprite_sheet[cga_sheet_size] = {};
    CgaImages images = {};
};

extern CgaPictures cga_pictures;
