// Whole generated worlds, each chosen for a path that few worlds take.
//
// Rejection loops (palms, start, obelisk, lost souls) pick until they
// succeed, so a draw added or lost before one of them often leaves the world
// unchanged: the loop simply lands on the same cell one pick later or
// sooner. Only the worlds where the lost or added pick would have succeeded
// show it, which is why single well-known worlds are not enough and why
// these rows pin the map's CRC-32 (as world_info prints it) and the final
// seed. The values come from a separate, literal build of the generation
// rules (whole-map sweeps, no shortcuts) checked against every world from
// 101 to 9999.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "play/play_state.h"
#include "world/create_world.h"
#include "world/land_builder.h"
#include "world/world_map.h"

namespace {

// The standard CRC-32 (reflected, polynomial 0xEDB88320), a byte at a time.
uint32_t crc32_of(const uint8_t* bytes, int size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (int i = 0; i < size; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
    return ~crc;
}

struct Cell {
    int row, column;
};

struct GeneratedWorld {
    int number;
    int land_cell_count, centre_count;
    int trees, necromancers, eggs, stones;
    Cell start, obelisk;
    int view_heading, blood_mode;
    uint16_t random_seed;
    uint32_t map_crc32;
    const char* path;  // what this world exercises
};

const GeneratedWorld worlds[] = {
    {101, 6324, 16, 31, 6, 1, 6, {170, 96}, {163, 102}, 54, 1, 34197, 0x3f95417b, "the worked example"},
    {102, 7491, 20, 31, 6, 2, 9, {120, 79}, {183, 182}, 172, 1, 28257, 0x51737589,
     "start on its first centre, walks of 256, discs of radius 4, a soul refused at a summed distance of 128+"},
    {103, 8473, 22, 31, 7, 6, 4, {107, 172}, {155, 182}, 61, 1, 36765, 0xaf0f6f39,
     "obelisk on its candidate centre, a kind draw equal to the disc limit"},
    {104, 11468, 16, 31, 4, 3, 9, {86, 119}, {117, 152}, 82, 1, 26165, 0xb993c9b9,
     "boxes from second size draws of 128+, discs of radius 25"},
    {105, 11912, 16, 31, 6, 3, 4, {142, 101}, {82, 175}, 148, 0, 43408, 0xda04f2b2, "blood mode 0: stones halved"},
    {108, 2986, 6, 28, 4, 2, 6, {129, 147}, {127, 137}, 119, 1, 40329, 0x69a76172,
     "a soul refused within distance 5, trees short"},
    {127, 10138, 15, 31, 7, 4, 9, {125, 120}, {82, 148}, 117, 1, 18607, 0x0d1ff351,
     "a wander whose size sum passes 255"},
    {133, 3262, 1, 31, 5, 3, 2, {118, 106}, {98, 140}, 46, 0, 31131, 0x5e7af7d0, "one centre: obelisk from cell 0"},
    {169, 11904, 17, 31, 5, 4, 7, {142, 101}, {151, 74}, 164, 1, 49300, 0xb1a26c0a,
     "a wander without merging runs over a lone earlier-land cell"},
    {200, 4957, 8, 31, 5, 5, 4, {147, 150}, {113, 124}, 146, 1, 29822, 0x28534e03, "blood draw 219: blood mode 1"},
    {274, 2436, 6, 22, 5, 2, 2, {143, 148}, {123, 117}, 95, 0, 26755, 0x8fcda6fe, "blood draw 220: blood mode 0"},
    {278, 8312, 9, 31, 4, 3, 9, {100, 156}, {118, 91}, 207, 1, 44656, 0xed930188, "obelisk on blooded land"},
    {363, 1652, 4, 25, 4, 1, 8, {122, 126}, {138, 143}, 132, 1, 29572, 0xfbe0cf95, "stones short"},
    {683, 1875, 4, 22, 4, 1, 9, {122, 126}, {139, 121}, 132, 1, 27267, 0xaf4fb696, "22 trees"},
    {1344, 9418, 18, 31, 7, 5, 4, {137, 81}, {137, 81}, 211, 1, 36499, 0xc386ee2f, "obelisk on the start cell"},
    {2680, 1553, 7, 18, 6, 5, 3, {148, 141}, {121, 135}, 116, 1, 36206, 0x7ac1ad0f, "3 stones of 4"},
    {2923, 1339, 4, 3, 4, 3, 2, {122, 126}, {137, 116}, 201, 0, 35465, 0xbb037342, "3 trees"},
    {4792, 1805, 3, 21, 6, 6, 6, {126, 127}, {137, 143}, 180, 1, 37756, 0x26e5ce62, "necromancers short"},
    {7454, 1223, 5, 13, 5, 6, 4, {111, 131}, {101, 128}, 61, 1, 32903, 0x1e4dcdde, "necromancers short"},
    {9003, 1508, 4, 16, 4, 6, 7, {122, 126}, {156, 141}, 234, 1, 35966, 0x41880052, "necromancers short"},
    {9604, 20320, 14, 31, 6, 3, 7, {152, 137}, {194, 204}, 154, 1, 42317, 0x2c344254,
     "a wander across the map's last column and row"},
    {9607, 4305, 1, 31, 4, 5, 4, {110, 114}, {133, 107}, 56, 1, 22893, 0x84e1613c, "one centre"},
    {9999, 9414, 15, 31, 6, 6, 4, {120, 98}, {149, 187}, 91, 1, 39806, 0x86bcd8d6, "the last world"},
};

struct GeneratedWorldTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        play = PlayState{};
        creation_banner_hook = nullptr;  // no screen here
        land_builder_full_sweeps = false;
    }
    void create(int n) {
        world.world_number = uint16_t(n);
        create_world();
    }
};

TEST_F(GeneratedWorldTest, WorldsOfRarePathsComeOutExactly) {
    for (const GeneratedWorld& w : worlds) {
        create(w.number);
        SCOPED_TRACE(::testing::Message() << "world " << w.number << ": " << w.path);
        EXPECT_EQ(world.land_cell_count, w.land_cell_count);
        EXPECT_EQ(world.centre_count, w.centre_count);
        EXPECT_EQ(world.tree_count, w.trees);
        EXPECT_EQ(world.necromancer_count, w.necromancers);
        EXPECT_EQ(world.egg_count, w.eggs);
        EXPECT_EQ(world.stone_count, w.stones);
        EXPECT_EQ(play.energy, 4 * w.stones) << "from the stones placed";
        EXPECT_EQ(play.player_y >> 8, w.start.row);
        EXPECT_EQ(play.player_x >> 8, w.start.column);
        EXPECT_EQ(world.obelisk_cell, cell_at(uint8_t(w.obelisk.row), uint8_t(w.obelisk.column)));
        EXPECT_EQ(play.view_heading, w.view_heading);
        EXPECT_EQ(play.blood_mode, w.blood_mode);
        EXPECT_EQ(world.random_seed, w.random_seed);
        EXPECT_EQ(crc32_of(world.map, map_cells), w.map_crc32);
    }
}

// Worlds 101 to 600 in one sum: the CRC-32 running over each world's map
// followed by its final seed (low byte first).
TEST_F(GeneratedWorldTest, FiveHundredWorldsInARow) {
    uint32_t crc = 0;
    for (int n = 101; n <= 600; ++n) {
        create(n);
        const uint8_t seed[2] = {uint8_t(world.random_seed), uint8_t(world.random_seed >> 8)};
        crc = crc32_of(world.map, map_cells, crc);
        crc = crc32_of(seed, 2, crc);
    }
    EXPECT_EQ(crc, 0xe25922c4u);
}

}  // namespace
