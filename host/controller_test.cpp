// A controller's buttons as keys, the stick as mickeys over PC time or as
// arrow keys, and the table the README and --help show.
#include "host/controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/run.h"

namespace host {
namespace {

constexpr pc::Nanos ms = 1'000'000;

TEST(Controller, EachButtonHoldsItsKeyAndTheBrowsersStandardIndicesNameThem) {
    struct Case {
        int browser_index;
        PadButton button;
        pc::ScanCode key;  // set-1 make code, grey keys extended
    };
    const Case cases[] = {
        {0, PadButton::a, {0x39, false}},               // Space
        {1, PadButton::b, {0x1C, false}},               // Return
        {2, PadButton::x, {0x3B, false}},               // F1
        {3, PadButton::y, {0x3C, false}},               // F2
        {4, PadButton::left_shoulder, {0x2C, false}},   // Z
        {5, PadButton::right_shoulder, {0x2D, false}},  // X
        {8, PadButton::back, {0x44, false}},            // F10
        {9, PadButton::start, {0x01, false}},           // Esc
        {12, PadButton::up, {0x48, true}},              // the grey arrow keys
        {13, PadButton::down, {0x50, true}},
        {14, PadButton::left, {0x4B, true}},
        {15, PadButton::right, {0x4D, true}},
        {10, PadButton::left_stick, {0x32, false}},   // M
        {11, PadButton::right_stick, {0x25, false}},  // K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browser_index);
        EXPECT_EQ(pad_button_of_browser_index(c.browser_index), c.button);
        EXPECT_EQ(pad_key(c.button), c.key);
    }
    // The triggers, the middle button and what lies beyond the standard
    // layout do nothing.
    for (int index : {-1, 6, 7, 16, 17})
        EXPECT_EQ(pad_button_of_browser_index(index), std::nullopt) << index;
}

// What a tilt held for one second gives, from a stick that gave nothing
// before: 400 x ((lean - 8000) / 24000)^2 mickeys along the lean, cut
// towards zero.
TEST(Controller, TheSticksSpeedGrowsWithItsTiltPastTheDeadZone) {
    struct Case {
        int x, y;
        bool rest;
        Mickeys second;
    };
    const Case cases[] = {
        {0, 0, true, {0, 0}},
        {8000, 0, true, {0, 0}},        // the edge of the dead zone
        {-5656, 5656, true, {0, 0}},    // a diagonal just inside it
        {8600, 0, false, {0, 0}},       // 400 x (600 / 24000)^2 = 0.25
        {14000, 0, false, {25, 0}},     // a quarter of the way: a sixteenth of the speed
        {-20000, 0, false, {-100, 0}},  // half way: a quarter
        {0, 20000, false, {0, 100}},
        {0, -32000, false, {0, -400}},  // all the way
        {32767, 0, false, {400, 0}},    // beyond it
        {-32768, 0, false, {-400, 0}},
        {30000, 30000, false, {282, 282}},  // a diagonal beyond it: 400 / sqrt 2 each way
        {12000, 16000, false, {60, 80}},    // leaning 20000: 100, as 3:4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        PadStick s;
        s.tilt(c.x, c.y);
        EXPECT_EQ(s.at_rest(), c.rest);
        s.run(1000 * ms);
        EXPECT_EQ(s.take(), c.second);
    }
}

TEST(Controller, TheSticksFractionsCarryOverAndAStickAtRestDropsThem) {
    // 25 mickeys a second in steps of 10 ms: a quarter of a mickey a step,
    // so one mickey every fourth step and 25 in the second.
    PadStick s;
    s.tilt(-14000, 0);
    int total = 0;
    for (int step = 1; step <= 100; ++step) {
        s.run(10 * ms);
        const Mickeys d = s.take();
        EXPECT_EQ(d, (Mickeys{step % 4 == 0 ? -1 : 0, 0})) << "step " << step;
        total += d.dx;
    }
    EXPECT_EQ(total, -25);
    // Three quarters of a mickey, then the stick rests: nothing comes of
    // them, and a step after the next tilt starts from nothing.
    s.run(30 * ms);
    s.tilt(0, 0);
    EXPECT_EQ(s.take(), Mickeys{});
    s.tilt(-14000, 0);
    s.run(10 * ms);
    EXPECT_EQ(s.take(), Mickeys{});
    s.run(30 * ms);
    EXPECT_EQ(s.take(), (Mickeys{-1, 0}));
    // At rest it adds up nothing, however long.
    s.tilt(3000, -3000);
    s.run(5000 * ms);
    EXPECT_EQ(s.take(), Mickeys{});
}

TEST(Controller, WithoutTheMouseTheStickHoldsTheArrowKeyItLeansMostTowards) {
    const pc::ScanCode grey_left{0x4B, true}, grey_right{0x4D, true}, grey_up{0x48, true},
        grey_down{0x50, true}, keypad_6{0x4D, false}, keypad_8{0x48, false}, keypad_4{0x4B, false};
    struct Case {
        int x, y;
        std::optional<pc::ScanCode> key;
    };
    const Case cases[] = {
        {0, 0, std::nullopt},
        {16000, 0, std::nullopt},    // not yet half way
        {16384, 0, grey_right},      // half way
        {-20000, 15000, grey_left},  // most towards the left
        {5000, 20000, grey_down},
        {0, -28999, grey_up},
        {0, -29000, keypad_8},       // nearly all the way: the keypad's arrow
        {30000, 29999, keypad_6},
        {-32768, 0, keypad_4},
        {20000, 20000, grey_right},  // a tie goes across
    };
    for (const Case& c : cases) EXPECT_EQ(stick_key(c.x, c.y), c.key) << c.x << ", " << c.y;
}

// The README's table of the controller's controls is the one --help shows.
TEST(Controller, TheReadmeAndHelpListEveryControlAsTheTableSays) {
    std::ifstream readme(std::string(KL_SOURCE_DIR) + "/README.md");
    std::vector<std::pair<std::string, std::string>> listed;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| controller | gives the game |") in_table = true;
        else if (in_table && line.rfind("| ", 0) == 0 && line.rfind("|---", 0) != 0) {
            const size_t bar = line.find(" | ", 2);
            ASSERT_NE(bar, std::string::npos) << line;
            listed.emplace_back(line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5));
        } else if (in_table && line.rfind("|---", 0) != 0) {
            break;
        }
    }
    std::vector<std::pair<std::string, std::string>> table;
    for (size_t i = 0; i < pad_control_count; ++i)
        table.emplace_back(pad_controls[i].control, pad_controls[i].gives);
    EXPECT_EQ(listed, table);

    // --help: each control at the start of a line, what it gives after it
    // (wrapped: here with every run of blanks as one space).
    const std::string help = options_help("test_program");
    std::string words;
    for (char c : help) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
    }
    for (const auto& [control, gives] : table) {
        // (a name too long for its column stands on a line of its own)
        EXPECT_TRUE(help.find("\n  " + control + "  ") != std::string::npos ||
                    help.find("\n  " + control + "\n") != std::string::npos)
            << control << " in\n" << help;
        EXPECT_NE(words.find(" " + control + " " + gives), std::string::npos) << control << " in\n" << help;
    }
}

}  // namespace
}  // namespace host
