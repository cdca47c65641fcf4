// Until the pointer lands: nothing drawn.
#include "render/cga/cga_render_state.h"
#include "render/cga/sky_flash.h"
#include "render/pointer.h"

CgaRenderState cga_render;

void draw_pointer() {}
void move_pointer() {}
void show_sky_flash() {}
