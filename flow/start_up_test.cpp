// The CGA program from start-up to the world selection, in the headless host.
#define START_UP_SUITE StartUpCga
constexpr bool kEga = false;
#include "flow/start_up_cases.h"

TEST(StartUpCga, QuitPromptReturnsInThePaletteOfPlay) {
    fs::path data = make_data_folder("palette");
    RunResult r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\n", data);
    EXPECT_EQ(r.machine->cga().colour_select() & 0x20, 0);  // the prompt shows palette 0
    r = run(game_main, std::string(to_selection) + "key F10\nwait 0.5\nkey Space\nwait 0.5\n", data);
    EXPECT_EQ(r.machine->cga().colour_select() & 0x20, 0x20);
    EXPECT_EQ(flow.palette_select, 1);
}
