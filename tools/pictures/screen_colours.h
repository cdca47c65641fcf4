// The colours the players see, as the virtual PC shows them: the EGA
// build's sixteen (its palette through the adapter's colour values) and the
// four of each CGA palette (bright, on black).
#pragma once

#include <cstdint>

namespace pictures {

const uint32_t* ega_screen_rgb();
const uint32_t* cga_screen_rgb(int palette);

}  // namespace pictures
