// The pointer over the lower view. Each build draws it its own way.
#pragma once

// Saves the background under the pointer at (pointer_x, pointer_y) and
// draws the pointer there.
void draw_pointer();
// From the timer tick while pointer_mode is 1: puts the saved background
// back and draws the pointer at its current place, only while
// pointer_drawn is 1.
void move_pointer();
