// For the tests of play: a game started on a fresh virtual PC in the
// headless host, on a generated world, with the test pictures.
#pragma once

#include <functional>
#include <string>

#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "play/game_loop.h"
#include "play/play_state.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "render/view_geometry.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace play_test {

using namespace flow_test;

// What a test game does before run_game, and what it looks at afterwards.
struct GameSetup {
    uint16_t world_number = 101;
    bool mouse = false;
    std::function<void()> before;  // after world creation
    std::function<void()> after;   // once run_game has returned
};
inline GameSetup& setup() {
    static GameSetup s;
    return s;
}
inline bool& game_returned() {
    static bool b;
    return b;
}

// Start-up as far as play needs it, the world, then one game; the machine
// then idles until the script is over.
inline void play_one_game() {
    take_over_machine();
    platform.mouse_in_use = setup().mouse ? 1 : 0;
    if (setup().mouse) init_mouse();
    build_rendering_tables();
    select_play_palette();
    world.world_number = setup().world_number;
    create_world();
    if (setup().before) setup().before();
    run_game();
    game_returned() = true;
    if (setup().after) setup().after();
    for (;;) pc::hlt();
}

inline RunResult run_game_with(GameSetup s, const std::string& script, const std::string& data_name) {
    setup() = std::move(s);
    game_returned() = false;
    return run(play_one_game, script, make_data_folder(data_name), {}, setup().mouse);
}

}  // namespace play_test
