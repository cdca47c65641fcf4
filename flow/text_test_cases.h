// Cases of print_text and print_number through each build's own drawing,
// run by both builds' test programs. Define TEXT_SUITE, is_ega and
// shown_colour(machine, colour value) (what a pixel of that value shows)
// first.
#pragma once

#include <gtest/gtest.h>

#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "flow/text.h"

namespace text_cases {

using namespace flow_test;

// A picture pixel as the display shows it.
inline uint32_t pixel(const pc::Machine& m, int x, int y) { return m.picture()[y * pc::kScreenWidth + x]; }

}  // namespace text_cases

using namespace text_cases;

// Over the title (every pixel colour 1): an opaque record at (0, 0), an
// empty one at (0, 1), an overlaid one at (10, 2), one after the other as
// the game prints its runs of records; then a number.
TEST(TEXT_SUITE, PrintsOpaqueAndOverlaidAndReturnsPastTheDollar) {
    fs::path data = make_data_folder("text");
    static const uint8_t records[] = {0, 0, 'A', '?', ':', ' ', '@', '$', 0, 1, '$', 10, 2, 'Z', ' ', '$'};
    static const uint8_t* next[3];
    static bool reached;
    reached = false;
    RunResult r = run([] {
        take_over_machine();  // the title is on screen (EGA: on both pages, page 0 shown)
        next[0] = print_text(records);
        next[1] = print_text(next[0]);  // draws nothing
        with_overlay([] { next[2] = print_text(next[1]); });
        print_number(0, 25, 4);
        reached = true;
        for (;;) pc::hlt();
    }, "wait 0.5\n", data);
    ASSERT_TRUE(reached);
    EXPECT_EQ(next[0], records + 8);
    EXPECT_EQ(next[1], records + 11);
    EXPECT_EQ(next[2], records + sizeof records);
    const pc::Machine& m = *r.machine;
    const uint32_t black = shown_colour(m, 0), title = shown_colour(m, title_colour);
    EXPECT_EQ(text_at(m, is_ega, 0, 0, 5), "A??  ");  // '?' and ':' are one glyph
    EXPECT_EQ(text_at(m, is_ega, 25, 4, 5), "    0");
    // An opaque blank (space and '@') is colour 0 over the whole 8 x 10
    // cell; an opaque glyph blanks its own clear lines 8 and 9.
    for (int x = 24; x < 40; ++x)
        for (int y = 0; y < 10; ++y) EXPECT_EQ(pixel(m, x, y), black) << x << "," << y;
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixel(m, x, 8), black) << x;
        EXPECT_EQ(pixel(m, x, 9), black) << x;
    }
    // Nothing of the empty record on row 1 beyond the glyphs of row 0.
    EXPECT_EQ(pixel(m, 4, 8 + 5), title);
    // An overlaid glyph leaves the title under its clear pixels: line 0 of
    // 'Z' (glyph 37) is 10100101, lines 8 and 9 are clear; an overlaid space
    // draws nothing at all.
    EXPECT_EQ(text_at(m, is_ega, 10, 2, 1), "Z");
    EXPECT_EQ(pixel(m, 81, 16), title);
    EXPECT_NE(pixel(m, 80, 16), title);
    EXPECT_EQ(pixel(m, 83, 16 + 9), title);
    for (int x = 88; x < 96; ++x)
        for (int y = 16; y < 26; ++y) EXPECT_EQ(pixel(m, x, y), title) << x << "," << y;
    if (is_ega) {
        EXPECT_EQ(r.machine->ega().start_address(), 0) << "text goes to page 0, which stays shown";
    }
}

// With slow_text the CGA build waits 6 frames after each character; the
// EGA build waits 6 frames before each character and once more before the
// '$'.
TEST(TEXT_SUITE, SlowTextWaitsSixFramesACharacter) {
    struct Case {
        const char* text;
        int64_t cga_frames, ega_frames;
    } cases[] = {{"", 0, 6}, {"A", 6, 12}, {"ABCD", 24, 30}};
    fs::path data = make_data_folder("slow");
    for (const Case& c : cases) {
        static uint8_t record[8];
        static int64_t frames;
        record[0] = record[1] = 0;
        size_t n = std::strlen(c.text);
        std::memcpy(record + 2, c.text, n);
        record[2 + n] = '$';
        frames = -1;
        run([] {
            take_over_machine();
            uint64_t before = pc::Machine::current().frames();
            with_flag(flow.slow_text, [] { print_text(record); });
            frames = int64_t(pc::Machine::current().frames() - before);
            for (;;) pc::hlt();
        }, "wait 2\n", data);
        EXPECT_EQ(frames, is_ega ? c.ega_frames : c.cga_frames) << '"' << c.text << '"';
    }
}
