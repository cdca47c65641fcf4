// The pass that touches the obelisk, run by both builds' test programs:
// the world is solved there and then, whatever the obelisk timer or a
// creature would do in the rest of that pass. Define TOUCH_OBELISK_SUITE
// first.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/input.h"
#include "platform/sound.h"
#include "play/actions.h"
#include "play/play_test_support.h"
#include "render/render_state.h"
#include "render/screen_geometry.h"

namespace touch_obelisk_cases {

using namespace play_test;

constexpr uint16_t player = cell_at(128, 128);

// An island round the player with the obelisk under the pointer's start,
// no stones and nothing that moves on its own.
inline void island_with_the_obelisk_under_the_pointer() {
    world.tree_count = world.necromancer_count = world.egg_count = world.soul_count = world.stone_count = 0;
    play.egg_countdown = 30000;
    play.token_timer = play.pending_timer = 30000;
    play.pending_tokens = 0;
    std::memset(world.map, sea, sizeof world.map);
    for (int r = -12; r <= 12; ++r)
        for (int c = -12; c <= 12; ++c) {
            const uint16_t cell = cell_at(uint8_t(cell_row(player) + r), uint8_t(cell_column(player) + c));
            world.map[cell] = land_at(cell);
        }
    put_player(player);
    play.view_heading = 0;
    // Where the first frame's ground puts the pointer of a new game.
    build_row_rays(play.player_x, play.player_y, play.view_heading);
    platform.pointer_x = pointer_start_x;
    platform.pointer_y = pointer_start_y;
    world.obelisk_cell = cell_of(cell_under_pointer());
    world.map[world.obelisk_cell] |= object_bits(object_obelisk);
}

}  // namespace touch_obelisk_cases

// Space on the obelisk once the game runs, with each case's threat armed
// at that moment: the timer 150 ticks from its end (the dissolve lasts
// longer), or a necromancer whose next step, in the same pass's world
// tick, is onto the player. The world is solved, nobody is killed and the
// death sound never plays.
TEST(TOUCH_OBELISK_SUITE, TheTouchSolvesTheWorldWhateverTheRestOfItsPassWouldDo) {
    using namespace touch_obelisk_cases;
    struct Case {
        const char* name;
        std::function<void()> arm;
    };
    const Case cases[] = {
        {"the obelisk timer at 150", [] {
             platform.obelisk_timer = 150;
             platform.obelisk_timer_running = 1;
         }},
        {"a necromancer stepping onto the player", [] {
             // West of the player, heading east, with quicksand ahead and to
             // its right: its step is straight ahead.
             const uint16_t from = uint16_t(player - 1);
             world.map[from] |= object_bits(object_necromancer);
             world.necromancer_table[0] = {from, 2, 0};
             world.necromancer_count = 1;
             world.map[uint16_t(from + 257)] = quicksand;
             play.necromancer_phase = 24;  // it steps at the next world tick
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSetup s;
        s.before = island_with_the_obelisk_under_the_pointer;
        setup() = s;
        game_returned() = false;
        bool armed = false, death_heard = false;
        run(play_one_game, "wait 12\n", make_data_folder("touch_obelisk"), [&](pc::Machine&) {
            if (!armed && flow.game_result == GameResult::playing && render.pointer_drawn == 1) {
                c.arm();
                platform.input_code = input_space;  // as the keyboard handler leaves it
                armed = true;
            }
            death_heard = death_heard || platform.sound_table == sound_death.table;
        }, false);
        ASSERT_TRUE(game_returned());
        EXPECT_EQ(flow.game_result, GameResult::solved);
        EXPECT_EQ(flow.killer, 0);
        EXPECT_EQ(render.flash_countdown, 0);
        EXPECT_FALSE(death_heard);
        EXPECT_EQ(world.map[world.obelisk_cell] & cell_object_present, 0) << "the obelisk is gone";
    }
}
