// The sky flash: its two pictures by turns, eight display frames each, four
// times, shown only where the screen is black.
#include "render/cga/sky_flash.h"

#include <vector>

#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_screen.h"
#include "render/renderer.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

constexpr int flash_left = 184, flash_top = 54, flash_width = 16, flash_height = 64;

// Pixel (x, y) of flash picture f as start-up cut it.
int flash_pixel(int f, int x, int y) {
    const uint8_t byte = cga_pictures.images.sky_flash[f * 256 + y * 4 + x / 4];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

using Region = std::vector<int>;

Region region_of(const pc::Picture& picture, const uint32_t rgb[4]) {
    Region r;
    for (int y = 0; y < flash_height; ++y)
        for (int x = 0; x < flash_width; ++x) {
            const uint32_t c = picture[(flash_top + y) * 320 + flash_left + x];
            r.push_back(int(std::find(rgb, rgb + 4, c) - rgb));
        }
    return r;
}

// In a black sky, with a few pixels of something standing in it, each
// picture shows where the screen was black and the screen's own pixel
// everywhere else.
TEST(SkyFlash, PlaysBothPicturesInTheBlackSky) {
    static std::vector<Region> seen;
    static uint32_t rgb[4];
    seen.clear();
    with_view([](pc::Machine& m) {
        flat_world(terrain_sea);
        cga_render.sky_pattern_even = cga_render.sky_pattern_odd = 0;
        render_view();
        // Something not black in the region: a bar of colour 2 and a dot of 3.
        for (int x = 186; x < 196; ++x) cga_screen()[cga_offset(80, x / 4)] |= uint8_t(2 << (6 - 2 * (x % 4)));
        cga_screen()[cga_offset(100, 190 / 4)] |= uint8_t(3 << (6 - 2 * (190 % 4)));
        m.cga().palette_rgb(rgb);
        std::vector<int> before(flash_width * flash_height);
        for (int y = 0; y < flash_height; ++y)
            for (int x = 0; x < flash_width; ++x) before[y * flash_width + x] = screen_pixel(flash_left + x, flash_top + y);
        Region pictures[2];
        for (int f = 0; f < 2; ++f)
            for (int y = 0; y < flash_height; ++y)
                for (int x = 0; x < flash_width; ++x) {
                    const int s = before[y * flash_width + x];
                    pictures[f].push_back(s == 0 ? flash_pixel(f, x, y) : s);
                }
        ASSERT_NE(pictures[0], pictures[1]);
        seen.clear();
        const pc::Nanos start = m.now();
        show_sky_flash();
        EXPECT_NEAR(double(m.now() - start) / 1e9, 64 * 262.0 * 456 / 7159090, 0.02);
        wait_frames(2);  // the last picture reaches the display
        // Runs of equal pictures in the frames scanned out: the screen as it
        // was, then each picture for 8 frames by turns, the last one staying.
        std::vector<std::pair<Region, int>> runs;
        for (const Region& r : seen) {
            if (runs.empty() || runs.back().first != r) runs.push_back({r, 0});
            ++runs.back().second;
        }
        ASSERT_EQ(runs.size(), 9u);
        EXPECT_EQ(runs[0].first, Region(before.begin(), before.end()));
        for (int i = 1; i < 9; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].first, pictures[(i - 1) % 2]);
            if (i < 8) {
                EXPECT_EQ(runs[i].second, 8);
            }
        }
        // The region keeps the second picture until the view is shown again.
        render_view();
        EXPECT_EQ(screen_pixel(flash_left + 5, 80), 0);
    }, "wait 60\n", pc::Speed::fast, [](pc::Machine& m) { seen.push_back(region_of(m.picture(), rgb)); });
}

}  // namespace
