// The status panel of the CGA build.
#include <gtest/gtest.h>

#include <cstring>

#include "play/play_display.h"
#include "play/play_test_support.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_screen.h"

namespace {

using namespace play_test;

int pixel(int x, int y) { return (cga_screen()[cga_offset(y, x / 4)] >> (6 - 2 * (x % 4))) & 3; }

// The run of pixels of line y from x0 on that have colour c.
int run_length(int y, int x0, int c) {
    int x = x0;
    while (x < 320 && pixel(x, y) == c) ++x;
    return x - x0;
}

void panel_routine() {
    take_over_machine();
    if (setup().before) setup().before();
    for (;;) pc::hlt();
}

// Start-up (the title on screen), then `draw`; the machine stays for a look.
RunResult run_panel(std::function<void()> draw) {
    GameSetup s;
    s.before = std::move(draw);
    setup() = s;
    // The build's own pictures: their two stone icons differ.
    fs::path data = make_data_folder("panel");
    fs::copy_file(fs::path(KL_DATA_DIR) / "J.BIN", data / "J.BIN", fs::copy_options::overwrite_existing);
    return run(panel_routine, "wait 0.2\n", data);
}

TEST(StatusPanelCga, BarsShowAtMost256PixelsAndClearTheRest) {
    struct Case {
        uint16_t energy;
        int16_t timer;
        int energy_pixels, timer_pixels;
    };
    for (Case c : {Case{300, 4096, 256, 256}, Case{10, 100, 10, 6}, Case{0, 15, 0, 0}}) {
        RunResult r = run_panel([c] {
            std::memset(cga_screen(), 0xFF, cga_screen_bytes);  // colour 3 everywhere first
            play.energy = c.energy;
            platform.obelisk_timer = c.timer;
            draw_energy_bar();
            draw_timer_bar();
        });
        for (int y : {184, 187}) {
            EXPECT_EQ(run_length(y, 32, 3), c.energy_pixels) << c.energy;
            EXPECT_EQ(run_length(y, 32 + c.energy_pixels, 0), 284 - c.energy_pixels) << c.energy;
        }
        for (int y : {192, 195}) {
            EXPECT_EQ(run_length(y, 32, 1), c.timer_pixels) << c.timer;
            EXPECT_EQ(run_length(y, 32 + c.timer_pixels, 0), 284 - c.timer_pixels) << c.timer;
        }
        // Nothing outside the bars' rows and areas changes.
        EXPECT_EQ(pixel(31, 184), 3);
        EXPECT_EQ(pixel(316, 192), 3);
        EXPECT_EQ(pixel(100, 183), 3);
        EXPECT_EQ(pixel(100, 188), 3);
        EXPECT_EQ(pixel(100, 196), 3);
    }
}

// Icons 8 pixels apart, the row ending at x 279, activated ones from the
// left; all activated clears the icon area.
TEST(StatusPanelCga, StoneIconsFillFromTheLeftAndGoWhenAllAreActive) {
    static uint8_t waiting_row0[2], activated_row0[2], first[2], second[2], third[2], cleared[2], before_row[2];
    run_panel([] {
        const uint8_t* icons = cga_pictures.images.glyph_store;
        std::memcpy(waiting_row0, icons + 2 * 4, 2);  // the middle row: filled or hollow
        std::memcpy(activated_row0, icons + glyph_bytes + 2 * 4, 2);
        std::memset(cga_screen(), 0, cga_screen_bytes);
        world.stone_count = 3;
        play.stones_activated = 1;
        draw_stone_icons();
        std::memcpy(first, cga_screen() + cga_offset(194, 256 / 4), 2);
        std::memcpy(second, cga_screen() + cga_offset(194, 264 / 4), 2);
        std::memcpy(third, cga_screen() + cga_offset(194, 272 / 4), 2);
        std::memcpy(before_row, cga_screen() + cga_offset(194, 248 / 4), 2);
        play.stones_activated = 3;
        std::memset(cga_screen() + cga_offset(199, 160 / 4), 0xFF, 32);
        draw_stone_icons();
        std::memcpy(cleared, cga_screen() + cga_offset(199, 280 / 4), 2);
    });
    ASSERT_NE(std::memcmp(waiting_row0, activated_row0, 2), 0);
    EXPECT_EQ(std::memcmp(first, activated_row0, 2), 0);
    EXPECT_EQ(std::memcmp(second, waiting_row0, 2), 0);
    EXPECT_EQ(std::memcmp(third, waiting_row0, 2), 0);
    EXPECT_EQ(before_row[0], 0);
    EXPECT_EQ(cleared[0], 0);
    EXPECT_EQ(cleared[1], 0);
}

}  // namespace
