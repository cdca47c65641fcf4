// The hundred designed worlds as the build wrote them into the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "platform/platform_state.h"
#include "play/actions.h"
#include "play/play_state.h"
#include "tools/worlds/world_files.h"
#include "tools/worlds/world_proof.h"
#include "tools/worlds/world_reach.h"
#include "tools/worlds/world_source.h"
#include "world/world_map.h"

namespace worlds {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

struct DesignedWorlds : ::testing::Test {
    static void SetUpTestSuite() {
        std::vector<std::string> problems;
        ASSERT_TRUE(read_world_sources(std::filesystem::path(KL_SOURCE_DIR) / "worlds", designs, problems))
            << joined(problems);
        std::string error;
        ASSERT_TRUE(use_world_files_in(KL_DATA_DIR, error)) << error;
        proofs.clear();
        for (const WorldDesign& d : designs) {
            ASSERT_TRUE(build_world(uint16_t(d.number), error)) << error;
            proofs.push_back(prove_world());
        }
    }
    static const WorldProof& proof(int n) { return proofs[size_t(n - 1)]; }
    static inline std::vector<WorldDesign> designs;
    static inline std::vector<WorldProof> proofs;
};

TEST_F(DesignedWorlds, TheDataFilesHoldTheSources) {
    EXPECT_TRUE(check_world_files(designs, KL_DATA_DIR).empty()) << joined(check_world_files(designs, KL_DATA_DIR));
}

// Each world as the game builds it is the one its source describes, can be
// solved within its energy, and starts the player somewhere safe.
TEST_F(DesignedWorlds, EachLoadsAsItsSourceSaysAndIsSolved) {
    std::string error;
    for (const WorldDesign& d : designs) {
        ASSERT_TRUE(build_world(uint16_t(d.number), error)) << error;
        EXPECT_TRUE(compare_with_design(d).empty()) << joined(compare_with_design(d));
        const WorldProof& p = proof(d.number);
        EXPECT_TRUE(p.solved) << "world " << d.number << ": " << p.problem;
        EXPECT_TRUE(p.start_safe()) << "world " << d.number << ": " << joined(p.start_problems);
        EXPECT_GE(p.stones, 2) << d.number;
    }
}

// World 1 teaches: one island, the stones beside the obelisk, nothing
// hostile, energy to spare; and from the start, as the view first shows
// it, the pointer reaches both stones and the obelisk, each drawn, so that
// it is solved without a journey or a turn.
TEST_F(DesignedWorlds, TheFirstWorldTeaches) {
    const WorldProof& p = proof(1);
    EXPECT_EQ(p.plan_cost, 0);
    EXPECT_EQ(p.journeys, 0);
    EXPECT_EQ(p.trees + p.necromancers + p.eggs + p.souls + p.palms, 0);
    EXPECT_GE(p.start_energy, 10);
    EXPECT_LE(p.last_stone_distance, 8);

    std::string error;
    ASSERT_TRUE(build_world(1, error)) << error;
    load_view_tables();
    build_row_rays(play.player_x, play.player_y, play.view_heading);
    std::vector<uint16_t> targets{world.obelisk_cell};
    for (int i = 0; i < world.stone_count; ++i) targets.push_back(world.stone_table[i].cell);
    for (uint16_t target : targets) {
        int places = 0;
        for (int y = aim_first_y; y <= aim_last_y; ++y)
            for (int x = aim_first_x; x <= aim_last_x; ++x) {
                platform.pointer_x = int16_t(x);
                platform.pointer_y = int16_t(y);
                places += cell_of(cell_under_pointer()) == target;
            }
        const MapPoint centre = cell_centre(target);
        const ProjectedPoint drawn = project_point(centre.x, centre.y, play.player_x, play.player_y, play.view_heading);
        EXPECT_GT(places, 0) << "row " << int(cell_row(target)) << " column " << int(cell_column(target));
        EXPECT_TRUE(drawn.drawable && drawn.row >= 1) << "row " << int(cell_row(target));
    }
}

// Each danger comes in at a world of its own, one after another, and stays.
TEST_F(DesignedWorlds, DangersComeInOneAtATime) {
    auto first = [](int WorldProof::*count) {
        for (int n = 1; n <= 100; ++n)
            if (proof(n).*count > 0) return n;
        return 0;
    };
    const int egg = first(&WorldProof::eggs), necromancer = first(&WorldProof::necromancers),
              tree = first(&WorldProof::trees), soul = first(&WorldProof::souls), palm = first(&WorldProof::palms);
    EXPECT_GT(egg, 2);
    EXPECT_LT(egg, necromancer);
    EXPECT_LT(necromancer, tree);
    EXPECT_LT(tree, soul);
    EXPECT_LT(soul, palm);
    EXPECT_LE(palm, 20);
    // The second world needs F1 for the first time.
    EXPECT_EQ(proof(1).plan_cost, 0);
    EXPECT_GT(proof(2).plan_cost, 0);
    for (int n = 21; n <= 100; ++n) {
        const WorldProof& p = proof(n);
        EXPECT_TRUE(p.eggs && p.necromancers && p.trees && p.souls && p.palms) << "world " << n << " lacks a danger";
    }
}

// From world to world the difficulty rises without dents a player would
// feel: no world stands more than 2.5 above or below the mean of its two
// neighbours.
TEST_F(DesignedWorlds, TheCurveHasNoDents) {
    for (int n = 2; n < 100; ++n) {
        const double between = (proof(n - 1).difficulty + proof(n + 1).difficulty) / 2;
        EXPECT_NEAR(proof(n).difficulty, between, 2.5) << "world " << n;
    }
}

// A picture stands in pieces with sea between them, and its stones stand
// on more than one of them, so that bridges join them.
TEST_F(DesignedWorlds, PictureStonesStandOnThePiecesOfThePicture) {
    std::string error;
    for (int n = 5; n <= 100; n += 5) {
        ASSERT_TRUE(build_world(uint16_t(n), error)) << error;
        // The land pieces: cells joined side by side over ground the stone
        // search passes.
        std::vector<int> piece(map_cells, -1);
        int pieces = 0;
        auto passable = [](uint8_t v) {
            const int t = v & cell_terrain_bits;
            return t != terrain_sea && t != terrain_quicksand && t != terrain_blooded_quicksand &&
                   t != terrain_blooded_sea;
        };
        for (int c = 0; c < map_cells; ++c) {
            if (piece[c] >= 0 || !passable(world.map[c])) continue;
            std::vector<uint16_t> todo{uint16_t(c)};
            piece[c] = pieces;
            while (!todo.empty()) {
                const uint16_t q = todo.back();
                todo.pop_back();
                for (uint16_t d : {uint16_t(1), uint16_t(0xFFFF), uint16_t(256), uint16_t(0xFF00)}) {
                    const uint16_t m = uint16_t(q + d);
                    if (piece[m] < 0 && passable(world.map[m])) piece[m] = pieces, todo.push_back(m);
                }
            }
            ++pieces;
        }
        std::vector<int> holding;
        for (int i = 0; i < world.stone_count; ++i) holding.push_back(piece[world.stone_table[i].cell]);
        std::sort(holding.begin(), holding.end());
        holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
        EXPECT_GE(holding.size(), 2u) << "world " << n;
        EXPECT_GT(proof(n).plan_cost, 0) << "world " << n;
    }
}

// Ten worlds at a time the difficulty rises, and the last ten are as hard
// as the generated worlds above 5000 are on the whole.
TEST_F(DesignedWorlds, TheCurveRisesToTheHighGeneratedWorlds) {
    double decade[10] = {};
    for (int n = 1; n <= 100; ++n) decade[(n - 1) / 10] += proof(n).difficulty / 10;
    for (int k = 1; k < 10; ++k) EXPECT_GT(decade[k], decade[k - 1]) << "worlds " << 10 * k + 1 << " to " << 10 * k + 10;

    std::vector<double> generated;
    std::string error;
    for (int n = 5000; n <= 9999; n += 25) {
        ASSERT_TRUE(build_world(uint16_t(n), error)) << error;
        const WorldProof p = prove_world();
        if (p.solved) generated.push_back(p.difficulty);
    }
    std::sort(generated.begin(), generated.end());
    const double median = generated[generated.size() / 2];
    EXPECT_GE(decade[9], median);
    EXPECT_LE(decade[9], generated.back());
}

}  // namespace
}  // namespace worlds
