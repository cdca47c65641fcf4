// What the player does through the cell under the pointer: travel,
// reshape ground (F1), absorb a token, activate a stone, touch the obelisk.
#pragma once

#include <cstdint>

#include "render/view_geometry.h"

// The map point (8.8) under the pointer, from the last frame's row rays.
MapPoint cell_under_pointer();
constexpr uint16_t cell_of(MapPoint p) { return uint16_t((p.y & 0xFF00) | (p.x >> 8)); }

// Moves the player to (x, y) in eight rendered frames.
void travel_to(uint16_t x, uint16_t y);
void reshape_cell();
void absorb_token(uint16_t cell);
void activate_stone(uint16_t cell);
void touch_obelisk(uint16_t cell);

// Whether the obelisk can be reached from `from` by orthogonal steps over
// passable ground (anything but sea and quicksand, clean or blooded
// quicksand); objects never block. The map is left as it was.
bool obelisk_reachable(uint16_t from);
