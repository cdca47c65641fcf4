// Where the view and the pointer lie on the screen, the same in both
// builds. Screen pixels: x 0..319 from the left, y 0..199 from the top.
#pragma once

// The view's 256 columns start at screen x 32: view column j is screen x
// 32 + j. The ground rows count up from the bottom of the view: ground row
// r is screen y 181 - r.
constexpr int view_left_x = 32;
constexpr int ground_bottom_y = 181;

// The pointer's range: the timer tick keeps it there and the mouse driver
// is given it. At its left and right ends the view turns.
constexpr int pointer_min_x = 35;
constexpr int pointer_max_x = 284;
constexpr int pointer_min_y = 132;
constexpr int pointer_max_y = 178;

// Where every game starts the pointer.
constexpr int pointer_start_x = 160;
constexpr int pointer_start_y = 160;
