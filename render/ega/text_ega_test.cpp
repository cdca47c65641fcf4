// Text in the EGA build: the print cases both builds run.
#include <gtest/gtest.h>

#include <cstring>

#include "flow/run_test_support.h"
#include "render/ega/ega_display.h"

namespace {

// The colour the game's EGA palette gives `value`.
uint32_t shown_colour(const pc::Machine&, int value) { return pc::Ega::rgb_of(ega_palette_table[value]); }

}  // namespace

#define TEXT_SUITE TextEga
constexpr bool is_ega = true;
#include "flow/text_test_cases.h"
