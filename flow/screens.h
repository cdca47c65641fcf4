// The screens around a game that the world loop shows.
#pragma once

#include <cstdint>

// The unlock code: typed after world 1 was solved in this run, it opens
// every world up to 9999.
constexpr uint16_t unlock_code = 3705;

// The world selection: 1 when the player asked to leave (F10), 0 when
// world_number is to be played (Space).
int select_world();

// What the selection's number entry makes of the typed digits: the value,
// or 0 when nothing usable was typed.
uint16_t typed_value();
// The entry's closing rule for a typed value (1..9999): selects it when it
// is within best_world, and applies the unlock code.
void accept_typed_value(uint16_t value);

// The screens after a game: the solved screen over the last view, the
// killed screen over the map.
void show_solved();
void show_killed();

// " YOU WERE KILLED BY " and the killer's name, with the flags as they are.
void print_killed_text();
