// The map view (F2, and after a death): the whole world from above at two
// cells a dot, with the 32 x 32 cells around the player magnified beside it.
#pragma once

#include <cstdint>

void show_map();

// The zoom window's top-left cell, column and row each kept within 0..224
// so that the 32 x 32 window lies inside the map.
struct MapWindow {
    uint8_t column = 0;
    uint8_t row = 0;
};
MapWindow map_window();

// Dot (i, k) of the overview (i, k = 0..127) stands for columns 2i, 2i + 1
// and rows 2k, 2k + 1: land when the ground bits of its four cells add up
// to 4 or more; highlighted when it lies within the zoom window's span.
struct OverviewDot {
    bool land = false;
    bool highlight = false;
};
OverviewDot overview_dot(int i, int k, MapWindow window);

// What each build draws: the map (all but the wait), and the play screen
// again afterwards, restoring the control mode remembered when the map
// was opened (restore_map_mode) at the build's moment.
void draw_map(MapWindow window);
void leave_map(uint16_t remembered_mode);
void restore_map_mode(uint16_t remembered_mode);
