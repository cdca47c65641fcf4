#include "world/create_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/world_map.h"

namespace {

std::vector<int> calls;

struct CreateWorldTest : ::testing::Test {
    void SetUp() override {
        world = WorldState{};
        calls.clear();
        saved_banner = creation_banner_hook;
        saved_stored = stored_world_hook;
        creation_banner_hook = nullptr;
        stored_world_hook = nullptr;
    }
    void TearDown() override {
        creation_banner_hook = saved_banner;
        stored_world_hook = saved_stored;
    }
    void (*saved_banner)(uint16_t) = nullptr;
    void (*saved_stored)(uint16_t) = nullptr;
};

TEST_F(CreateWorldTest, StoredWorldsNeedTheirBuilder) {
    for (int n : {1, 5, 99, 100}) EXPECT_FALSE(world_available(uint16_t(n))) << n;
    for (int n : {101, 5000, 9999}) EXPECT_TRUE(world_available(uint16_t(n))) << n;
    for (int n : {0, 10000, 65535}) EXPECT_FALSE(world_available(uint16_t(n))) << n;
    stored_world_hook = [](uint16_t) {};
    EXPECT_TRUE(world_available(1));
    EXPECT_TRUE(world_available(100));
}

TEST_F(CreateWorldTest, ShowsTheBannerThenBuildsByTheWorldsKind) {
    creation_banner_hook = [](uint16_t n) { calls.push_back(-n); };
    stored_world_hook = [](uint16_t n) { calls.push_back(n); };
    world.world_number = 42;
    world.shape_centres[1] = 1234;
    create_world();
    EXPECT_EQ(calls, (std::vector<int>{-42, 42}));
    EXPECT_EQ(world.shape_centres[1], 0) << "every creation starts with an empty centre list";
    EXPECT_EQ(world.land_cell_count, 0) << "a stored world is left to its builder";

    calls.clear();
    world.world_number = 101;
    create_world();
    EXPECT_EQ(calls, (std::vector<int>{-101}));
    EXPECT_EQ(world.land_cell_count, 6324);
}

}  // namespace
