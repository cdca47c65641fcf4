/*
 * Turns one step of the shared seed into a number within a limit.
 */
#include "world/random.h"

#include "world/world_map.h"

uint8_t scale_byte(uint8_t value, uint8_t limit) {
    return uint8_t(unsigned(value) * limit / 255);
}

uint8_t scaled_draw(uint8_t limit) {
    return scale_byte(uint8_t(next_random()), limit);
}
