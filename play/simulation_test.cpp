#include "play/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "play/actions.h"
#include "play/creatures.h"
#include "play/play_display.h"
#include "play/play_test_support.h"
#include "render/render_state.h"
#include "world/create_world.h"

namespace {

using namespace play_test;

void ticks(int n) {
    for (int i = 0; i < n; ++i) world_tick();
}

int blooded_among(const std::vector<uint16_t>& cells) {
    return int(std::count_if(cells.begin(), cells.end(), [](uint16_t c) { return (world.map[c] & 4) == 0; }));
}

uint32_t waiting_in_blood_queue() {
    const BloodQueue& q = play.blood_queue;
    return (q.write_index + blood_queue_capacity - q.read_index) % blood_queue_capacity;
}

// --- The token generator ------------------------------------------------------

// The generator's step in closed form: with (hi, lo) the halves of v - 2,
// the new state is -(65535 * lo + hi + 65536) modulo 2^32.
uint32_t token_step(uint32_t v) {
    const uint32_t u = v - 2;
    return uint32_t(0) - (65535u * (u & 0xFFFF) + (u >> 16) + 65536u);
}

TEST(TokenRandom, FromProgramStartAndAtTheWrap) {
    play.token_random = token_random_start;
    EXPECT_EQ(next_token_random(), 61090);
    EXPECT_EQ(next_token_random(), 62322);
    // State 1: v - 2 wraps to all ones, and everything cancels out.
    play.token_random = 1;
    EXPECT_EQ(next_token_random(), 0);
    EXPECT_EQ(play.token_random, 0u);
    // State 0: v - 2 = 0xFFFFFFFE; k wraps to 0xFFFE.
    EXPECT_EQ(next_token_random(), 65535);
    EXPECT_EQ(play.token_random, 0x0000FFFFu);
    // A long run against the closed form.
    play.token_random = token_random_start;
    uint32_t v = token_random_start;
    for (int i = 0; i < 10000; ++i) {
        v = token_step(v);
        ASSERT_EQ(next_token_random(), uint16_t(v)) << i;
        ASSERT_EQ(play.token_random, v) << i;
    }
}

// --- The player's cell ----------------------------------------------------------

using PlayerCellTest = PlayTest;

struct DeathCase {
    const char* name;
    uint8_t cell;
    int16_t obelisk_timer;
    uint16_t timer_running;
    int killer;  // -1: the player lives
    DeathCause cause;
};

TEST_F(PlayerCellTest, KillsByObjectGroundOrObeliskTimer) {
    const DeathCase cases[] = {
        {"arboreal tree", 0x86, 0, 0, 1, DeathCause::object},
        {"necromancer", 0x97, 0, 0, 0, DeathCause::object},
        {"blood egg", 0xB6, 0, 0, 2, DeathCause::object},
        {"lost soul", 0xE7, 0, 0, 3, DeathCause::object},
        {"palm tree", 0xF2, 0, 0, 4, DeathCause::object},
        {"a tree on sea is still the tree", 0x84, 0, 0, 1, DeathCause::object},
        {"energy token on land", 0xA6, 0, 0, -1, DeathCause::object},
        {"energy token on quicksand", 0xA5, 0, 0, 6, DeathCause::quicksand},
        {"stone on land", 0xC6, 0, 0, -1, DeathCause::object},
        {"obelisk on land", 0xD7, 0, 0, -1, DeathCause::object},
        {"obelisk on blooded land", 0xD2, 0, 0, 5, DeathCause::blood},
        {"stone with the timer run out", 0xC7, 0, 1, 8, DeathCause::obelisk},
        {"quicksand", 5, 0, 0, 6, DeathCause::quicksand},
        {"sea", 4, 0, 0, 7, DeathCause::sea},
        {"queued sea", 0x0C, 0, 0, 7, DeathCause::sea},
        {"blooded sea", 0, 0, 0, 5, DeathCause::blood},
        {"blooded quicksand", 1, 0, 0, 5, DeathCause::blood},
        {"blooded land 2", 2, 0, 0, 5, DeathCause::blood},
        {"blooded land 3", 0x0B, 0, 0, 5, DeathCause::blood},
        {"clean land 6", 6, 0, 0, -1, DeathCause::object},
        {"clean land 7, queued", 0x0F, 0, 0, -1, DeathCause::object},
        {"timer run out on land", 6, 0, 1, 8, DeathCause::obelisk},
        {"timer run out on quicksand", 5, 0, 1, 6, DeathCause::quicksand},
        {"timer still running", 6, 1, 1, -1, DeathCause::object},
        {"timer at 0 but never started", 7, 0, 0, -1, DeathCause::object},
    };
    for (const DeathCase& c : cases) {
        fresh();
        world.map[player_cell()] = c.cell;
        platform.obelisk_timer = c.obelisk_timer;
        platform.obelisk_timer_running = c.timer_running;
        flow.killer = 3;  // what killed in the last game
        check_player_cell();
        if (c.killer < 0) {
            EXPECT_EQ(render.flash_countdown, 0) << c.name;
            EXPECT_EQ(flow.killer, 3) << c.name;
            EXPECT_EQ(platform.sound_countdown, 0) << c.name;
            continue;
        }
        EXPECT_EQ(flow.killer, c.killer) << c.name;
        EXPECT_EQ(render.flash_countdown, 2) << c.name;
        EXPECT_EQ(render.flash_colour, death_flash_colour(c.cause)) << c.name;
        EXPECT_TRUE(sounding(sound_death)) << c.name;
    }
}

TEST_F(PlayerCellTest, World1344StartsOnItsObeliskAndThePlayerLives) {
    world.world_number = 1344;
    create_world();
    start_game_state();
    ASSERT_EQ(player_cell(), world.obelisk_cell);
    flow.killer = 1;
    check_player_cell();
    EXPECT_EQ(render.flash_countdown, 0);
    EXPECT_EQ(flow.killer, 1);
}

TEST_F(PlayerCellTest, AlreadyDyingNothingMoreIsTested) {
    world.map[player_cell()] = 5;
    render.flash_countdown = 1;
    flow.killer = 0;
    check_player_cell();
    EXPECT_EQ(flow.killer, 0);
    EXPECT_EQ(render.flash_countdown, 1);
    EXPECT_EQ(platform.sound_countdown, 0);
}

// --- Blood eggs ---------------------------------------------------------------------

using EggTest = PlayTest;

TEST_F(EggTest, TheNearestEggIsChosenAndTheLaterOfEqualDistances) {
    // The player in column 10. Distances by signed bytes: the egg in column
    // 250 is 16 columns west (not 240 east); column 138 is 128 away and
    // column 139 is 127 (-127 as a byte).
    put_player(cell_at(120, 10));
    const uint16_t g = cell_at(120, 40), a = cell_at(120, 13), f = cell_at(120, 250), b = cell_at(117, 10),
                   c = cell_at(124, 11), h = cell_at(120, 138), i = cell_at(120, 139);
    for (uint16_t egg : {g, a, f, b, c, h, i}) {
        world.map[egg] = uint8_t(object_bits(object_egg) | land_at(egg));
        world.egg_table[world.egg_count++] = egg;
    }
    play.egg_period = 5000;
    // a and b are both 3 away: b, the later entry, first.
    for (uint16_t expected : {b, a, c, f, g, i, h}) {
        play.egg_countdown = 1;
        world_tick();
        EXPECT_EQ(play.hatching_egg, expected);
        EXPECT_EQ(play.hatch_delay, 0);
        EXPECT_EQ(play.egg_countdown, 5000);
    }
    // Every entry chosen: a choice finds nothing and changes nothing.
    play.hatch_delay = 33;
    play.egg_countdown = 1;
    world_tick();
    EXPECT_EQ(play.hatching_egg, h);
    EXPECT_EQ(play.hatch_delay, 34);
    for (int k = 0; k < world.egg_count; ++k) EXPECT_EQ(world.egg_table[k], 0);
}

TEST_F(EggTest, AnEggHatchesSixtyTicksAfterItsChoiceAndItsIslandBloodsCellByCell) {
    // 20 land cells in the sea, the egg in a corner.
    const std::vector<std::string> island = {
        "~~~~~~~",
        "~E....~",
        "~.....~",
        "~.....~",
        "~.....~",
        "~~~~~~~",
    };
    draw(100, 100, island);
    std::vector<uint16_t> land;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) land.push_back(at(r, c));
    const uint16_t egg = at(1, 1);
    play.egg_period = 5000;
    play.egg_countdown = 1;
    world_tick();  // tick 1: the egg is chosen
    ASSERT_EQ(play.hatching_egg, egg);
    ticks(59);  // ticks 2..60
    EXPECT_EQ(object_bits_of(world.map[egg]), object_bits(object_egg));
    EXPECT_EQ(play.eggs_hatched, 0);
    world_tick();  // tick 61: 60 ticks after the choice
    EXPECT_EQ(play.eggs_hatched, 1);
    EXPECT_EQ(play.egg_frame, 0);
    EXPECT_EQ(world.map[egg] & 0xF0, 0);
    EXPECT_EQ(blooded_among(land), 1);
    // One more cell a tick. The egg's cell was queued without its mark, so
    // its first neighbour queues it again: 21 cells come out of the queue
    // in all, and the last land cell is blooded on the 20th tick after the
    // hatch.
    ticks(18);
    EXPECT_EQ(blooded_among(land), 18);
    world_tick();
    EXPECT_EQ(blooded_among(land), 19);
    world_tick();
    EXPECT_EQ(blooded_among(land), 20);
    EXPECT_EQ(waiting_in_blood_queue(), 0u);
    // The sea round it is untouched, marks included.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (island[r][c] == '~') {
                EXPECT_EQ(world.map[at(r, c)], sea) << r << "," << c;
            }
}

TEST_F(EggTest, HatchingKeepsTheQueuedMarkAndBloodsQuicksandToo) {
    world.map[cell_at(90, 90)] = uint8_t(0x80 | 0x30 | 0x08 | 5);  // an egg on queued quicksand
    world.egg_table[world.egg_count++] = cell_at(90, 90);
    play.egg_countdown = 1;
    world_tick();
    ticks(60);
    EXPECT_EQ(world.map[cell_at(90, 90)], 0x09);
}

// --- Blood spreading --------------------------------------------------------------

using BloodTest = PlayTest;

TEST_F(BloodTest, SpreadsOrthogonallyOverLandAndQuicksandUnderObjectsAndStopsAtSea) {
    // The spread starts at the left end; a stone, quicksand, a diagonal-only
    // cell and a cell beyond the sea.
    const std::vector<std::string> grid = {
        "~~~~~~~~~",
        "~.Sq.~.~~",
        "~~~~~.~~~",
    };
    draw(100, 100, grid);
    push_blood(at(1, 1));
    ticks(5);  // (1, 1), the stone, (1, 1) once more, the quicksand, (1, 4)
    EXPECT_EQ(world.map[at(1, 1)], 0x08 | (land_at(at(1, 1)) - 4));  // queued again by its neighbour
    EXPECT_EQ(world.map[at(1, 2)], 0x08 | object_bits(object_stone) | (land_at(at(1, 2)) - 4));
    EXPECT_EQ(world.map[at(1, 3)], 0x08 | 1);
    EXPECT_EQ(world.map[at(1, 4)], 0x08 | (land_at(at(1, 4)) - 4));
    ticks(20);
    EXPECT_EQ(world.map[at(2, 5)], land_at(at(2, 5)));  // touches only diagonally
    EXPECT_EQ(world.map[at(1, 6)], land_at(at(1, 6)));  // beyond the sea
    EXPECT_EQ(world.map[at(1, 5)], sea);
}

TEST_F(BloodTest, TheQueueKeepsBreadthFirstOrderWestEastNorthSouth) {
    draw(100, 100, {"~~~~~", "~...~", "~...~", "~...~", "~~~~~"});
    const uint16_t centre = at(2, 2);
    world.map[centre] |= 0x08;
    push_blood(centre);
    world_tick();
    // Its neighbours wait in the order west, east, north, south.
    const BloodQueue& q = play.blood_queue;
    ASSERT_EQ(waiting_in_blood_queue(), 4u);
    EXPECT_EQ(q.cells[q.read_index], at(2, 1));
    EXPECT_EQ(q.cells[q.read_index + 1], at(2, 3));
    EXPECT_EQ(q.cells[q.read_index + 2], at(1, 2));
    EXPECT_EQ(q.cells[q.read_index + 3], at(3, 2));
}

TEST_F(BloodTest, BloodedSeaCarriesItButPlainSeaDoesNot) {
    // Blooded sea (0) is not plain sea: the spread crosses it to the next
    // island. A queued cell that sank to plain sea before its turn is not
    // blooded, but its neighbours are still queued.
    draw(100, 100, {"~~~~~~~", "~.0.~.~", "~~~~~~~"});
    push_blood(at(1, 1));
    ticks(10);
    EXPECT_EQ(world.map[at(1, 2)], 0x08);
    EXPECT_EQ(world.map[at(1, 3)] & 0x0F, 0x08 | (land_at(at(1, 3)) - 4));
    EXPECT_EQ(world.map[at(1, 5)], land_at(at(1, 5)));

    fresh();
    draw(100, 100, {"~~~~", "~~.~", "~~~~"});
    push_blood(at(1, 1));  // plain sea
    world_tick();
    EXPECT_EQ(world.map[at(1, 1)], sea);
    EXPECT_EQ(world.map[at(1, 2)], 0x08 | land_at(at(1, 2)));  // queued, still clean
    world_tick();
    EXPECT_EQ(world.map[at(1, 2)], 0x08 | (land_at(at(1, 2)) - 4));
}

TEST_F(BloodTest, ACellCleanedWhileTheSpreadGoesOnIsBloodedAgain) {
    // A row of land; the spread goes east from the west end. Cleaning a
    // cell behind the front (F1 clears its mark) lets the next cell out of
    // the queue queue it again; cleaned after the spread ended, it stays.
    draw(100, 100, {"~~~~~~~~", "~......~", "~~~~~~~~"});
    play.energy = 10;
    for (RowRay& ray : view.row_rays) ray = {cell_centre_x(at(1, 2)), cell_centre_y(at(1, 2)), 0, 0};
    world.map[at(1, 1)] |= 0x08;
    push_blood(at(1, 1));
    ticks(2);  // cells 1 and 2 blooded, 3 waiting
    ASSERT_EQ(world.map[at(1, 2)] & 4, 0);
    reshape_cell();  // cell 2 clean again, mark cleared
    EXPECT_EQ(world.map[at(1, 2)], land_at(at(1, 2)));
    world_tick();  // cell 3 out: queues cell 2 again
    world_tick();  // cell 2 (then 4, ...)
    EXPECT_EQ(world.map[at(1, 2)], 0x08 | (land_at(at(1, 2)) - 4));
    ticks(10);
    EXPECT_EQ(waiting_in_blood_queue(), 0u);
    reshape_cell();
    ticks(10);
    EXPECT_EQ(world.map[at(1, 2)], land_at(at(1, 2)));
}

TEST_F(BloodTest, EveryCellOfAWholeMapOfLandIsBlooded) {
    // Far more than 500 cells wait at once on a map that is all land: none
    // of them may be lost.
    for (int c = 0; c < map_cells; ++c) world.map[c] = land_at(uint16_t(c));
    const uint16_t egg = cell_at(128, 128);
    world.map[egg] |= object_bits(object_egg);
    world.egg_table[world.egg_count++] = egg;
    play.egg_countdown = 1;
    play.egg_period = 30000;
    ticks(60);
    uint32_t most_waiting = 0;
    int spreading_ticks = 0;
    for (int i = 0; i < 70000; ++i) {
        world_tick();
        ++spreading_ticks;
        most_waiting = std::max(most_waiting, waiting_in_blood_queue());
        if (waiting_in_blood_queue() == 0) break;
    }
    EXPECT_GT(most_waiting, 500u);
    // Every cell once, and the egg's cell once more.
    EXPECT_EQ(spreading_ticks, map_cells + 1);
    int clean = 0;
    for (uint8_t v : world.map) clean += (v & 4) != 0;
    EXPECT_EQ(clean, 0);
}

TEST_F(BloodTest, AFullQueueDropsTheNewCellAndKeepsTheWaitingOnes) {
    for (int i = 0; i < blood_queue_capacity - 1; ++i) push_blood(uint16_t(i + 1));
    ASSERT_EQ(waiting_in_blood_queue(), uint32_t(blood_queue_capacity - 1));
    const uint32_t read = play.blood_queue.read_index, write = play.blood_queue.write_index;
    push_blood(0xBEEF);
    EXPECT_EQ(play.blood_queue.read_index, read);
    EXPECT_EQ(play.blood_queue.write_index, write);
    EXPECT_EQ(play.blood_queue.cells[read], 1);  // the oldest is still there
    EXPECT_EQ(play.blood_queue.cells[write], 0);
}

// --- Energy tokens -------------------------------------------------------------------

using TokenTest = PlayTest;

std::vector<std::string> land_square(int size) {
    return std::vector<std::string>(size_t(size), std::string(size_t(size), '.'));
}

TEST_F(TokenTest, AppearsAtTheGeneratorsOffsetFromThePlayer) {
    draw(100, 100, land_square(31));
    put_player(at(15, 15));
    play.token_random = token_random_start;
    play.pending_tokens = 1;
    play.token_timer = 1;
    play.token_period = 20;
    world_tick();
    // 61090: bit 7 set, low bits 2: -2 columns; 62322: +2 rows.
    const uint16_t cell = at(17, 13);
    EXPECT_EQ(world.map[cell], 0xA0 | land_at(cell));
    EXPECT_EQ(play.just_spawned_cell, cell);
    EXPECT_EQ(play.pending_tokens, 0);
    EXPECT_EQ(play.token_due, 0);
    EXPECT_EQ(play.token_timer, 20);
}

TEST_F(TokenTest, TakesTheNextTryWhenACellIsNotFreeLand) {
    // The first try (-2, +2) falls on a palm tree, the second (+2, -1) on
    // blooded land, which takes a token.
    draw(100, 100, land_square(31));
    put_player(at(15, 15));
    world.map[at(17, 13)] = uint8_t(0xF0 | land_at(at(17, 13)));
    world.map[at(14, 17)] = uint8_t(land_at(at(14, 17)) - 4);
    play.token_random = token_random_start;
    play.pending_tokens = 3;
    play.token_timer = 1;
    world_tick();
    EXPECT_EQ(world.map[at(14, 17)], 0xA0 | (land_at(at(14, 17)) - 4));
    EXPECT_EQ(play.pending_tokens, 2);
}

TEST_F(TokenTest, FiveMissesLeaveTheTokenPending) {
    // The player alone on one cell: the five tries (-2 2, 2 -1, 0 14,
    // -11 -6, 15 -2) all fall in the sea.
    world.map[cell_at(60, 60)] = land_at(cell_at(60, 60));
    put_player(cell_at(60, 60));
    play.token_random = token_random_start;
    play.pending_tokens = 1;
    play.token_timer = 1;
    play.token_period = 20;
    world_tick();
    EXPECT_EQ(play.pending_tokens, 1);
    EXPECT_EQ(play.token_due, 0);
    uint32_t v = token_random_start;
    for (int i = 0; i < 10; ++i) v = token_step(v);
    EXPECT_EQ(play.token_random, v);
    int tokens = 0;
    for (uint8_t c : world.map) tokens += (c & 0xF0) == 0xA0;
    EXPECT_EQ(tokens, 0);
}

TEST_F(TokenTest, ADueTokenWaitsForOneToBecomePending) {
    draw(100, 100, land_square(31));
    put_player(at(15, 15));
    play.token_random = token_random_start;
    play.pending_tokens = 0;
    play.token_timer = 1;
    play.token_period = 30;
    play.pending_timer = 3;
    play.pending_period = 40;
    world_tick();
    EXPECT_EQ(play.token_due, 1);
    EXPECT_EQ(play.token_random, token_random_start);
    world_tick();
    EXPECT_EQ(play.token_due, 1);
    world_tick();  // the pending timer runs out: a token at once
    EXPECT_EQ(play.token_due, 0);
    EXPECT_EQ(play.pending_tokens, 0);
    EXPECT_EQ(play.pending_timer, 40);
    EXPECT_EQ(world.map[at(17, 13)] & 0xF0, 0xA0);
}

TEST_F(TokenTest, ATokenOnThePlayersOwnCellDoesNotKill) {
    world.map[player_cell()] = 0xA7;
    check_player_cell();
    EXPECT_EQ(render.flash_countdown, 0);
}

// --- The order of a world tick ----------------------------------------------------

using WorldTickTest = PlayTest;

TEST_F(WorldTickTest, NecromancersMoveOnEveryTwentyFifthTick) {
    draw(100, 100, {"~~~", "~n~", "~~~"});
    play.necromancer_phase = 0;
    ticks(24);
    EXPECT_EQ(world.necromancer_table[0].cell, at(1, 1));
    EXPECT_EQ(play.necromancer_phase, 24);
    world_tick();
    EXPECT_NE(world.necromancer_table[0].cell, at(1, 1));
    EXPECT_EQ(play.necromancer_phase, 0);
}

TEST_F(WorldTickTest, FramesRunZeroToNineAndTheTickClearsItsFlag) {
    play.soul_frame = 8;
    play.egg_frame = 9;
    platform.world_tick_due = 1;
    world_tick();
    EXPECT_EQ(platform.world_tick_due, 0);
    EXPECT_EQ(play.soul_frame, 9);
    EXPECT_EQ(play.egg_frame, 0);
    world_tick();
    EXPECT_EQ(play.soul_frame, 0);
    EXPECT_EQ(play.egg_frame, 1);
}

TEST_F(WorldTickTest, AnActivatedStoneShowsThreeFurtherPicturesOnePerTick) {
    draw(100, 100, {"~~~~", "~SSO", "~~~~"});
    activate_stone(at(1, 2));
    ASSERT_EQ(play.stone_anim_entry, 1);
    // The CGA build's sprite sets: 1654 bytes each, the waiting stone set 16.
    for (int step = 1; step <= 3; ++step) {
        world_tick();
        EXPECT_EQ(world.stone_table[1].stone_picture, (16 + step) * 1654);
    }
    world_tick();
    EXPECT_EQ(world.stone_table[1].stone_picture, 19 * 1654);
    EXPECT_EQ(world.stone_table[0].stone_picture, 16 * 1654);
    EXPECT_EQ(play.stone_anim_steps, 0);
}

TEST_F(WorldTickTest, CreaturesMoveInTheTicksOrderTreesBeforeSouls) {
    // A tree hops onto the cell a lost soul was about to glide into; the
    // soul, moving after the trees, finds it taken and bounces.
    draw(100, 100, {"~~~~~~~~~~", "~.L......@", "~~~~~~~~~~"});
    world.soul_table[0].x = uint16_t(world.soul_table[0].x + 100);
    world.soul_table[0].vy = 0;
    put_player(at(1, 9));
    world.map[at(1, 9)] = land_at(at(1, 9));
    const uint16_t tree = at(1, 1);
    world.map[tree] |= object_bits(object_tree);
    world.tree_table[world.tree_count++] = {tree, 1};
    // The tree 8 columns west of the player: -8 >> 3 = -1, it lands on
    // column 2... which the soul holds (not free), so it takes column 3.
    world_tick();
    EXPECT_EQ(world.tree_table[0].cell, at(1, 3));
    EXPECT_EQ(world.soul_table[0].vx, -40);
}

// --- The start of a game ------------------------------------------------------

TEST_F(WorldTickTest, AStoneStillChangingWhenAGameEndsDoesNotChangeInTheNext) {
    // The last game ended with two pictures of its stone at entry 0 still
    // to come; this world's stone at entry 0 must stay a waiting stone.
    draw(100, 100, {"~~~~", "~SO~", "~~~~"});
    play.stone_anim_entry = 0;
    play.stone_anim_steps = 2;
    start_game_state();
    ticks(3);
    EXPECT_EQ(world.stone_table[0].stone_picture, stone_start_picture());
    activate_stone(at(1, 1));
    EXPECT_TRUE(sounding(sound_stone));
    EXPECT_EQ(play.stones_activated, 1);
}

}  // namespace
