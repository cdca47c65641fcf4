#include "flow/game_state.h"

#include <memory>

#include "flow/display.h"
#include "render/render_state.h"
#include "world/create_world.h"

namespace {

// In place: some of these are too large for a temporary on the stack.
template <class T>
void renew(T& state) {
    std::destroy_at(&state);
    std::construct_at(&state);
}

}  // namespace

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
