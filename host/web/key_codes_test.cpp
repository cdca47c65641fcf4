/*
 * Checks the lookup from browser key names to set-1 codes from three sides: a table of expected
 * codes, names that must be refused, and a sweep showing that letters and digits never share a
 * code. Each test calls pc_key_of_key_code and puts the key name in its failure message.
 */
#include "host/web/key_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace host {
namespace {

// The set-1 codes of the keys the game reads, from the IBM keyboard's
// layout chart, and the grey keys that come behind 0xE0.
TEST(WebKeyCodes, TheBrowsersKeyNamesGiveThePcKeysByPosition) {
    struct Case {
        const char* code;
        uint8_t make;
        bool extended;
    };
    // The make code alone does not tell a key: 0x4B is Numpad4 without the prefix and ArrowLeft
    // with it, so both halves are compared.
    const Case cases[] = {
        {"KeyM", 0x32, false},       {"KeyK", 0x25, false},        {"Space", 0x39, false},
        {"Enter", 0x1C, false},      {"Escape", 0x01, false},      {"Backspace", 0x0E, false},
        {"F1", 0x3B, false},         {"F2", 0x3C, false},          {"F3", 0x3D, false},
        {"F7", 0x41, false},         {"F10", 0x44, false},         {"Digit1", 0x02, false},
        {"Digit0", 0x0B, false},     {"KeyZ", 0x2C, false},        {"KeyX", 0x2D, false},
        {"Quote", 0x28, false},      {"Slash", 0x35, false},       {"Numpad4", 0x4B, false},
        {"Numpad8", 0x48, false},    {"ShiftLeft", 0x2A, false},   {"ControlLeft", 0x1D, false},
        {"AltLeft", 0x38, false},    {"IntlBackslash", 0x56, false}, {"Backslash", 0x2B, false},
        {"ArrowLeft", 0x4B, true},   {"ArrowRight", 0x4D, true},   {"ArrowUp", 0x48, true},
        {"ArrowDown", 0x50, true},   {"NumpadEnter", 0x1C, true},  {"ControlRight", 0x1D, true},
        {"AltRight", 0x38, true},    {"NumpadDivide", 0x35, true}, {"Delete", 0x53, true},
    };
    for (const Case& c : cases) {
        std::optional<pc::ScanCode> key = pc_key_of_key_code(c.code);
        // Stops the test here, since the next line dereferences the optional; a wrong code there
        // still lets the later cases run.
        ASSERT_TRUE(key) << c.code;
        EXPECT_EQ(*key, (pc::ScanCode{c.make, c.extended})) << c.code;
    }
}

TEST(WebKeyCodes, NamesThePcHasNoKeyForGiveNothing) {
    // Near misses matter most: "keya" and "KEYA" differ from a real name only in case, and "Key"
    // and "KeyAA" have too little or too much behind a valid prefix.
    for (const char* code : {"", "keya", "KEYA", "Fn", "Pause", "AudioVolumeUp", "F13", "Key", "KeyAA"})
        EXPECT_FALSE(pc_key_of_key_code(code)) << code;
}

// Every letter and digit key reaches a distinct PC key.
TEST(WebKeyCodes, LettersAndDigitsAreDistinctKeys) {
    std::set<int> seen;
    std::string names[36];
    for (int i = 0; i < 26; ++i) names[i] = std::string("Key") + char('A' + i);
    for (int i = 0; i < 10; ++i) names[26 + i] = std::string("Digit") + char('0' + i);
    for (const std::string& n : names) {
        std::optional<pc::ScanCode> key = pc_key_of_key_code(n);
        ASSERT_TRUE(key) << n;
        EXPECT_FALSE(key->extended) << n;
        // insert reports false when the code is already there, so a clash is shown under the later
        // name.
        EXPECT_TRUE(seen.insert(key->code).second) << n;
    }
}

}  // namespace
}  // namespace host
