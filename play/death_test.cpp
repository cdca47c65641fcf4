// Games that end in death, by every killer: the player's cell decides in the
// game's own pass, the death flash and ending follow, the world loop shows
// the map and the killed screen names the killer.
#include <gtest/gtest.h>

#include <cstring>

#include "flow/world_loop.h"
#include "render/render_state.h"
#include "play/play_test_support.h"

namespace {

using namespace play_test;

// Start-up, a world of sea with the player's surroundings drawn, one game,
// and the world loop's screens after it.
std::function<void()> surroundings;
void die_in_a_game() {
    take_over_machine();
    build_rendering_tables();
    select_play_palette();
    world.world_number = 101;
    create_world();
    std::memset(world.map, 4, sizeof world.map);
    world.tree_count = world.necromancer_count = world.egg_count = world.soul_count = 0;
    world.stone_count = 0;
    play.egg_countdown = 30000;
    play.token_timer = play.pending_timer = 30000;
    play.player_x = 0x8080;
    play.player_y = 0x8080;
    surroundings();
    run_game();
    finish_game();
    game_returned() = true;
    for (;;) pc::hlt();
}

TEST(Death, EveryKillerEndsTheGameWithItsNameOnTheKilledScreen) {
    constexpr uint16_t player = 0x8080;
    struct Case {
        const char* name;
        std::function<void()> put;
        uint16_t killer;
    };
    const Case cases[] = {
        {"THE NECROMANCER ", [] { world.map[player] = 0x96, world.necromancer_table[0] = {player, 0, 0}, world.necromancer_count = 1; }, 0},
        {"AN ARBOREAL TREE", [] { world.map[player] = 0x82, world.tree_table[0] = {player, 150}, world.tree_count = 1; }, 1},
        {"A BLOOD EGG     ", [] { world.map[player] = 0xB6; }, 2},
        {"THE LOST SOULS  ", [] {
             world.map[player] = 0xE6;
             world.soul_table[0] = {0x8080, 0x8080, 0x8080, 0x8080, 40, 40};
             world.soul_count = 1;
         }, 3},
        {"THE PALM TREE   ", [] { world.map[player] = 0xF2; }, 4},
        {"THE BLOOD OF    ", [] { world.map[player] = 2; }, 5},
        {"THE QUICKSAND   ", [] { world.map[player] = 5; }, 6},
        {"THE SEA         ", [] { world.map[player] = 4; }, 7},
        {"THE OBELISK     ", [] { world.map[player] = 6; }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surroundings = c.put;
        game_returned() = false;
        // The flash, the ending's waits, the map and the text, before the
        // wipe of the ground's killers. The obelisk's time runs out once
        // the game has started (every stone active: there are none).
        RunResult r = run(die_in_a_game, "wait 1.2\n", make_data_folder("death"), [&](pc::Machine&) {
            if (c.killer == 8 && render.pointer_drawn == 1 && platform.obelisk_timer_running == 0)
                platform.obelisk_timer_running = 1;
        });
        EXPECT_EQ(flow.game_result, GameResult::killed);
        EXPECT_EQ(flow.killer, c.killer);
        EXPECT_EQ(text_at(*r.machine, false, 22, 18, 16), c.name);
        EXPECT_FALSE(game_returned());  // the killed screen waits for a key
    }
}

}  // namespace
