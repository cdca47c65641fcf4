// Until the EGA build's sprite blitter lands: the killed screen's sprites
// and the obelisk's picture are not drawn.
#include "flow/display.h"
#include "render/ega/ega_display.h"

void draw_killed_sprite(uint16_t, int) {}
