// The 3-D view: render_view draws one frame (sky, the 64 ground rows cast
// through the world map, the sky body and the objects far to near) and
// shows it in step with the display, then redraws the pointer.
#pragma once

void render_view();

// The killed screen's picture of the whole obelisk: its three sets stacked
// at full size from screen column 128, at the rows each build gives it
// (each build defines it with its drawing).
void draw_obelisk_picture();
