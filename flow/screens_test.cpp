// The screens after a game in the CGA build: the cases both builds run.
#include <cstdint>

#include "pc/machine.h"

namespace {

// The colour the palette of play gives pixel value `value`.
uint32_t shown_colour(const pc::Machine& m, int value) {
    uint32_t rgb[4];
    const_cast<pc::Machine&>(m).cga().palette_rgb(rgb);
    return rgb[value];
}

}  // namespace

#define SCREENS_SUITE ScreensCga
constexpr bool is_ega = false;
#include "flow/screens_test_cases.h"
