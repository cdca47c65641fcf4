// Until the renderer's blitters land: nothing drawn.
#include "flow/display.h"

void draw_obelisk_picture() {}
