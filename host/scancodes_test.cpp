/*
 * Checks the key table from outside, through the four lookups by name, scancode, code and
 * character. Two tests walk scancodes 0 to 511, so a new table entry in that range is covered
 * without being listed here; the others pin chosen examples. The walks rely on table order: where
 * two keys send one code, the first entry supplies the name.
 */
#include "host/scancodes.h"

#include <gtest/gtest.h>

#include <map>

namespace host {
namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;
};

TEST(Scancodes, NamesGiveSetOneCodesWithE0ForTheGreyKeys) {
    // Several pairs differ only in the E0 flag, such as Return and Keypad Enter, both 0x1C. "A"
    // and "a" show that case is ignored.
    const NamedKey cases[] = {
        {"Escape", 0x01, false},      {"1", 0x02, false},           {"0", 0x0B, false},
        {"Backspace", 0x0E, false},   {"Tab", 0x0F, false},         {"Q", 0x10, false},
        {"Return", 0x1C, false},      {"Keypad Enter", 0x1C, true}, {"Left Ctrl", 0x1D, false},
        {"Right Ctrl", 0x1D, true},   {"A", 0x1E, false},           {"a", 0x1E, false},
        {"Left Shift", 0x2A, false},  {"Right Shift", 0x36, false}, {"Z", 0x2C, false},
        {"/", 0x35, false},           {"Keypad /", 0x35, true},     {"Keypad *", 0x37, false},
        {"Left Alt", 0x38, false},    {"Right Alt", 0x38, true},    {"Space", 0x39, false},
        {"F1", 0x3B, false},          {"F10", 0x44, false},         {"F11", 0x57, false},
        {"F12", 0x58, false},         {"Keypad 7", 0x47, false},    {"Home", 0x47, true},
        {"Keypad 8", 0x48, false},    {"Up", 0x48, true},           {"Keypad 4", 0x4B, false},
        {"Left", 0x4B, true},         {"Keypad 6", 0x4D, false},    {"Right", 0x4D, true},
        {"Keypad 2", 0x50, false},    {"Down", 0x50, true},         {"PageDown", 0x51, true},
        {"Insert", 0x52, true},       {"Keypad 0", 0x52, false},    {"Delete", 0x53, true},
        {"Keypad .", 0x53, false},    {"Keypad -", 0x4A, false},    {"Keypad +", 0x4E, false},
    };
    for (const NamedKey& c : cases) {
        auto key = pc_key_of_name(c.name);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->code, c.code) << c.name;
        EXPECT_EQ(key->extended, c.extended) << c.name;
    }
}

TEST(Scancodes, UnknownNamesAndKeysWithoutACodeGiveNothing) {
    // "Keypad 4x" must fail although "Keypad 4" is a key: a matching prefix is not enough.
    for (const char* name : {"Nope", "", "Pause", "Keypad 4x", "VolumeUp", "F13"})
        EXPECT_FALSE(pc_key_of_name(name)) << '"' << name << '"';
}

TEST(Scancodes, NoTwoPhysicalKeysShareACode) {
    // Backslash (SDL scancode 49) and the ISO keyboard's key beside Return
    // (50) are one key.
    const int kNonUsHash = 50, kScancodes = 512;
    // Keyed by code and E0 flag together, since Keypad 7 and Home both use 0x47.
    std::map<std::pair<int, bool>, int> seen;
    for (int sc = 0; sc < kScancodes; ++sc) {
        auto key = pc_key_of_scancode(sc);
        if (!key || sc == kNonUsHash) continue;
        // On a clash emplace keeps the old entry and returns it, so the message names both
        // scancodes.
        auto [it, fresh] = seen.emplace(std::pair{int(key->code), key->extended}, sc);
        EXPECT_TRUE(fresh) << "scancodes " << it->second << " and " << sc;
    }
    // Keeps the loop from passing on an empty table; the 105 keys less scancode 50 leave 104
    // codes.
    EXPECT_GE(seen.size(), 100u);
}

// A recording writes each key the window sends by its name: every one
// reads back as that key.
TEST(Scancodes, EveryKeyHasANameThatGivesItBack) {
    int keys = 0;
    for (int sc = 0; sc < 512; ++sc) {
        auto key = pc_key_of_scancode(sc);
        if (!key) continue;
        ++keys;
        const std::string name = name_of_pc_key(*key);
        EXPECT_FALSE(name.empty()) << "scancode " << sc;
        // Compares codes, not scancodes: 50 is named "\\", which leads back to 49's entry with the
        // same 0x2B.
        EXPECT_EQ(pc_key_of_name(name), key) << '"' << name << '"';
        EXPECT_EQ(name.find('#'), std::string::npos) << name << " would start a comment";
    }
    // An exact count, to be changed whenever a key is added to or dropped from the table.
    EXPECT_EQ(keys, 105);
    EXPECT_EQ(name_of_pc_key({0x56, false}), "NonUSBackslash");  // SDL gives it no name
    EXPECT_EQ(name_of_pc_key({0x2B, false}), "\\");           // not the ISO key that shares its code
    EXPECT_EQ(name_of_pc_key({0x60, false}), "");               // no key sends it
}

TEST(Scancodes, TypedCharactersGiveTheirKeys) {
    const std::pair<char, uint8_t> cases[] = {
        {'a', 0x1E}, {'A', 0x1E}, {'m', 0x32}, {'1', 0x02}, {'!', 0x02}, {'0', 0x0B},
        {' ', 0x39}, {'.', 0x34}, {',', 0x33}, {'-', 0x0C}, {'?', 0x35}, {'\'', 0x28},
    };
    for (auto [c, code] : cases) {
        auto key = pc_key_of_char(c);
        ASSERT_TRUE(key) << c;
        EXPECT_EQ(key->code, code) << c;
        EXPECT_FALSE(key->extended) << c;
    }
    EXPECT_FALSE(pc_key_of_char('\t'));
    // Outside ASCII, so it skips the letter test and matches no punctuation entry.
    EXPECT_FALSE(pc_key_of_char('\xE9'));
}

}  // namespace
}  // namespace host
