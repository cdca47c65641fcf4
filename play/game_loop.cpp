#include "play/game_loop.h"

#include <algorithm>
#include <iterator>

#include "flow/flow_state.h"
#include "play/actions.h"
#include "play/game_start.h"
#include "play/map_view.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "play/simulation.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "render/pointer.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/screen_geometry.h"
#include "world/world_map.h"

namespace {

// Frames waited after Enter switches the mode.
constexpr int mode_toggle_frames = 6;
// Degrees a pass turns while the pointer stands at an end of its range.
constexpr int edge_turn = 2;

void function_keys(uint8_t code) {
    if (code == input_f5) palette_key();
    if (code == input_f6) play.turn_reversed ^= 1;
    if (code == input_f7) platform.sound_enabled ^= 1;
    if (code == input_f3) play.view_heading = normal_heading(play.view_heading + 180);
}

void to_pointer_mode() {
    platform.pointer_mode = 1;
    platform.pointer_x = play.saved_pointer_x;
    platform.pointer_y = play.saved_pointer_y;
    set_mouse_position(platform.pointer_x, platform.pointer_y);
    draw_pointer();
    wait_frames(mode_toggle_frames);
}

void to_look_mode() {
    platform.pointer_mode = 0;
    play.saved_pointer_x = platform.pointer_x;
    play.saved_pointer_y = platform.pointer_y;
    read_mouse_motion();  // what the mouse moved meanwhile is dropped
    wait_frames(mode_toggle_frames);
}

void look_turn() {
    // Half the mickeys, rounded down; F6 reverses the mouse's turn.
    int turn = read_mouse_motion() >> 1;
    // Negated after the halving, so 3 mickeys turn 1 or -1, but -3 turn -2 or 2. The keys' turn is
    // added later and keeps its direction.
    if (play.turn_reversed == 1) turn = -turn;
    play.view_heading = normal_heading(play.view_heading + turn + platform.key_delta_x);
}

void act_on_pointer_cell() {
    const MapPoint point = cell_under_pointer();
    const uint16_t cell = cell_of(point);
    const uint8_t v = world.map[cell];
    switch (object_code_of(v)) {
    case object_energy_token: absorb_token(cell); return;
    case object_stone: activate_stone(cell); return;
    case object_obelisk: touch_obelisk(cell); return;
    default: break;
    }
    if ((v & cell_terrain_bits) < terrain_land_even) {
        start_sound(sound_refused);
    } else {
        // Whatever object stands there: the game loop's next test of the
        // player's cell decides.
        platform.pointer_mode = 0;
        travel_to(point.x, point.y);
        draw_pointer();
        platform.pointer_mode = 1;
        return;
    }
    edge_turning();
}

}  // namespace

// A C++ remainder keeps the dividend's sign, hence the added turn: -725 % 360 is -5, and 355 after
// adding 360. The last % brings 380, by then 20 + 360, back to 20.
int16_t normal_heading(int heading) { return int16_t((heading % 360 + 360) % 360); }

void edge_turning() {
    if (platform.pointer_x == pointer_min_x)
        play.view_heading = normal_heading(play.view_heading - edge_turn);
    if (platform.pointer_x == pointer_max_x)
        play.view_heading = normal_heading(play.view_heading + edge_turn);
}

void game_pass() {
    const uint8_t code = poll_input();
    if (code == input_esc) {
        flow.game_result = GameResult::quit;
        return;
    }
    if (code == input_f2) {
        show_map();
        return;
    }
    function_keys(code);

    bool look_mode = platform.pointer_mode == 0;
    if (code == input_return) {
        if (look_mode) to_pointer_mode();
        else to_look_mode();
        look_mode = !look_mode;
    }
    if (look_mode) {
        look_turn();
    } else if (code == input_space) {
        act_on_pointer_cell();
    } else {
        if (code == input_f1) reshape_cell();
        edge_turning();
    }

    // MEND: touching the obelisk ends the game there and then: the rest of
    // its pass neither moves the world nor tests the player's cell. The
    // dissolve lasts 400 frames, so the obelisk timer could run out in it,
    // or a creature reach the player in the world tick after it, and kill
    // the player on the way to the solved screen.
    if (flow.game_result != GameResult::solved) {
        if (platform.world_tick_due == 1) world_tick();
        check_player_cell();
    }
    render_view();
    if (render.flash_done == 1) death_ending();
}

void run_game() {
    start_game_state();
    // MEND: the mouse driver's pointer goes to the start place too; the
    // first tick reads it, and it still held where the last game (or
    // start-up) had left it.
    set_mouse_position(platform.pointer_x, platform.pointer_y);
    start_game_display();
    first_game_picture();
    draw_stone_icons();
    draw_energy_bar();
    render.pointer_drawn = 1;
    while (flow.game_result == GameResult::playing) game_pass();
    if (flow.game_result == GameResult::solved && world.world_number == 1) flow.first_world_solved = 1;
}
