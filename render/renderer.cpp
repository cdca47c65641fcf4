// Until the renderer lands: the row rays and the flash countdown of a
// frame, nothing drawn.
#include "render/renderer.h"

#include "render/view_geometry.h"

#include "play/play_state.h"
#include "render/pointer.h"
#include "render/render_state.h"
#include "platform/platform_state.h"
#include "platform/timer.h"

void render_view() {
    if (render.flash_countdown != 0 && --render.flash_countdown == 0) render.flash_done = 1;
    build_row_rays(play.player_x, play.player_y, play.view_heading);
    pc::frame_drawn();
    if (render.no_screen_copy == 0) {
        wait_retrace();
        render.pointer_drawn = 0;
    }
    if (platform.pointer_mode != 0) {
        draw_pointer();
        render.pointer_drawn = 1;
    }
}
