#include "play/game_start.h"

#include <algorithm>
#include <iterator>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "play/play_state.h"
#include "render/render_state.h"
#include "render/screen_geometry.h"
#include "world/world_map.h"

void start_game_state() {
    play.stones_activated = 0;
    play.hatching_egg = 0;
    play.eggs_hatched = 0;
    play.hatch_delay = 60;  // no hatch pending
    play.blood_queue.read_index = 0;
    play.blood_queue.write_index = 0;
    flow.game_result = GameResult::playing;
    play.token_due = 0;
    platform.world_tick_due = 0;
    render.flash_countdown = 0;
    render.flash_done = 0;
    platform.obelisk_timer = 0;
    platform.obelisk_timer_running = 0;
    std::fill(std::begin(world.shape_centres), std::end(world.shape_centres), 0);
    platform.pointer_x = pointer_start_x;
    platform.pointer_y = pointer_start_y;
    play.soul_homing_divisor = 60;
    play.soul_speed = 40;
    platform.step_countdown = 10;
    platform.clock_minutes = 0;
    platform.clock_seconds = 0;
    platform.clock_ticks = 0;
    platform.pointer_mode = 1;
    play.blood_mode = 1;
    // MEND: a stone still changing its picture when the last game ended
    // would otherwise go on changing in this world, at the same table entry:
    // that stone would look activated and refuse activation, and the world
    // could not be solved.
    play.stone_anim_steps = 0;
}
