// World 1 as a newcomer plays it, with nothing but the keys of the README's
// table, in the headless host: the pointer onto each stone and Space, then
// onto the obelisk and Space. Nothing needs a journey first.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "flow/run_test_support.h"
#include "play/play_state.h"
#include "platform/platform_state.h"
#include "tools/worlds/world_source.h"
#include "world/world_map.h"

namespace {

using namespace flow_test;

// The keyboard's pointer starts every game at x 160, y 160 and a grey arrow
// key held down moves it a pixel a tick (50 a second). From the start the
// stones stand on the ground row under y 139 at about x 70 and x 249, the
// obelisk at x 160.
constexpr const char* newcomer_script = R"(wait 1
key Space
wait 9
key K
wait 1
key Space
wait 3
down Up
wait 0.42
up Up
down Left
wait 1.8
up Left
wait 0.5
key Space
wait 1
down Right
wait 3.58
up Right
wait 0.5
key Space
wait 1
down Left
wait 1.78
up Left
wait 0.5
key Space
wait 30
)";

TEST(WorldOne, ANewcomerSolvesItWithTheKeysAloneAndNoJourneyBeforeTheStones) {
    worlds::WorldDesign design;
    std::vector<std::string> problems;
    ASSERT_TRUE(worlds::read_world_source(fs::path(KL_SOURCE_DIR) / "worlds" / "world_001.txt", design, problems));
    const uint16_t start = design.start.index();

    const fs::path data = make_data_folder("world_one");
    int frames_before_stones = 0, frames_away = 0, most_stones = 0;
    run(game_main, newcomer_script, data, [&](pc::Machine&) {
        if (world.world_number != 1 || world.stone_count == 0 || flow.game_result != GameResult::playing) return;
        most_stones = std::max<int>(most_stones, play.stones_activated);
        if (play.stones_activated == world.stone_count) return;
        ++frames_before_stones;
        if (play.player_x != cell_centre_x(start) || play.player_y != cell_centre_y(start)) ++frames_away;
    }, false);
    EXPECT_GT(frames_before_stones, 0);
    EXPECT_EQ(frames_away, 0) << "a journey before both stones were active";
    EXPECT_EQ(most_stones, 2);
    EXPECT_EQ(flow.first_world_solved, 1);
    EXPECT_EQ(stored_best_world(data), 2);
}

}  // namespace
