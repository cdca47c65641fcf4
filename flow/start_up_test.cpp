// The CGA program from start-up to the world selection, in the headless host.
#define START_UP_SUITE StartUpCga
constexpr bool is_ega = false;
#include "flow/start_up_test_cases.h"

// The prompt shows palette 0; back from it, play goes on in the palette it
// had (F5 may have changed it).
TEST(StartUpCga, QuitPromptReturnsInThePaletteOfPlay) {
    fs::path data = make_data_folder("palette");
    RunResult r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\n", data);
    EXPECT_EQ(r.machine->cga().colour_select() & 0x20, 0);
    for (uint16_t palette : {0, 1}) {
        SCOPED_TRACE(palette);
        static uint16_t chosen;
        chosen = palette;
        r = run([] {
            start_up();
            flow.palette_select = chosen;
            world_loop();
        }, std::string(to_selection) + "key F10\nwait 0.5\nkey Space\nwait 0.5\n", data);
        EXPECT_TRUE(selection_shown(*r.machine));
        EXPECT_EQ(r.machine->cga().colour_select() & 0x20, palette ? 0x20 : 0);
    }
}

// The entry's clear: the last 4096 bytes of each bank, that is lines
// 104..199 and lines 102 and 103 from pixel 64 on.
TEST(StartUpCga, LowerScreenClear) {
    pc::Machine m;
    m.make_current();
    uint8_t* screen = m.memory() + 0xB8000;
    std::fill(screen, screen + 16384, 0xFF);
    clear_lower_screen();
    for (int y = 0; y < 200; ++y)
        for (int b = 0; b < 80; ++b) {
            bool cleared = y >= 104 || (y >= 102 && b >= 16);
            uint16_t at = uint16_t(0x2000 * (y % 2) + 80 * (y / 2) + b);
            ASSERT_EQ(screen[at], cleared ? 0 : 0xFF) << "line " << y << " byte " << b;
        }
}
