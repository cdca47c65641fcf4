// The proof's reach against the game's own pointer and view routines.
#include "tools/worlds/world_reach.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_state.h"
#include "play/actions.h"
#include "render/view_geometry.h"
#include "world/world_map.h"

namespace worlds {
namespace {

struct ReachTest : ::testing::Test {
    void SetUp() override {
        view = ViewState{};
        load_view_tables();
    }
    // The game's point under the pointer at (x, y) in the last frame.
    static MapPoint under_pointer(int x, int y) {
        platform.pointer_x = int16_t(x);
        platform.pointer_y = int16_t(y);
        return cell_under_pointer();
    }
};

// The point under each pointer place lies at the same offset from the
// player wherever the player stands, also where the view runs over an edge
// of the map.
TEST_F(ReachTest, ThePointUnderEachPointerPlaceIsTheGamesFromEveryPosition) {
    const struct {
        uint16_t x, y;
        int heading;
    } cases[] = {
        {0x8080, 0x8080, 270}, {0x0010, 0xFFF0, 0},   {0xFE7F, 0x0180, 45},
        {0x3AFF, 0x9100, 137}, {0x5501, 0x22FE, 359}, {0xC0C0, 0x4040, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player " << c.x << " " << c.y << " heading " << c.heading);
        const std::vector<PointOffset> offsets = aim_offsets(c.heading);
        build_row_rays(c.x, c.y, int16_t(c.heading));
        size_t i = 0;
        int differ = 0;
        for (int y = aim_first_y; y <= aim_last_y; ++y)
            for (int x = aim_first_x; x <= aim_last_x; ++x, ++i) {
                const MapPoint p = under_pointer(x, y);
                if (p.x != uint16_t(c.x + offsets[i].x) || p.y != uint16_t(c.y + offsets[i].y)) ++differ;
            }
        EXPECT_EQ(i, offsets.size());
        EXPECT_EQ(differ, 0);
    }
}

// Each cell counted within reach is one the game's pointer reaches from
// every point of the player's cell, at some heading; each object counted
// is drawn there too (not on ground row 0).
TEST_F(ReachTest, EveryCellWithinReachIsReachedFromAnywhereInThePlayersCell) {
    const PointerReach& reach = pointer_reach();
    const uint16_t cell = cell_at(128, 128);
    const struct {
        uint8_t fx, fy;  // the player's fraction of the cell
    } cases[] = {{0, 0}, {255, 255}, {128, 128}, {0, 255}, {255, 0}, {17, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fraction " << int(c.fx) << " " << int(c.fy));
        const uint16_t px = uint16_t(cell_column(cell) << 8 | c.fx), py = uint16_t(cell_row(cell) << 8 | c.fy);
        std::vector<uint8_t> ground(map_cells, 0), object(map_cells, 0);
        std::vector<int> seen_at(map_cells, -1);
        for (int heading = 0; heading < 360; ++heading) {
            build_row_rays(px, py, int16_t(heading));
            for (int y = aim_first_y; y <= aim_last_y; ++y)
                for (int x = aim_first_x; x <= aim_last_x; ++x) {
                    const uint16_t hit = cell_of(under_pointer(x, y));
                    ground[hit] = 1;
                    if (seen_at[hit] == heading) continue;
                    seen_at[hit] = heading;
                    const MapPoint centre = cell_centre(hit);
                    const ProjectedPoint p = project_point(centre.x, centre.y, px, py, int16_t(heading));
                    if (p.drawable && p.row >= 1 && p.row <= 64) object[hit] = 1;
                }
        }
        auto moved = [&](CellOffset d) {
            return cell_at(uint8_t(cell_row(cell) + d.row), uint8_t(cell_column(cell) + d.column));
        };
        for (CellOffset d : reach.ground_offsets())
            EXPECT_TRUE(ground[moved(d)]) << "ground " << d.column << " " << d.row;
        for (CellOffset d : reach.object_offsets())
            EXPECT_TRUE(object[moved(d)]) << "object " << d.column << " " << d.row;
    }
}

// The nearest ground row the pointer is on (row 3) lies 2.63 cells ahead
// (192 / 62 cells along the edge rays, times cos 32 degrees), the farthest
// (row 49) 12 cells along the edge rays; an object is drawn from ground row
// 1, at a depth of 2.54 cells (192 / 64 times cos 32 degrees).
TEST_F(ReachTest, TheBlindSpotAndTheFarEdge) {
    const PointerReach& reach = pointer_reach();
    const struct {
        CellOffset d;
        bool ground, object;
        const char* why;
    } cases[] = {
        {{0, 0}, false, false, "the player's own cell"},
        {{1, 0}, false, false, "beside: within 2.63 cells of every point"},
        {{1, 1}, false, false, "the corner beside: within 1.42 cells of the player's near corner"},
        {{-2, 0}, false, false, "from the left edge of the player's cell, all of it within 2.07 cells"},
        {{0, 2}, false, false, "from the bottom edge, all of it within 2.07 cells"},
        {{2, 1}, false, false, "from the corner nearest it, all of it within 2.24 cells"},
        {{3, 0}, true, false, "its centre 2.5 cells from the middle of the right edge: not drawn from there"},
        {{0, -3}, true, false, "its centre 2.5 cells from the middle of the top edge"},
        {{0, 4}, true, true, "3 to 5 cells away"},
        {{-5, 0}, true, true, "4 to 6 cells away"},
        {{6, -6}, true, true, "7.1 to 9.9 cells away"},
        {{0, -9}, true, true, "8 to 10 cells away"},
        {{13, 0}, false, false, "more than 12 cells from the left edge"},
        {{0, -13}, false, false, "more than 12 cells from the bottom edge"},
        {{9, 9}, false, false, "12.7 cells from the player's far corner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reach.ground(c.d), c.ground) << c.d.column << " " << c.d.row << ": " << c.why;
        EXPECT_EQ(reach.object(c.d), c.object) << c.d.column << " " << c.d.row << ": " << c.why;
    }
}

TEST(CellOffset, TheShorterWayRoundTheMap) {
    EXPECT_EQ(cell_offset(cell_at(10, 250), cell_at(12, 3)).column, 9);
    EXPECT_EQ(cell_offset(cell_at(10, 250), cell_at(12, 3)).row, 2);
    EXPECT_EQ(cell_offset(cell_at(1, 3), cell_at(254, 0)).row, -3);
    EXPECT_EQ(cell_offset(cell_at(1, 3), cell_at(254, 0)).column, -3);
}

}  // namespace
}  // namespace worlds
