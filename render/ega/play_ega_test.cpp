// Play in the EGA build, from start-up on: frames go to both pages by
// turns, so whatever lies outside the view must be the same on both, in
// the first game after the title and in a game after one with more
// stones.
#include <gtest/gtest.h>

#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "render/ega/ega_display.h"

namespace {

using namespace flow_test;

bool in_view(int x, int y) { return x >= 32 && x < 288 && y >= 39 && y <= 181; }

// Pixels outside the view that differ between the two pages.
int pages_differ_outside_the_view(pc::Machine& m) {
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (in_view(x, y)) continue;
            const uint16_t at = uint16_t(40 * y + x / 8);
            for (int p = 0; p < 4; ++p)
                differ += ((m.ega().plane(p, at) ^ m.ega().plane(p, uint16_t(at + ega_page_one))) >> (7 - x % 8)) & 1;
        }
    return differ;
}

// Display frames between two moments whose picture outside the view
// differs from the first of them.
struct Steady {
    double from, to;
    pc::Picture first{};
    int frames = 0, changed = 0;
    void see(const pc::Machine& m) {
        const double t = double(m.now()) / 1e9;
        if (t < from || t > to) return;
        bool differs = false;
        for (int y = 0; y < 200 && !differs; ++y)
            for (int x = 0; x < 320 && !differs; ++x)
                if (!in_view(x, y) && frames > 0 && m.picture()[y * 320 + x] != first[y * 320 + x]) differs = true;
        if (frames++ == 0) first = m.picture();
        changed += differs;
    }
};

// Pixels not black in the stone icons' rows 189..198 from x0 to x1, on
// both pages.
int lit(pc::Machine& m, int x0, int x1) {
    int n = 0;
    for (int y = 189; y <= 198; ++y)
        for (int x = x0; x <= x1; ++x)
            for (uint16_t page : {uint16_t(0), ega_page_one})
                for (int p = 0; p < 4; ++p) n += (m.ega().plane(p, uint16_t(page + 40 * y + x / 8)) >> (7 - x % 8)) & 1;
    return n;
}

constexpr const char* to_selection = "wait 1\nkey Space\nwait 9\nkey K\nwait 0.5\n";
std::string play_world(int n) { return "key Return\nwait 0.4\ntype " + std::to_string(n) + "\nkey Return\nwait 1\nkey Space\n"; }

// MEND: the first game after the title, and a game of 4 stones after one
// of 9 that was left with Esc: the pages agree outside the view, and the
// screen there does not change from frame to frame while the player
// stands still.
TEST(EgaPlay, OutsideTheViewBothPagesAgree) {
    fs::path data = make_data_folder("pages", 9999);
    // The game's own pictures, whose stone icons show.
    for (const char* file : {"E.BIN", "H.BIN"})
        fs::copy_file(fs::path(KL_DATA_DIR) / file, data / file, fs::copy_options::overwrite_existing);
    // About 12.5 s in, world 102 starts.
    Steady first{13.5, 15.4};
    std::string script = std::string(to_selection) + play_world(102) + "wait 3\n";
    RunResult r = run(game_main, script, data, [&](pc::Machine& m) { first.see(m); });
    EXPECT_EQ(world.world_number, 102);
    EXPECT_EQ(flow.game_result, GameResult::playing);
    EXPECT_EQ(pages_differ_outside_the_view(*r.machine), 0);
    EXPECT_GT(first.frames, 100);
    EXPECT_EQ(first.changed, 0);
    // World 102's 9 stone icons stand at x 216..287.
    EXPECT_GT(lit(*r.machine, 216, 255), 0);

    // Then world 103 after an Esc, about 18.3 s in.
    Steady second{19.3, 21.2};
    script += "key Escape\nwait 1\n" + play_world(103) + "wait 3\n";
    r = run(game_main, script, data, [&](pc::Machine& m) { second.see(m); });
    EXPECT_EQ(world.world_number, 103);
    EXPECT_EQ(flow.game_result, GameResult::playing);
    EXPECT_EQ(pages_differ_outside_the_view(*r.machine), 0);
    EXPECT_GT(second.frames, 100);
    EXPECT_EQ(second.changed, 0);
    // World 103's 4 stand at x 256..287: nothing of the others is left.
    EXPECT_EQ(lit(*r.machine, 216, 255), 0);
    EXPECT_GT(lit(*r.machine, 256, 287), 0);
}

}  // namespace
