#include "flow/game_state.h"

#include "flow/display.h"
#include "render/render_state.h"
#include "world/create_world.h"

void reset_game_state() {
    renew(world);
    renew(play);
    renew(view);
    renew(flow);
    renew(platform);
    renew(render);
    reset_display_state();
    creation_banner_hook = nullptr;
    world_record_hook = nullptr;
    land_bitmap_hook = nullptr;
}
