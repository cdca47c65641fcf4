#include "world/create_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "play/play_state.h"
#include "world/stored_world.h"
#include "world/world_map.h"

namespace {

// File-level because the hooks are plain function pointers: the lambdas installed in them can't
// capture anything.
std::vector<std::string> calls;
uint8_t fixture_record[world_record_bytes];
uint8_t fixture_bitmap[land_bitmap_bytes];

// A record with world 101's land parameters (whose land has 6324 cells
// that are not sea), an obelisk at row 130 column 140 and nothing else.
void make_fixture_record() {
    std::memset(fixture_record, 0, sizeof fixture_record);
    // Nine little-endian words from offset 0, the last of them the land seed: 12749 is 0x31CD,
    // stored as CD 31 at 0x10. It is also the seed expected after creation.
    const uint16_t land[9] = {42, 176, 88, 40, 86, 100, 100, 29, 12749};
    for (int i = 0; i < 9; ++i) {
        fixture_record[2 * i] = uint8_t(land[i]);
        fixture_record[2 * i + 1] = uint8_t(land[i] >> 8);
    }
    const uint16_t corner = 74 * 256 + 74;
    // Ranges of one byte each, the base cell low byte first, then first_shape 1. The other bands
    // stay zero from the memset.
    const uint8_t band[6] = {106, 106, uint8_t(corner), uint8_t(corner >> 8), 1, 0};
    std::memcpy(fixture_record + record_bands, band, 6);
    // Five empty lists, the unread word, then the obelisk's stored cell.
    const uint16_t obelisk = stored_cell_word(130 * 256 + 140);
    // Five counts and the unread word take 12 bytes. The cell goes in high byte first, unlike the
    // land words above.
    fixture_record[record_lists + 12] = uint8_t(obelisk >> 8);
    fixture_record[record_lists + 13] = uint8_t(obelisk);
}

struct CreateWorldTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        play = PlayState{};
        calls.clear();
        saved_banner = creation_banner_hook;
        saved_record = world_record_hook;
        saved_bitmap = land_bitmap_hook;
        creation_banner_hook = nullptr;
        world_record_hook = nullptr;
        land_bitmap_hook = nullptr;
        make_fixture_record();
        // Bitmap: rows 10..19, columns 0..15 of the picture are land.
        std::memset(fixture_bitmap, 0, sizeof fixture_bitmap);
        for (int r = 10; r < 20; ++r) fixture_bitmap[r * 16] = fixture_bitmap[r * 16 + 1] = 0xFF;
    }
    void TearDown() override {
        creation_banner_hook = saved_banner;
        world_record_hook = saved_record;
        land_bitmap_hook = saved_bitmap;
    }
    static void install_fixture() {
        creation_banner_hook = [](uint16_t n) { calls.push_back("banner " + std::to_string(n)); };
        world_record_hook = [](uint8_t* r) {
            calls.push_back("record " + std::to_string(world.world_number));
            std::memcpy(r, fixture_record, world_record_bytes);
            return true;
        };
        land_bitmap_hook = [](int i, uint8_t* b) {
            calls.push_back("bitmap " + std::to_string(i));
            std::memcpy(b, fixture_bitmap, land_bitmap_bytes);
            return true;
        };
    }
    void (*saved_banner)(uint16_t) = nullptr;
    bool (*saved_record)(uint8_t*) = nullptr;
    bool (*saved_bitmap)(int, uint8_t*) = nullptr;
};

TEST_F(CreateWorldTest, StoredWorldsNeedTheirRecordReader) {
    for (int n : {1, 5, 99, 100}) EXPECT_FALSE(world_available(uint16_t(n))) << n;
    for (int n : {101, 5000, 9999}) EXPECT_TRUE(world_available(uint16_t(n))) << n;
    for (int n : {0, 10000, 65535}) EXPECT_FALSE(world_available(uint16_t(n))) << n;
    world_record_hook = [](uint8_t*) { return true; };
    EXPECT_TRUE(world_available(1));
    EXPECT_TRUE(world_available(100));
}

// Worlds that are not a multiple of 5 read their record and build their
// land from its parameters; every fifth reads its land bitmap as well and
// takes its land from that alone.
TEST_F(CreateWorldTest, StoredWorldsTakeTheirLandFromParametersOrBitmap) {
    install_fixture();
    struct Case {
        uint16_t world;
        std::vector<std::string> calls;
        uint16_t land_cells;
    } cases[] = {
        {1, {"banner 1", "record 1"}, 6324},
        {42, {"banner 42", "record 42"}, 6324},
        {99, {"banner 99", "record 99"}, 6324},
        {5, {"banner 5", "record 5", "bitmap 0"}, 160},
        {50, {"banner 50", "record 50", "bitmap 9"}, 160},
        {100, {"banner 100", "record 100", "bitmap 19"}, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        world = WorldState{};
        calls.clear();
        world.world_number = c.world;
        world.shape_centres[1] = 1234;
        EXPECT_TRUE(create_world());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(world.land_cell_count, c.land_cells);
        EXPECT_EQ(world.random_seed, 12749) << "play runs on from the record's land seed";
        EXPECT_EQ(world.obelisk_cell, 130 * 256 + 140);
        EXPECT_EQ(world.map[130 * 256 + 140] & 0xF0, 0xD0);
        if (c.land_cells == 160) {
            EXPECT_EQ(world.shape_centres[1], 0) << "every creation starts with an empty centre list";
        }
    }
}

// A read given up (the player left its retry screen) ends the creation
// there: no bitmap after a record given up, and the caller is told.
TEST_F(CreateWorldTest, AReadGivenUpEndsTheCreation) {
    install_fixture();
    world_record_hook = [](uint8_t*) {
        calls.push_back("record given up");
        return false;
    };
    world.world_number = 5;
    EXPECT_FALSE(create_world());
    EXPECT_EQ(calls, (std::vector<std::string>{"banner 5", "record given up"}));

    install_fixture();
    land_bitmap_hook = [](int, uint8_t*) {
        calls.push_back("bitmap given up");
        return false;
    };
    calls.clear();
    EXPECT_FALSE(create_world());
    EXPECT_EQ(calls, (std::vector<std::string>{"banner 5", "record 5", "bitmap given up"}));
}

TEST_F(CreateWorldTest, GeneratedWorldsReadNothing) {
    // The readers are installed although none should run, so a stray read would appear in the log.
    install_fixture();
    world.world_number = 101;
    create_world();
    EXPECT_EQ(calls, (std::vector<std::string>{"banner 101"}));
    // The same count as the stored worlds above, as the fixture record carries world 101's land
    // parameters.
    EXPECT_EQ(world.land_cell_count, 6324);
}

}  // namespace
