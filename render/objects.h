// The objects of the 3-D view: every object cell the ground rows crossed
// is drawn as a sprite standing on the ground row of its depth, sized by
// that row and animated by its state, through the builds' drawing
// operations (render/drawing.h).
#pragma once

#include <array>
#include <cstdint>

// Size class 0..7 of an object standing on ground row 0..64.
extern const uint8_t size_class_of_row[65];
// Width and height of a size class's sprites: 32, 28, ..., 4 pixels.
constexpr int size_class_height(int size_class) { return 32 - 4 * size_class; }

// The sprite set of each animation step.
extern const std::array<uint8_t, 161> tree_frames;  // by an arboreal tree's countdown 0..160
extern const uint8_t necromancer_frames[25];  // by necromancer_phase 0..24
extern const uint8_t egg_frames[10];          // by egg_frame 0..9
extern const uint8_t soul_frames[10];         // by soul_frame 0..9

// Sprite sets that do not animate.
constexpr int set_energy_token = 8;
constexpr int set_blood_egg = 20;
constexpr int set_obelisk_top = 28;
constexpr int set_obelisk_middle = 29;
constexpr int set_obelisk_bottom = 30;
constexpr int set_palm_crown = 37;
constexpr int set_sky_body = 38;

// A trunk's strip by size class: its width and how far it starts left of
// the column the tree stands on.
struct TrunkStrip {
    uint8_t width;
    uint8_t offset_left;
};
extern const TrunkStrip trunk_strips[8];

// Draws the object of cell `cell`, whose byte (bit 7 set) is `value`: the
// routine of its object code with the cell's projected column and row.
void draw_visible_object(uint16_t cell, uint8_t value);

// Sprite set `set` at the size class of ground row `row` (1..64), centred
// on view column `column`, its bottom row one row above the ground row.
void draw_sprite_on_row(int column, int row, int set);
