// Text in the CGA build: the shared rules, and the print cases both builds run.
#include <gtest/gtest.h>

#include <cstring>

#include "flow/run_test_support.h"
#include "flow/text.h"

namespace {

// The CGA colour of `value` in the palette in force.
uint32_t shown_colour(const pc::Machine& m, int value) {
    uint32_t rgb[4];
    const_cast<pc::Machine&>(m).cga().palette_rgb(rgb);
    return rgb[value];
}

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

}  // namespace

#define TEXT_SUITE TextCga
constexpr bool is_ega = false;
#include "flow/text_test_cases.h"
