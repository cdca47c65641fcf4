#include <gtest/gtest.h>

#include <cstring>

#include "flow/game_main.h"
#include "flow/run_test_support.h"
#include "flow/text.h"

namespace {

using namespace flow_test;

TEST(Text, GlyphIndexOfEveryCharacterOfTheFont) {
    EXPECT_EQ(glyph_index('0'), 0);
    EXPECT_EQ(glyph_index('9'), 9);
    EXPECT_EQ(glyph_index('?'), 10);
    EXPECT_EQ(glyph_index(':'), 10);
    EXPECT_EQ(glyph_index(' '), 11);
    EXPECT_EQ(glyph_index('@'), 11);
    EXPECT_EQ(glyph_index('A'), 12);
    EXPECT_EQ(glyph_index('Z'), 37);
    EXPECT_EQ(glyph_index('['), 38);
    EXPECT_EQ(glyph_index('\\'), 39);
    // Outside the font: the blank glyph, never outside the store.
    for (uint8_t ch : {uint8_t(0), uint8_t('!'), uint8_t('/'), uint8_t(']'), uint8_t('a'), uint8_t(0xFF)})
        EXPECT_EQ(glyph_index(ch), blank_glyph) << int(ch);
}

TEST(Text, NumbersAreFiveRightAlignedCharacters) {
    struct Case {
        uint16_t value;
        const char* shown;
    } cases[] = {{0, "    0"}, {7, "    7"}, {12, "   12"}, {100, "  100"}, {9999, " 9999"}, {32767, "32767"}};
    for (const Case& c : cases) {
        char out[6] = {};
        format_number(c.value, out);
        EXPECT_STREQ(out, c.shown);
    }
}

TEST(Text, TextRecordsAreColumnRowCharactersDollar) {
    constexpr TextRecord r{7, 3, "AB"};
    const uint8_t expected[] = {7, 3, 'A', 'B', '$'};
    EXPECT_EQ(sizeof r.bytes, sizeof expected);
    EXPECT_EQ(std::memcmp(r.bytes, expected, sizeof expected), 0);
}

TEST(Text, PrintsOpaqueAndOverlaidAndReturnsPastTheDollar) {
    fs::path data = make_data_folder("text");
    static bool reached;
    reached = false;
    RunResult r = run([] {
        take_over_machine();  // the title (colour 1) is on screen
        static const uint8_t records[] = {0, 0, 'A', '?', ':', ' ', '@', '$', 0, 1, '$', 10, 2, 'Z', '$'};
        const uint8_t* next = print_text(records);
        EXPECT_EQ(next, records + 8);
        next = print_text(next);  // draws nothing
        EXPECT_EQ(next, records + 11);
        with_overlay([&] { next = print_text(next); });
        EXPECT_EQ(next, records + sizeof records);
        print_number(0, 25, 4);
        reached = true;
        for (;;) pc::hlt();
    }, "wait 0.5\n", data);
    ASSERT_TRUE(reached);
    const pc::Machine& m = *r.machine;
    EXPECT_EQ(text_at(m, false, 0, 0, 5), "A??  ");
    EXPECT_EQ(text_at(m, false, 25, 4, 5), "    0");
    uint32_t rgb[4];
    r.machine->cga().palette_rgb(rgb);
    auto pixel = [&](int x, int y) { return m.picture()[y * 320 + x]; };
    // An opaque blank (space and '@') is colour 0 over the whole 8 x 10 cell;
    // an opaque glyph blanks its own clear lines 8 and 9.
    for (int x = 24; x < 40; ++x)
        for (int y = 0; y < 10; ++y) EXPECT_EQ(pixel(x, y), rgb[0]) << x << "," << y;
    EXPECT_EQ(pixel(0, 9), rgb[0]);
    // An overlaid glyph leaves the title under its clear pixels.
    EXPECT_EQ(text_at(m, false, 10, 2, 1), "Z");
    EXPECT_EQ(pixel(80, 16 + 9), rgb[1]);
    // Nothing of the empty record on row 1 beyond the glyphs of row 0.
    EXPECT_EQ(pixel(4, 8 + 5), rgb[1]);
}

TEST(Text, SlowTextWaitsSixFramesACharacter) {
    fs::path data = make_data_folder("slow");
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
    EXPECT_EQ(frames, 24);
}

}  // namespace
