// The main random generator: a 16-bit linear congruential generator whose
// state is world.random_seed. World creation seeds it; play runs on from
// where creation left it, so every world follows from its number.
#pragma once

#include <cstdint>

#include "world/world_map.h"

// random_seed <- 5 * random_seed + 1 (mod 65536); returns the new seed.
inline uint16_t next_random() {
    const uint16_t s = world.random_seed;
    world.random_seed = uint16_t(s * 4 + 1 + s);
    return world.random_seed;
}

// floor(value * limit / 255): 0..limit, the limit only for a value of 255.
uint8_t scale_byte(uint8_t value, uint8_t limit);

// A scaled draw: scale_byte of the low byte of a new draw. The low byte
// follows its own 8-bit cycle, so these never depend on the high byte.
uint8_t scaled_draw(uint8_t limit);
