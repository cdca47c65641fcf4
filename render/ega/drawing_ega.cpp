// The EGA build's drawing of the 3-D view: until it lands, nothing is
// drawn (the frame's order, the cast and the objects run as in the CGA
// build, so that the row rays, the object list and the flash are kept),
// and a frame is shown at the next retrace.
#include "flow/picture_format.h"
#include "platform/timer.h"
#include "render/drawing.h"
#include "render/render_state.h"
#include "render/renderer.h"

void fill_sky(bool) {}
void begin_ground_row(int) {}
void paint_span(int, int, uint8_t) {}
void begin_object_pass() {}
void draw_sky_body(int) {}
void blit_sprite(int, int, int, int, int, int) {}
void draw_trunk_strip(int, int, int, int) {}
int sprite_set_of_picture(uint16_t picture) { return picture / ega_set_size; }
void finish_frame() {}
void show_frame() {
    wait_retrace();
    render.pointer_drawn = 0;
}
void draw_obelisk_picture() {}
