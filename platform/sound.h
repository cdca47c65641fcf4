// The sound effects: tables of timer-chip divisors, one per 50 Hz tick.
// The tick plays entries length - 1 down to 1 (never entry 0), so an
// effect of length L sounds for L - 1 ticks; a pitch is 1193182 / divisor Hz.
#pragma once

#include <cstdint>

struct SoundEffect {
    uint16_t length;
    const uint16_t* table;  // `length` divisors, entry 0 first
};

extern const SoundEffect sound_reshape;
extern const SoundEffect sound_absorb;
extern const SoundEffect sound_stone;
extern const SoundEffect sound_warning;
extern const SoundEffect sound_death;
extern const SoundEffect sound_refused;
extern const SoundEffect sound_soul;

// Replaces the current effect at once.
void start_sound(const SoundEffect& effect);
