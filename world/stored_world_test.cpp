#include "world/stored_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "play/play_state.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace {

uint16_t at(int row, int column) { return uint16_t(row * 256 + column); }

// A record written by hand, field by field, as the file lays it out.
struct RecordWriter {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(world_record_bytes, 0);
    int list_at = record_lists;

    void little(int offset, uint16_t v) {
        bytes[size_t(offset)] = uint8_t(v);
        bytes[size_t(offset) + 1] = uint8_t(v >> 8);
    }
    void big(int offset, uint16_t v) {
        bytes[size_t(offset)] = uint8_t(v >> 8);
        bytes[size_t(offset) + 1] = uint8_t(v);
    }
    // A sound land block: one shape, band 0 chosen by it.
    RecordWriter() {
        little(0, 1);
        little(record_bands + 4, 1);
    }
    // Words past the record's end are counted but have nowhere to go.
    void word(uint16_t v) {
        if (list_at + 2 <= world_record_bytes) big(list_at, v);
        list_at += 2;
    }
    // A list as the record holds it: the count, then each cell less 32768.
    void list(std::initializer_list<uint16_t> cells) {
        word(uint16_t(cells.size()));
        for (uint16_t c : cells) word(uint16_t(c - 32768));
    }
    void count_only(uint16_t n) { word(n); }
};

// A map of clean land everywhere but a sea row 100, as a classified map
// holds it (parity by row + column).
void land_everywhere() {
    for (int i = 0; i < map_cells; ++i) world.map[i] = uint8_t(((i >> 8) + (i & 255)) & 1 ? 7 : 6);
    for (int c = 0; c < 256; ++c) world.map[at(100, c)] = terrain_sea;
}

// The nine items of the lists with these counts (the unread word and the
// obelisk are single words whatever their count says); every cell is row
// 128 column 0.
void fill_lists(RecordWriter& r, std::initializer_list<uint16_t> counts) {
    int item = 0;
    for (uint16_t n : counts) {
        if (item == 5 || item == 6) {
            r.word(0);
        } else {
            r.word(n);
            for (int i = 0; i < n; ++i) r.word(0);
        }
        ++item;
    }
}

struct StoredWorldTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        play = PlayState{};
    }
};

TEST_F(StoredWorldTest, SpecialWorldsAreEveryFifthLookedUpByTheLowByte) {
    const struct {
        uint16_t world;
        int index;
    } cases[] = {{5, 0}, {10, 1}, {50, 9}, {95, 18}, {100, 19}, {1, -1}, {4, -1}, {99, -1}, {0, -1}, {256 + 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(special_world_index(c.world), c.index) << c.world;
}

TEST_F(StoredWorldTest, FirstBitIsRow64Column64AndEndsAsQuicksand) {
    std::memset(world.map, 0xB7, sizeof world.map);  // what the last world left
    uint8_t bitmap[land_bitmap_bytes] = {};
    bitmap[0] = 0x80;
    expand_land_bitmap(bitmap);
    EXPECT_EQ(world.map[at(64, 64)], terrain_quicksand);
    EXPECT_EQ(world.land_cell_count, 1);
    int land = 0;
    for (int i = 0; i < map_cells; ++i) land += world.map[i] != terrain_sea;
    EXPECT_EQ(land, 1);

    // The last bit of the last byte: row 191, column 191.
    std::memset(bitmap, 0, sizeof bitmap);
    bitmap[land_bitmap_bytes - 1] = 0x01;
    bitmap[16 * 3 + 1] = 0x40;  // row 67, column 64 + 8 + 1
    expand_land_bitmap(bitmap);
    EXPECT_EQ(world.map[at(191, 191)], terrain_quicksand);
    EXPECT_EQ(world.map[at(67, 73)], terrain_quicksand);
    EXPECT_EQ(world.land_cell_count, 2);
}

TEST_F(StoredWorldTest, AFullBitmapHasAQuicksandRimAndSeaAllRound) {
    uint8_t bitmap[land_bitmap_bytes];
    std::memset(bitmap, 0xFF, sizeof bitmap);
    expand_land_bitmap(bitmap);
    EXPECT_EQ(world.land_cell_count, 128 * 128);
    for (int k = 64; k <= 191; ++k) {
        EXPECT_EQ(world.map[at(64, k)], terrain_quicksand) << k;
        EXPECT_EQ(world.map[at(191, k)], terrain_quicksand) << k;
        EXPECT_EQ(world.map[at(k, 64)], terrain_quicksand) << k;
        EXPECT_EQ(world.map[at(k, 191)], terrain_quicksand) << k;
        EXPECT_EQ(world.map[at(63, k)], terrain_sea) << k;
        EXPECT_EQ(world.map[at(k, 192)], terrain_sea) << k;
    }
    EXPECT_EQ(world.map[at(65, 65)], terrain_land_even);
    EXPECT_EQ(world.map[at(65, 66)], terrain_land_odd);
    EXPECT_EQ(world.map[at(190, 190)], terrain_land_even);
    EXPECT_EQ(world.map[at(0, 0)], terrain_sea);
    EXPECT_EQ(world.map[at(255, 255)], terrain_sea);
}

TEST_F(StoredWorldTest, PlayValuesStartAndSeedComeFromTheRecord) {
    RecordWriter r;
    r.little(record_land_seed, 0xBEEF);
    r.big(record_view_heading, 270);
    r.big(record_blood_mode, 0);
    r.big(record_egg_period, 1234);
    r.big(record_soul_range, 2000);
    r.big(record_token_period, 17);
    r.big(record_pending_period, 33);
    r.big(record_pending_tokens, 4);
    r.big(record_energy, 300);
    r.big(record_start_cell, 0);  // stored word 0: row 128, column 0
    for (int i = 0; i < 7; ++i) r.count_only(0);
    land_everywhere();
    world.random_seed = 1;
    apply_world_record(r.bytes.data());
    EXPECT_EQ(world.random_seed, 0xBEEF);
    EXPECT_EQ(play.view_heading, 270);
    EXPECT_EQ(play.blood_mode, 1);
    EXPECT_EQ(play.egg_countdown, 1234);
    EXPECT_EQ(play.egg_period, 1234);
    EXPECT_EQ(play.soul_range, 2000);
    EXPECT_EQ(play.token_timer, 17);
    EXPECT_EQ(play.token_period, 17);
    EXPECT_EQ(play.pending_timer, 33);
    EXPECT_EQ(play.pending_period, 33);
    EXPECT_EQ(play.pending_tokens, 4);
    EXPECT_EQ(play.energy, 300);
    EXPECT_EQ(play.player_x, 0x0080);
    EXPECT_EQ(play.player_y, 0x8080);

    r.big(record_blood_mode, 1);
    r.big(record_start_cell, 0xFFFF);  // row 127, column 255
    apply_world_record(r.bytes.data());
    EXPECT_EQ(play.blood_mode, 0);
    EXPECT_EQ(play.player_x, 0xFF80);
    EXPECT_EQ(play.player_y, 0x7F80);
}

TEST_F(StoredWorldTest, ObjectListsFollowOneAnotherAndMarkTheMap) {
    RecordWriter r;
    r.list({at(50, 50), at(50, 60)});  // trees
    r.list({});                        // no necromancers: the tokens follow at once
    r.list({at(60, 10)});              // tokens
    r.list({at(61, 11), at(62, 12)});  // eggs
    r.list({at(70, 20), at(100, 30)}); // stones, the second on the sea row
    r.word(0x1234);                    // not read
    r.word(uint16_t(at(80, 40) - 32768));  // the obelisk
    r.list({at(90, 90)});              // lost souls
    r.list({at(95, 95), at(96, 97)});  // palm trees
    land_everywhere();
    apply_world_record(r.bytes.data());

    EXPECT_EQ(world.tree_count, 2);
    EXPECT_EQ(world.tree_table[0].cell, at(50, 50));
    EXPECT_EQ(world.tree_table[0].countdown, 9);
    EXPECT_EQ(world.tree_table[1].countdown, 13);
    EXPECT_EQ(world.map[at(50, 50)], 0x82);  // blooded under the tree, row + column even
    EXPECT_EQ(world.map[at(50, 61)], 0x03);  // its neighbours blooded too
    EXPECT_EQ(world.map[at(49, 60)], 0x03);
    EXPECT_EQ(world.map[at(51, 51)], 0x06);  // a diagonal one is not
    EXPECT_EQ(world.necromancer_count, 0);
    EXPECT_EQ(world.map[at(60, 10)], 0xA6);
    EXPECT_EQ(world.egg_count, 2);
    EXPECT_EQ(world.egg_table[1], at(62, 12));
    EXPECT_EQ(world.map[at(61, 11)], 0xB6);
    EXPECT_EQ(world.stone_count, 2);
    EXPECT_EQ(world.stone_table[1].cell, at(100, 30));
    EXPECT_EQ(world.stone_table[1].stone_picture, stone_start_picture());
    EXPECT_EQ(world.map[at(100, 30)], 0xC4);  // over whatever terrain is there
    EXPECT_EQ(world.obelisk_cell, at(80, 40));
    EXPECT_EQ(world.map[at(80, 40)], 0xD6);
    EXPECT_EQ(world.soul_count, 1);
    const SoulRecord& s = world.soul_table[0];
    EXPECT_EQ(s.x, 90 * 256 + 128);
    EXPECT_EQ(s.y, 90 * 256 + 128);
    EXPECT_EQ(s.prev_x, s.x);
    EXPECT_EQ(s.prev_y, s.y);
    EXPECT_EQ(s.vx, 40);
    EXPECT_EQ(s.vy, 40);
    EXPECT_EQ(world.map[at(90, 90)], 0xE6);
    EXPECT_EQ(world.map[at(95, 95)], 0xF2);  // the palm's ground blooded
    EXPECT_EQ(world.map[at(96, 97)], 0xF3);

    // The reserved field and the unread word change nothing.
    std::vector<uint8_t> before(world.map, world.map + map_cells);
    r.bytes[0x3A] = 0xFF;
    r.bytes[0x3D] = 0x55;
    land_everywhere();
    r.big(record_lists + 2 * 12, 0xFFFF);  // the unread word, after 3 + 1 + 2 + 3 + 3 words of lists
    apply_world_record(r.bytes.data());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), world.map));
    EXPECT_EQ(world.obelisk_cell, at(80, 40));
}

// Records that break the limits of the tables or of the 512 bytes.
TEST_F(StoredWorldTest, RecordFaults) {
    struct Case {
        const char* name;
        void (*make)(RecordWriter&);
        const char* fault;  // null: sound
    };
    const Case cases[] = {
        {"empty lists", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 0, 0, 0, 0, 0, 0}); }, nullptr},
        {"every table full", [](RecordWriter& r) { fill_lists(r, {31, 16, 0, 16, 16, 0, 0, 16, 0}); }, nullptr},
        {"lists end at byte 512", [](RecordWriter& r) { fill_lists(r, {0, 0, 215, 0, 0, 0, 0, 0, 0}); }, nullptr},
        {"one cell past 512", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 0, 0, 0, 0, 0, 216}); },
         "the object lists run past byte 512"},
        {"32 trees", [](RecordWriter& r) { fill_lists(r, {32, 0, 0, 0, 0, 0, 0, 0, 0}); }, "more than 31 arboreal trees"},
        {"17 necromancers", [](RecordWriter& r) { fill_lists(r, {0, 17, 0, 0, 0, 0, 0, 0, 0}); },
         "more than 16 necromancers"},
        {"17 eggs", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 17, 0, 0, 0, 0, 0}); }, "more than 16 blood eggs"},
        {"17 stones", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 0, 17, 0, 0, 0, 0}); }, "more than 16 stones"},
        {"17 lost souls", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 0, 0, 0, 0, 17, 0}); }, "more than 16 lost souls"},
        {"a token count of 65535", [](RecordWriter& r) { fill_lists(r, {0, 0, 0, 0, 0, 0, 0, 0, 0}); r.big(record_lists + 4, 0xFFFF); },
         "the object lists run past byte 512"},
        {"shape_count 0", [](RecordWriter& r) { r.little(0, 0); }, "shape_count outside 1..100"},
        {"shape_count 101", [](RecordWriter& r) { r.little(0, 101); }, "shape_count outside 1..100"},
        {"shape_count 257", [](RecordWriter& r) { r.little(0, 257); }, "shape_count outside 1..100"},
        {"shape_count 100", [](RecordWriter& r) { r.little(0, 100); }, nullptr},
        {"no band for shape 1", [](RecordWriter& r) { r.little(record_bands + 4, 2); },
         "no placement band is chosen by the first shape"},
        {"band 3 for shape 1", [](RecordWriter& r) { r.little(record_bands + 4, 0); r.little(record_bands + 18 + 4, 1); }, nullptr},
        {"heading 360", [](RecordWriter& r) { r.big(record_view_heading, 360); }, "view_heading outside 0..359"},
        {"heading 359", [](RecordWriter& r) { r.big(record_view_heading, 359); }, nullptr},
    };
    for (const Case& c : cases) {
        RecordWriter r;
        c.make(r);
        const char* fault = world_record_fault(r.bytes.data());
        if (c.fault) {
            EXPECT_STREQ(fault, c.fault) << c.name;
        } else {
            EXPECT_EQ(fault, nullptr) << c.name << ": " << fault;
        }
    }
}

// Applying a damaged record reads nothing past its end and places no more
// entries than a table holds.
TEST_F(StoredWorldTest, ADamagedRecordStaysWithinTheRecordAndTheTables) {
    RecordWriter r;
    r.word(40);  // 40 trees, all on row 128 column 0
    for (int i = 0; i < 40; ++i) r.word(0);
    r.word(0xFFFF);  // necromancers, far more than fit
    land_everywhere();
    world.soul_count = 3;
    apply_world_record(r.bytes.data());  // the sanitizer build sees any read past the vector
    EXPECT_EQ(world.tree_count, 31);
    EXPECT_EQ(world.necromancer_count, 16);
    EXPECT_EQ(world.soul_count, 0);
}

}  // namespace
