// The drawing operations of the 3-D view. The renderer (the frame's order,
// the cast of the ground rows, the objects and their sizes) is shared by
// both builds and reaches pixels only through these; each build's drawing
// folder defines them its own way: the CGA build composes the frame in
// view_buffer and copies it to the screen, the EGA build draws into the
// hidden display page and flips it.
//
// Horizontal places are ground columns 0..255 for the ground, and the
// build's view columns for sprites and trunks (what project_point gives:
// a view_buffer column in the CGA build, a screen column in the EGA build;
// view_centre_column() is straight ahead). Vertical places are a ground row
// (0..64) and a rise, the number of rows above it; each build finds the
// row through its own buffer_row_address, so that row 64 stands where that
// build puts it (on row 63 in the CGA build, two rows above it in the EGA
// build).
#pragma once

#include <cstdint>

// The sky of one frame: the normal sky, or with `death_flash` the whole sky
// in render.flash_colour.
void fill_sky(bool death_flash);

// The cast goes on to ground row r (0..63): the next spans paint it.
void begin_ground_row(int r);
// Paints the current ground row in the ground colour of `cell_value` from
// column p to the end of the 8-pixel unit that holds column e
// (0 <= p <= e <= 255). The next span paints over the rest of that unit.
void paint_span(int p, int e, uint8_t cell_value);

// The ground is cast; the sky body and the objects follow.
void begin_object_pass();

// The sky body (sprite set 38 at full size) with its left edge on view
// column `left`, at its place in the sky.
void draw_sky_body(int left);

// Sprite set `set` (0..38) at size class `size_class` (0..7) with its left
// edge on view column `left` and its top row `rise` rows above ground row
// `row`; `rows` rows from the top of the sprite are drawn, each one row
// lower. Whatever would fall outside the drawing surface is left out.
void blit_sprite(int size_class, int set, int left, int row, int rise, int rows);

// A trunk: colour 0 over `width` (1..6) columns from view column `left`, in
// ground row `row` and the height - 1 rows above it.
void draw_trunk_strip(int width, int left, int row, int height);

// Everything of the frame is drawn.
void finish_frame();
// Shows the frame just drawn, in step with the display, with
// render.pointer_drawn cleared just before the pointer's background is
// overwritten. Not called when render.no_screen_copy is 1.
void show_frame();

// The sprite set that a picture word names (a set's offset in the build's
// sprite sheet, the form in which stone_table keeps a stone's picture).
int sprite_set_of_picture(uint16_t picture);
