// The mouse driver, when the player chose it.
#pragma once

#include <cstdint>

// Finds and sets up the driver; without one says so, waits 500 display
// frames and clears mouse_in_use.
void init_mouse();
// Play's calls, made only while the mouse is in use: the driver's pointer
// to (x, y) (function 4), and the horizontal motion in mickeys since the
// last call (function 0Bh; 0 without a mouse).
void set_mouse_position(int16_t x, int16_t y);
int16_t read_mouse_motion();
// Resets the driver again when it was in use (at exit).
void release_mouse();
