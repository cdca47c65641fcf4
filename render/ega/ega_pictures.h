// The EGA build's sprite sheet, made once at start-up from the sprite
// picture (convert_sprites). Its other images lie in display memory
// beyond the two pages.
#pragma once

#include <cstdint>

#include "flow/picture_format.h"

struct EgaPictures {
    uint8_t sprite_sheet[ega_sheet_size] = {};
};

extern EgaPictures ega_pictures;
