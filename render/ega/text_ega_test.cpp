#include <gtest/gtest.h>

#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "render/ega/ega_display.h"

namespace {

using namespace flow_test;

TEST(TextEga, SlowTextWaitsBeforeEveryCharacterAndOnceMore) {
    fs::path data = make_data_folder("slow_ega");
    static int64_t frames;
    frames = -1;
    run([] {
        take_over_machine();
        static const uint8_t record[] = {0, 0, 'A', 'B', 'C', 'D', '$'};
        uint64_t before = pc::Machine::current().frames();
        with_flag(flow.slow_text, [] { print_text(record); });
        frames = int64_t(pc::Machine::current().frames() - before);
        for (;;) pc::hlt();
    }, "wait 2\n", data);
    EXPECT_EQ(frames, 30);
}

TEST(TextEga, OpaqueCopiesTheCellAndOverlayKeepsWhatIsUnderColourZero) {
    fs::path data = make_data_folder("text_ega");
    static const uint8_t records[] = {0, 0, 'A', ' ', '$', 10, 2, 'Z', ' ', '$'};
    static const uint8_t* next;
    next = nullptr;
    RunResult r = run([] {
        take_over_machine();  // the title (colour 1) is on both pages, page 0 shown
        next = print_text(records);
        with_overlay([] { print_text(records + 5); });
        for (;;) pc::hlt();
    }, "wait 0.5\n", data);
    EXPECT_EQ(next, records + 5);
    const pc::Machine& m = *r.machine;
    auto pixel = [&](int x, int y) { return m.picture()[y * 320 + x]; };
    uint32_t background = pc::Ega::rgb_of(ega_palette_table[title_colour]);
    uint32_t black = pc::Ega::rgb_of(ega_palette_table[0]);
    EXPECT_EQ(text_at(m, true, 0, 0, 2), "A ");
    EXPECT_EQ(pixel(3, 9), black);    // the glyph's clear line
    EXPECT_EQ(pixel(12, 4), black);   // the opaque space
    EXPECT_EQ(text_at(m, true, 10, 2, 1), "Z");
    EXPECT_EQ(pixel(83, 16 + 9), background);  // overlay: the title shows through
    EXPECT_EQ(pixel(92, 20), background);      // an overlaid space draws nothing
    EXPECT_EQ(r.machine->ega().start_address(), 0);
}

}  // namespace
