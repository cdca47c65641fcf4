// render_view: the cast of the ground rows against the map points of
// every column, the object list, the sky body, the death flash and the
// frames drawn without being shown (CGA build).
#include "render/renderer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/platform_state.h"
#include "render/render_state.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

// The ground colours as 2-bit pixels of four columns from a multiple of 4,
// by the cell's terrain code: on even ground rows and on odd ones (the
// mixes move by a pixel from row to row).
constexpr const char* row_colours[2][8] = {
    {"0000", "2323", "2222", "2222", "1111", "3333", "2020", "2121"},  // even rows
    {"0000", "3232", "2222", "2222", "1111", "3333", "0202", "1212"},  // odd rows
};

int ground_colour(int row, uint8_t cell_value, int column) {
    return row_colours[row % 2][cell_value & 7][column % 4] - '0';
}

// The cell under ground column j of row r of the last frame (j may lie
// past the right edge), addressed as the walk addresses it: the start
// cell plus one for each column and 256 for each row moved, in 16 bits, so
// that past column 255 comes column 0 of the next row, and past row 255
// row 0 (the map point itself would wrap within its row). Positions in
// 1/65536 of a cell; a span of 0 moves by one of those a column.
uint16_t cell_under(int r, int j) {
    const RowRay& ray = view.row_rays[r];
    auto cells_moved = [j](uint16_t left, int16_t span) {
        const int64_t from = int64_t(left) << 8;
        return int((from + int64_t(j) * (span == 0 ? 1 : span)) >> 16) - int(from >> 16);
    };
    const uint16_t start = uint16_t((ray.left_y & 0xFF00) | (ray.left_x >> 8));
    return uint16_t(start + cells_moved(ray.left_x, ray.span_x) + 256 * cells_moved(ray.left_y, ray.span_y));
}

constexpr int view_left = 48;  // buffer column of ground column 0

// Every ground pixel has the colour of the map cell under its column, but
// near a cell boundary. The walk puts each boundary on the last column
// before the exact crossing, a backward walk measures its first cell from
// the far side of the fraction's 1/256, and the point of a column is
// rounded down to 1/256 of a cell: two columns either way. Where the walk
// crosses both axes, each crossing in one axis drops what the other had
// carried, so its boundaries come earlier and earlier along the row: up to
// a column for every boundary before.
constexpr int boundary_reach = 2;

void expect_ground_matches_map() {
    int off_pixels = 0;
    for (int r = 0; r < ground_rows; ++r) {
        int boundaries_before = 0;
        for (int j = 0; j < 256; ++j) {
            const uint16_t cell = cell_under(r, j);
            if (j > 0 && cell_under(r, j - 1) != cell) ++boundaries_before;
            if (buffer_pixel(view_left + j, r) == ground_colour(r, world.map[cell], j)) continue;
            bool near_boundary = false;
            for (int k = std::max(0, j - boundary_reach); k <= j + boundary_reach + boundaries_before; ++k)
                near_boundary = near_boundary || cell_under(r, k) != cell;
            ++off_pixels;
            ASSERT_TRUE(near_boundary) << "row " << r << " column " << j;
        }
    }
    EXPECT_LT(off_pixels, 16 * ground_rows);
}

// A map of small cells of many colours: the terrain code changes with
// nearly every step in either direction.
void patterned_map() {
    for (int c = 0; c < map_cells; ++c) world.map[c] = uint8_t((3 * (c & 0xFF) + 5 * (c >> 8)) & 7);
}

struct Stand {
    uint16_t x, y;
};

// Straight and oblique headings, the tie headings either side of 45 and
// 135, and places whose view runs over every edge of the map.
TEST(RenderView, GroundRowsShowTheCellsUnderTheirColumns) {
    with_view([](pc::Machine&) {
        patterned_map();
        const Stand stands[] = {{0x8080, 0x8080}, {0x0040, 0x0040}, {0xFFC0, 0x8010}, {0x80F0, 0xFFC0}, {0x00A0, 0xFF20}};
        for (const Stand s : stands)
            for (int16_t heading : {0, 44, 45, 90, 135, 136, 180, 201, 225, 270, 315, 359}) {
                SCOPED_TRACE(testing::Message() << "at " << s.x << "," << s.y << " heading " << heading);
                play.player_x = s.x;
                play.player_y = s.y;
                play.view_heading = heading;
                render_view();
                expect_ground_matches_map();
            }
    });
}

TEST(RenderView, GroundOfAGeneratedWorldShowsItsMap) {
    with_view([](pc::Machine&) {
        enter_world(101);
        // Without its objects, which stand in front of the ground.
        for (uint8_t& cell : world.map) cell &= cell_terrain_bits;
        for (int16_t heading = 0; heading < 360; heading += 30) {
            play.view_heading = heading;
            render_view();
            expect_ground_matches_map();
        }
    });
}

// Looking along x, both edge rays have the same x: the span x of every row
// is 0, walked as 1/65536 of a cell a column, so no row crosses a column
// boundary. On a map whose colour changes with every column, each ground
// row shows one colour (the last column aside, where the walk ends).
TEST(RenderView, HeadingsAlongXWalkOnlyAcrossY) {
    with_view([](pc::Machine&) {
        for (int c = 0; c < map_cells; ++c) world.map[c] = uint8_t(4 + (c & 3));
        play.player_x = 0x8040;
        play.player_y = 0x8080;
        for (int16_t heading : {0, 180}) {
            play.view_heading = heading;
            render_view();
            for (int r = 0; r < ground_rows; ++r) {
                ASSERT_EQ(view.row_rays[r].span_x, 0) << r;
                const uint8_t terrain = world.map[view.row_rays[r].left_x >> 8];
                for (int j = 0; j < 255; ++j)
                    ASSERT_EQ(buffer_pixel(view_left + j, r), ground_colour(r, terrain, j)) << r << " " << j;
            }
        }
    });
}

// A crossing of both axes at one column: with the view nearer to y than to
// x (45..135, 225..315) the walk steps in x first and so meets the cell
// beside the corner in x; otherwise in y first. Row 0 is set up so that
// its first crossing is such a corner, with an object on each cell beside
// it: the first one listed shows the order.
struct Corner {
    uint16_t player_x = 0, player_y = 0;
    uint16_t beside_x = 0, beside_y = 0;
};

// A place from which the walk of row 0 first meets a cell corner: both
// boundaries at the same column (the distances to them, in 1/65536 of a
// cell, measured the way the walk goes, divided by the span's size).
Corner find_corner(int16_t heading) {
    const EdgeRays edges = edge_rays(heading);
    for (int fy = 0; fy < 256; ++fy)
        for (int fx = 0; fx < 256; ++fx) {
            const uint16_t px = uint16_t(0x8000 + fx), py = uint16_t(0x8000 + fy);
            const RowRay ray = build_row_ray(0, px, py, edges);
            auto distance = [](uint16_t left, int16_t span) {
                const int frac = span < 0 ? 255 - (left & 0xFF) : left & 0xFF;
                const int size = span == 0 ? 1 : span < 0 ? -span : span;
                return (65535 - 256 * frac) / size;
            };
            const int tx = distance(ray.left_x, ray.span_x), ty = distance(ray.left_y, ray.span_y);
            if (tx != ty || tx > 255) continue;
            const uint16_t cell = uint16_t((ray.left_y & 0xFF00) | (ray.left_x >> 8));
            return {px, py, uint16_t(cell + (ray.span_x < 0 ? -1 : 1)), uint16_t(cell + (ray.span_y < 0 ? -256 : 256))};
        }
    return {};
}

TEST(RenderView, CornerCrossingsFollowTheTieRule) {
    struct Case {
        int16_t heading;
        bool x_first;
    };
    with_view([](pc::Machine&) {
        for (const Case c : {Case{45, true}, Case{135, true}, Case{225, true}, Case{315, true}, Case{44, false},
                             Case{136, false}, Case{224, false}, Case{316, false}, Case{10, false},
                             Case{100, true}}) {
            SCOPED_TRACE(c.heading);
            flat_world(terrain_land_even, c.heading);
            const Corner corner = find_corner(c.heading);
            ASSERT_NE(corner.player_x, 0) << "no corner found";
            play.player_x = corner.player_x;
            play.player_y = corner.player_y;
            world.map[corner.beside_x] = object_bits(object_energy_token) | terrain_land_even;
            world.map[corner.beside_y] = object_bits(object_energy_token) | terrain_land_even;
            render_view();
            ASSERT_GE(render.visible_count, 1);
            EXPECT_EQ(render.visible_objects[0], c.x_first ? corner.beside_x : corner.beside_y);
        }
    });
}

// --- The object list ------------------------------------------------------

// A cell five cells ahead is crossed by several ground rows; it is
// listed once, when the nearest of them meets it, and the list runs from
// near to far. The map is as it was afterwards.
TEST(RenderView, ObjectCellsAreListedOnceNearestFirst) {
    with_view([](pc::Machine&) {
        flat_world(terrain_land_even);
        const uint16_t cells[] = {cell_ahead(5), cell_ahead(12), cell_ahead(20)};
        for (uint16_t c : cells) world.map[c] = object_bits(object_egg) | terrain_land_even;
        std::vector<uint8_t> before(world.map, world.map + map_cells);
        render_view();
        ASSERT_EQ(render.visible_count, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(render.visible_objects[i], cells[i]);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), world.map));
        int rows_crossing = 0;
        for (int r = 0; r < ground_rows; ++r)
            for (int j = 0; j < 256; ++j)
                if (cell_under(r, j) == cells[0]) {
                    ++rows_crossing;
                    break;
                }
        EXPECT_GE(rows_crossing, 3);
    });
}

// Every object cell under a column of some row is listed, only object
// cells are, none twice; the map keeps every object.
TEST(RenderView, EveryCrossedObjectIsListed) {
    with_view([](pc::Machine&) {
        enter_world(101);
        for (int16_t heading = 0; heading < 360; heading += 20) {
            SCOPED_TRACE(heading);
            play.view_heading = heading;
            play.just_absorbed_cell = play.just_spawned_cell = 0;
            std::vector<uint8_t> before(world.map, world.map + map_cells);
            render_view();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), world.map));
            const std::set<uint16_t> listed(render.visible_objects, render.visible_objects + render.visible_count);
            EXPECT_EQ(listed.size(), render.visible_count);
            for (uint16_t c : listed) EXPECT_TRUE(world.map[c] & cell_object_present) << c;
            for (int r = 0; r < ground_rows; ++r)
                for (int j = 0; j < 256; ++j) {
                    const uint16_t c = cell_under(r, j);
                    if (world.map[c] & cell_object_present) {
                        ASSERT_TRUE(listed.count(c)) << r << " " << j;
                    }
                }
        }
    });
}

// MEND: with more object cells in view than the list holds, the first 250
// are listed and drawn; the others keep their object and are not drawn in
// this frame.
TEST(RenderView, AFullListLeavesTheRestOnTheMap) {
    with_view([](pc::Machine&) {
        flat_world(terrain_land_odd, 30);
        for (uint8_t& c : world.map) c = object_bits(object_egg) | terrain_land_odd;
        render_view();
        EXPECT_EQ(render.visible_count, visible_object_capacity);
        const std::set<uint16_t> listed(render.visible_objects, render.visible_objects + render.visible_count);
        EXPECT_EQ(listed.size(), size_t(visible_object_capacity));
        EXPECT_TRUE(std::all_of(std::begin(world.map), std::end(world.map),
                                [](uint8_t c) { return c == (object_bits(object_egg) | terrain_land_odd); }));
        // The nearest ones: the first row meets the first cell listed.
        EXPECT_EQ(render.visible_objects[0], cell_under(0, 0));
        const std::vector<uint16_t> first(render.visible_objects, render.visible_objects + visible_object_capacity);
        render_view();
        EXPECT_TRUE(std::equal(first.begin(), first.end(), render.visible_objects));
    });
}

// --- The sky ----------------------------------------------------------------

// The 2-bit pixels of the visible sky rows: even buffer rows one fill,
// odd rows the other.
bool sky_is(uint16_t even_fill, uint16_t odd_fill) {
    for (int b = 64; b < view_buffer_rows; ++b) {
        const uint16_t fill = b % 2 == 0 ? even_fill : odd_fill;
        for (int x = view_left; x < view_left + 256; ++x) {
            const int want = ((x % 8 < 4 ? fill & 0xFF : fill >> 8) >> (6 - 2 * (x % 4))) & 3;
            if (buffer_pixel(x, b) != want) return false;
        }
    }
    return true;
}

// A death flash of n frames: n frames of sky in the flash colour, the last
// of them setting flash_done, then the sky of the moment again.
TEST(RenderView, DeathFlashColoursTheSkyForItsFrames) {
    with_view([](pc::Machine&) {
        flat_world(terrain_sea);
        for (uint16_t frames : {0, 1, 2}) {
            SCOPED_TRACE(frames);
            render.flash_countdown = frames;
            render.flash_colour = 0xAAAA;
            render.flash_done = 0;
            for (int f = 1; f <= frames + 1; ++f) {
                render_view();
                const bool flashing = f <= frames;
                EXPECT_EQ(sky_is(flashing ? 0xAAAA : 0xDDDD, flashing ? 0xAAAA : 0x7777), true) << "frame " << f;
                EXPECT_EQ(render.flash_done, frames != 0 && f >= frames ? 1 : 0) << "frame " << f;
                EXPECT_EQ(render.flash_countdown, flashing ? frames - f : 0);
            }
        }
        // The darkened sky of the egg warning, and black.
        cga_render.sky_pattern_even = 0x1111;
        cga_render.sky_pattern_odd = 0x4444;
        render_view();
        EXPECT_TRUE(sky_is(0x1111, 0x4444));
    });
}

// The sky body is up while the view looks within 34 degrees of 270, its
// centre four columns left of the view's centre for every degree past 270.
TEST(RenderView, SkyBodyShowsAtHeadings236To304) {
    struct Case {
        int16_t heading;
        int centre;  // buffer column, 0: not drawn
    };
    with_view([](pc::Machine&) {
        flat_world(terrain_sea);
        for (const Case c : {Case{235, 0}, Case{236, 312}, Case{250, 256}, Case{270, 176}, Case{271, 172},
                             Case{304, 40}, Case{305, 0}, Case{90, 0}, Case{0, 0}}) {
            SCOPED_TRACE(c.heading);
            std::memset(cga_render.view_buffer, 0, sizeof cga_render.view_buffer);
            play.view_heading = c.heading;
            render_view();
            if (c.centre == 0) {
                EXPECT_TRUE(sky_is(0xDDDD, 0x7777));
                // Nothing in the margins either.
                for (int b = 64; b < view_buffer_rows; ++b)
                    for (int x : {0, 20, 40, 47, 304, 330, 351}) ASSERT_EQ(buffer_pixel(x, b), 0);
            } else {
                EXPECT_EQ(sprite_mismatches(set_sky_body, 0, c.centre - 16, 140), 0);
            }
        }
    });
}

// --- Showing the frame ------------------------------------------------------

// With no_screen_copy the screen keeps the last frame shown while
// view_buffer holds the new one; the pointer is still drawn.
TEST(RenderView, AFrameDrawnWithoutCopyLeavesTheScreen) {
    with_view([](pc::Machine& m) {
        enter_world(101);
        platform.pointer_mode = 1;
        platform.pointer_x = 100;
        platform.pointer_y = 150;
        render_view();
        const pc::Picture shown = screen_picture(m);
        std::vector<uint8_t> first(cga_render.view_buffer, cga_render.view_buffer + sizeof cga_render.view_buffer);
        render.no_screen_copy = 1;
        play.view_heading = int16_t((play.view_heading + 90) % 360);
        platform.pointer_x = 200;
        render_view();
        EXPECT_EQ(render.pointer_drawn, 1);
        EXPECT_FALSE(std::equal(first.begin(), first.end(), cga_render.view_buffer));
        // The screen: the old frame, the pointer moved to its new place.
        const pc::Picture now = screen_picture(m);
        int changed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                if (now[y * 320 + x] == shown[y * 320 + x]) continue;
                ++changed;
                const bool old_cross = std::abs(x - 100) + std::abs(y - 150) <= 3 && (x == 100 || y == 150);
                const bool new_cross = std::abs(x - 200) + std::abs(y - 150) <= 3 && (x == 200 || y == 150);
                ASSERT_FALSE(old_cross && new_cross);
                ASSERT_TRUE(old_cross || new_cross) << x << "," << y;
            }
        EXPECT_GT(changed, 0);
        // The new picture reaches the screen with the next frame shown.
        render.no_screen_copy = 0;
        render_view();
        EXPECT_EQ(screen_pixel(50, 120), buffer_pixel(50 + 16, 181 - 120));
    });
}

// Every frame costs the period's drawing time, shown or not.
TEST(RenderView, EveryFrameTakesTheDrawingTime) {
    with_view([](pc::Machine& m) {
        flat_world(terrain_sea);
        render.no_screen_copy = 1;
        render_view();
        const pc::Nanos start = m.now();
        render_view();
        EXPECT_EQ(m.now() - start, pc::kPeriodFrameTime);
        render.no_screen_copy = 0;
        render_view();
        EXPECT_GE(m.now() - start, 2 * pc::kPeriodFrameTime);
    }, "wait 60\n", pc::Speed::period);
}

}  // namespace
