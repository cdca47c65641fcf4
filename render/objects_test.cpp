// The objects in the view: sizes by ground row, trunks and crowns, the
// necromancer rising, the tokens' last pictures, the stones' and souls'
// records, the obelisk's stack, far before near, and the objects that
// cannot be drawn (CGA build).
#include "render/objects.h"

#include <cstring>
#include <vector>

#include "render/renderer.h"
#include "render/render_state.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

// Quicksand everywhere: the ground is plain colour 3, so what an object
// draws stands out.
constexpr uint8_t ground = terrain_quicksand;
constexpr int white = 3;

struct Seen {
    int column = 0, row = 0;
};

// Where the centre of `cell` stands in the view.
Seen place_of(uint16_t cell) {
    MapPoint c = cell_centre(cell);
    ProjectedPoint p = project_point(c.x, c.y, play.player_x, play.player_y, play.view_heading);
    return {p.column, p.row};
}

// A cell near the line of sight (heading 0) whose centre stands on ground
// row `row`; the player steps back within the cell until there is one.
uint16_t cell_standing_on(int row) {
    for (int back = 0; back < 256; back += 4) {
        play.player_x = uint16_t(0x8080 - back);
        for (int ahead = 1; ahead < 120; ++ahead)
            for (int side : {0, 1, -1, 2, -2}) {
                const uint16_t cell = uint16_t(cell_ahead(ahead) + 256 * side);
                if (place_of(cell).row == row) return cell;
            }
    }
    ADD_FAILURE() << "no cell on row " << row;
    return 0;
}

void put(uint16_t cell, uint8_t object) { world.map[cell] = object_bits(object) | ground; }

// What the view shows where no object is: quicksand below the horizon, the
// normal sky (colours 3 and 1 by turns, moved a pixel on odd rows) above.
int background(int x, int y) {
    if (y < 64) return white;
    return (x + y) % 2 == 0 ? 3 : 1;
}

// Whether buffer row y shows only background over columns [from, to).
bool plain_row(int y, int from, int to) {
    for (int x = from; x < to; ++x)
        if (buffer_pixel(x, y) != background(x, y)) return false;
    return true;
}

std::vector<uint8_t> buffer_copy() {
    return {cga_render.view_buffer, cga_render.view_buffer + sizeof cga_render.view_buffer};
}

// --- Sizes --------------------------------------------------------------------

// A blood egg at each size: the rows of the size classes' table, the sprite
// centred on its column with its bottom row one row above the ground row.
TEST(Objects, SizeFollowsTheGroundRow) {
    struct Case {
        int row;
        int size_class;
        int height;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{1, 0, 32}, Case{10, 0, 32}, Case{11, 1, 28}, Case{19, 1, 28}, Case{20, 2, 24},
                             Case{29, 2, 24}, Case{30, 3, 20}, Case{38, 4, 16}, Case{46, 5, 12},
                             Case{54, 6, 8}, Case{60, 7, 4}}) {
            SCOPED_TRACE(c.row);
            flat_world(ground);
            const uint16_t cell = cell_standing_on(c.row);
            put(cell, object_egg);
            render_view();
            const Seen at = place_of(cell);
            EXPECT_EQ(sprite_mismatches(set_blood_egg, c.size_class, at.column - c.height / 2, c.row + c.height), 0);
            // Nothing of it above its top row or on the ground row.
            const int left = at.column - c.height / 2;
            EXPECT_TRUE(plain_row(c.row + c.height + 1, left - 4, left + c.height + 4));
            EXPECT_TRUE(plain_row(c.row, left - 4, left + c.height + 4));
        }
    });
}

// --- Trunks and crowns ----------------------------------------------------------

// Countdown 160: the crown comes up out of the ground on a trunk of 4 rows
// (set 0); countdown 80: a full trunk (rise_ramp 255) and a swaying crown.
// On row 20 (size class 2, 24 pixels) a full trunk is 255 x 79 >> 8 = 78
// rows (trunk_scale[20] = 0x4F80); the strip is 5 columns wide from 2 left
// of the tree's column, and the crown covers its top three rows.
TEST(Objects, ArborealTreeStandsOnItsTrunk) {
    struct Case {
        uint8_t countdown;
        int crown;
        int trunk;
    };
    with_view([](pc::Machine&) {
        // rise_ramp: 16 at 157, 24 at 155, 144 at 40, 20 at 9, 0 at 3.
        for (const Case c : {Case{160, 0, 4}, Case{80, 4, 78}, Case{157, 3, 4}, Case{155, 7, 7}, Case{40, 4, 44},
                             Case{9, 5, 6}, Case{3, 3, 4}}) {
            SCOPED_TRACE(int(c.countdown));
            flat_world(ground);
            const uint16_t cell = cell_standing_on(20);
            put(cell, object_tree);
            world.tree_table[7] = {cell, c.countdown};  // not the first record
            render_view();
            const Seen at = place_of(cell);
            const int trunk = c.trunk;
            for (int y = 20; y <= 20 + trunk - 4; ++y) {
                for (int x = at.column - 2; x <= at.column + 2; ++x) ASSERT_EQ(buffer_pixel(x, y), 0) << x << "," << y;
                ASSERT_EQ(buffer_pixel(at.column - 3, y), background(at.column - 3, y)) << y;
                ASSERT_EQ(buffer_pixel(at.column + 3, y), background(at.column + 3, y)) << y;
            }
            EXPECT_EQ(sprite_mismatches(c.crown, 2, at.column - 12, 20 + 24 + trunk - 4), 0);
        }
    });
}

// The palm's trunk is three quarters of trunk_scale: on row 20,
// (10176 + 5088) >> 8 = 59 rows, under crown set 37.
TEST(Objects, PalmTreeStandsOnItsTrunk) {
    with_view([](pc::Machine&) {
        flat_world(ground);
        const uint16_t cell = cell_standing_on(20);
        put(cell, object_palm);
        render_view();
        const Seen at = place_of(cell);
        for (int y = 20; y <= 20 + 59 - 4; ++y)
            for (int x = at.column - 2; x <= at.column + 2; ++x) ASSERT_EQ(buffer_pixel(x, y), 0) << x << "," << y;
        EXPECT_EQ(sprite_mismatches(set_palm_crown, 2, at.column - 12, 20 + 24 + 59 - 4), 0);
    });
}

// The strip by size class: its width and its first column left of the
// tree's column; beside it the ground shows.
TEST(Objects, TrunkWidthFollowsTheSizeClass) {
    struct Case {
        int row, width, left;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{10, 6, 3}, Case{11, 5, 2}, Case{25, 5, 2}, Case{33, 4, 2}, Case{40, 3, 1},
                             Case{50, 2, 1}, Case{56, 1, 0}, Case{61, 1, 0}}) {
            SCOPED_TRACE(c.row);
            flat_world(ground);
            render_view();
            const uint16_t cell = cell_standing_on(c.row);
            put(cell, object_palm);
            draw_visible_object(cell, world.map[cell]);
            const Seen at = place_of(cell);
            for (int x = at.column - c.left - 1; x <= at.column - c.left + c.width; ++x) {
                const bool strip = x >= at.column - c.left && x < at.column - c.left + c.width;
                EXPECT_EQ(buffer_pixel(x, c.row), strip ? 0 : white) << x - at.column;
            }
        }
    });
}

// --- The necromancer ------------------------------------------------------------

// v = h x emerge_ramp[phase] >> 8 rows of the figure show, the sprite's top
// row v rows above the ground row; at v = 0 one row, on the ground row.
// On row 20 (h = 24): phase 0 ramp 0, phase 4 ramp 128 (12 rows), phase
// 12 ramp 255 (23 rows, all but the bottom one), phase 20 ramp 152 (14).
TEST(Objects, NecromancerRisesOutOfTheGround) {
    struct Case {
        uint16_t phase;
        int set;
        int rows;  // of the sprite shown
        int top;   // buffer row of its top row
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{0, 10, 1, 20}, Case{4, 10, 12, 32}, Case{8, 11, 23, 43}, Case{12, 15, 23, 43},
                             Case{16, 11, 23, 43}, Case{20, 10, 14, 34}, Case{24, 10, 1, 21}}) {
            SCOPED_TRACE(c.phase);
            flat_world(ground);
            const uint16_t cell = cell_standing_on(20);
            put(cell, object_necromancer);
            play.necromancer_phase = c.phase;
            render_view();
            const Seen at = place_of(cell);
            const int left = at.column - 12;
            EXPECT_EQ(sprite_mismatches(c.set, 2, left, c.top, c.rows), 0);
            // Nothing above his top row nor below the rows he shows.
            EXPECT_TRUE(plain_row(c.top + 1, left, left + 24));
            for (int y = 0; y <= c.top - c.rows; ++y) ASSERT_TRUE(plain_row(y, left, left + 24)) << y;
        }
    });
}

// --- Energy tokens, eggs, stones ---------------------------------------------

// A token just placed or just absorbed is drawn once in its lit picture
// (and in the one after it when both); an absorbed one then leaves the map.
TEST(Objects, EnergyTokenShowsItsLastPictures) {
    struct Case {
        bool spawned, absorbed;
        int set;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{false, false, 8}, Case{true, false, 9}, Case{false, true, 9}, Case{true, true, 10}}) {
            SCOPED_TRACE(c.set);
            flat_world(ground);
            const uint16_t cell = cell_standing_on(15);
            world.map[cell] = uint8_t(object_bits(object_energy_token) | (int(cell_queued_bit) | int(terrain_quicksand)));
            play.just_spawned_cell = c.spawned ? cell : 0;
            play.just_absorbed_cell = c.absorbed ? cell : 0;
            render_view();
            const Seen at = place_of(cell);
            EXPECT_EQ(sprite_mismatches(c.set, 1, at.column - 14, 15 + 28), 0);
            EXPECT_EQ(play.just_spawned_cell, 0);
            EXPECT_EQ(play.just_absorbed_cell, 0);
            const uint8_t left_on_map = uint8_t(int(cell_queued_bit) | int(terrain_quicksand));
            EXPECT_EQ(world.map[cell], c.absorbed ? left_on_map : uint8_t(object_bits(object_energy_token) | left_on_map));
            render_view();
            if (c.absorbed) {
                EXPECT_EQ(render.visible_count, 0);
                EXPECT_TRUE(plain_row(15 + 14, at.column - 14, at.column + 14));
            } else {
                EXPECT_EQ(sprite_mismatches(set_energy_token, 1, at.column - 14, 15 + 28), 0);
            }
        }
    });
}

// An absorbed token too near to be drawn still leaves the map.
TEST(Objects, TokenBookkeepingRunsEvenWhenTooNear) {
    with_view([](pc::Machine&) {
        flat_world(ground);
        const uint16_t own = cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8));
        world.map[own] = object_bits(object_energy_token) | ground;
        play.just_absorbed_cell = own;
        render_view();
        const std::vector<uint8_t> before = buffer_copy();
        draw_visible_object(own, world.map[own]);
        EXPECT_EQ(world.map[own], ground);
        EXPECT_EQ(play.just_absorbed_cell, 0);
        EXPECT_EQ(buffer_copy(), before);
    });
}

// The egg about to hatch pulses through egg_frames; the others stay set 20.
TEST(Objects, HatchingEggPulses) {
    struct Case {
        bool hatching;
        uint16_t frame;
        int set;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{false, 4, 20}, Case{true, 0, 20}, Case{true, 4, 24}, Case{true, 5, 25},
                             Case{true, 7, 23}, Case{true, 9, 21}}) {
            SCOPED_TRACE(testing::Message() << c.hatching << " " << c.frame);
            flat_world(ground);
            const uint16_t cell = cell_standing_on(12);
            put(cell, object_egg);
            play.hatching_egg = c.hatching ? cell : uint16_t(cell + 1);
            play.egg_frame = c.frame;
            render_view();
            EXPECT_EQ(sprite_mismatches(c.set, 1, place_of(cell).column - 14, 12 + 28), 0);
        }
    });
}

// A stone shows the picture of the first of records 0..14 that names its
// cell; a stone none of them names shows record 15's.
TEST(Objects, StoneShowsItsRecordsPicture) {
    with_view([](pc::Machine&) {
        flat_world(ground);
        const uint16_t cell = cell_standing_on(12);
        put(cell, object_stone);
        world.stone_table[3] = {cell, uint16_t(18 * cga_set_size)};
        world.stone_table[5] = {cell, uint16_t(16 * cga_set_size)};
        world.stone_table[15] = {0, uint16_t(19 * cga_set_size)};
        render_view();
        EXPECT_EQ(sprite_mismatches(18, 1, place_of(cell).column - 14, 12 + 28), 0);
        world.stone_table[3].cell = world.stone_table[5].cell = 1;
        render_view();
        EXPECT_EQ(sprite_mismatches(19, 1, place_of(cell).column - 14, 12 + 28), 0);
    });
}

// --- The obelisk and the lost souls ---------------------------------------------

// Three pictures of the row's size, one on the other, all centred.
TEST(Objects, ObeliskStandsInThreeParts) {
    with_view([](pc::Machine&) {
        for (int row : {12, 40}) {
            SCOPED_TRACE(row);
            flat_world(ground);
            const uint16_t cell = cell_standing_on(row);
            put(cell, object_obelisk);
            render_view();
            const int size_class = row == 12 ? 1 : 4, h = row == 12 ? 28 : 16;
            const int left = place_of(cell).column - h / 2;
            EXPECT_EQ(sprite_mismatches(set_obelisk_bottom, size_class, left, row + h), 0);
            EXPECT_EQ(sprite_mismatches(set_obelisk_middle, size_class, left, row + 2 * h), 0);
            EXPECT_EQ(sprite_mismatches(set_obelisk_top, size_class, left, row + 3 * h), 0);
        }
    });
}

// A lost soul is drawn where it is, not at its cell's centre: the first of
// the soul records whose position lies in the cell.
TEST(Objects, LostSoulIsDrawnAtItsOwnPosition) {
    with_view([](pc::Machine&) {
        flat_world(ground);
        const uint16_t cell = cell_standing_on(20);
        put(cell, object_soul);
        const uint16_t x = uint16_t(cell_column(cell) << 8 | 0x10), y = uint16_t(cell_row(cell) << 8 | 0xF0);
        world.soul_table[2] = {uint16_t(x + 0x300), y};  // another cell
        world.soul_table[4] = {x, y};
        world.soul_table[9] = {uint16_t(x + 0x60), y};  // the same cell, a later record
        play.soul_frame = 3;
        render_view();
        const ProjectedPoint own = project_point(x, y, play.player_x, play.player_y, play.view_heading);
        ASSERT_NE(own.column, place_of(cell).column);
        const int h = size_class_height(size_class_of_row[own.row]);
        EXPECT_EQ(sprite_mismatches(soul_frames[3], size_class_of_row[own.row], own.column - h / 2, own.row + h), 0);
        EXPECT_EQ(soul_frames[3], 34);
    });
}

// --- Order and what is not drawn ----------------------------------------------

// Far objects first: of two eggs one behind the other, the near one keeps
// all its pixels and covers part of the far one.
TEST(Objects, NearerObjectsCoverFartherOnes) {
    with_view([](pc::Machine&) {
        flat_world(ground);
        const uint16_t near = cell_standing_on(12);
        uint16_t far = near;
        while (place_of(far).row < 20) ++far;
        put(near, object_egg);
        put(far, object_egg);
        render_view();
        ASSERT_EQ(render.visible_count, 2);
        const Seen a = place_of(near), b = place_of(far);
        const int hb = size_class_height(size_class_of_row[b.row]);
        EXPECT_EQ(sprite_mismatches(set_blood_egg, 1, a.column - 14, a.row + 28), 0);
        EXPECT_GT(sprite_mismatches(set_blood_egg, size_class_of_row[b.row], b.column - hb / 2, b.row + hb, -1, false), 0);
    });
}

// MEND: objects whose row comes out beyond the cast rows (65 and more) are
// not drawn; one on row 64 stands where one on row 63 does.
TEST(Objects, ObjectsBeyondRow64AreSkipped) {
    with_view([](pc::Machine&) {
        // No cell the rows cross has its centre that far; draw one directly.
        flat_world(ground);
        render_view();
        const uint16_t on_64 = cell_standing_on(64);
        put(on_64, object_egg);
        draw_visible_object(on_64, world.map[on_64]);
        EXPECT_EQ(sprite_mismatches(set_blood_egg, 7, place_of(on_64).column - 2, 63 + 4), 0);
        flat_world(ground);
        render_view();
        const std::vector<uint8_t> before = buffer_copy();
        for (int ahead : {90, 100, 110}) {
            const uint16_t cell = cell_ahead(ahead);
            ASSERT_GT(place_of(cell).row, 64) << ahead;
            put(cell, object_egg);
            draw_visible_object(cell, world.map[cell]);
        }
        EXPECT_EQ(buffer_copy(), before);
    });
}

// MEND: a point that meets a zero divisor (the player's own place, or a
// bearing straight across the axis the distance is measured on) is not drawn.
TEST(Objects, PointsWithoutAProjectionAreSkipped) {
    with_view([](pc::Machine&) {
        flat_world(ground, 90);  // the distance is measured along y
        render_view();
        const std::vector<uint8_t> before = buffer_copy();
        const uint16_t own = cell_at(128, 128);
        put(own, object_egg);
        draw_visible_object(own, world.map[own]);
        const uint16_t beside = cell_at(128, 133);  // dy = 0: across the axis
        put(beside, object_palm);
        draw_visible_object(beside, world.map[beside]);
        EXPECT_EQ(buffer_copy(), before);
    });
}

}  // namespace
