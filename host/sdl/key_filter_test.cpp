#include "host/sdl/key_filter.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace host {
namespace {

using Kind = KeyAction::Kind;

int sc(const char* name) {
    int s = SDL_GetScancodeFromName(name);
    EXPECT_NE(s, 0) << name;
    return s;
}

KeyAction press(uint8_t code, bool extended = false) { return {Kind::press, {code, extended}}; }
KeyAction release(uint8_t code, bool extended = false) { return {Kind::release, {code, extended}}; }
const KeyAction nothing{};

TEST(KeyFilter, KeysGoDownAndUpOnceWhateverTheHostRepeats) {
    KeyFilter f;
    EXPECT_EQ(f.down(sc("Left"), false, false, false), press(0x4B, true));
    EXPECT_EQ(f.down(sc("Left"), true, false, false), nothing);   // SDL's repeat
    EXPECT_EQ(f.down(sc("Left"), false, false, false), nothing);  // a second down without an up
    EXPECT_EQ(f.up(sc("Left")), release(0x4B, true));
    EXPECT_EQ(f.up(sc("Left")), nothing);
    EXPECT_EQ(f.down(sc("VolumeUp"), false, false, false), nothing);  // no PC key
}

TEST(KeyFilter, AltEnterCtrlF10AndCtrlF5NeverReachTheGame) {
    KeyFilter f;
    EXPECT_EQ(f.down(sc("Left Alt"), false, false, false), press(0x38));
    EXPECT_EQ(f.down(sc("Return"), false, true, false).kind, Kind::toggle_fullscreen);
    EXPECT_EQ(f.down(sc("Return"), true, true, false), nothing);
    EXPECT_EQ(f.up(sc("Left Alt")), release(0x38));
    EXPECT_EQ(f.up(sc("Return")), nothing);  // Alt was let go first: still the hotkey's
    EXPECT_EQ(f.down(sc("Keypad Enter"), false, true, false).kind, Kind::toggle_fullscreen);
    EXPECT_EQ(f.up(sc("Keypad Enter")), nothing);
    EXPECT_EQ(f.down(sc("F10"), false, false, true).kind, Kind::release_mouse);
    EXPECT_EQ(f.up(sc("F10")), nothing);
    EXPECT_EQ(f.down(sc("Left Ctrl"), false, false, false), press(0x1D));  // Ctrl alone is the game's
    EXPECT_EQ(f.down(sc("F5"), false, false, true).kind, Kind::save_picture);
    EXPECT_EQ(f.down(sc("F5"), true, false, true), nothing);  // SDL's repeat: one picture
    EXPECT_EQ(f.up(sc("F5")), nothing);
    EXPECT_EQ(f.up(sc("Left Ctrl")), release(0x1D));
    // Without the modifiers they are the game's keys.
    EXPECT_EQ(f.down(sc("Return"), false, false, false), press(0x1C));
    EXPECT_EQ(f.down(sc("F10"), false, false, false), press(0x44));
    EXPECT_EQ(f.down(sc("F5"), false, false, false), press(0x3F));
}

TEST(KeyFilter, AKeyHeldBeforeAltStaysTheGamesThroughSdlRepeats) {
    // Return held and repeating, then Alt: SDL's repeats of Return come
    // with Alt down, yet the key is the game's and so is its release.
    KeyFilter f;
    EXPECT_EQ(f.down(sc("Return"), false, false, false), press(0x1C));
    EXPECT_EQ(f.down(sc("Left Alt"), false, false, false), press(0x38));
    EXPECT_EQ(f.down(sc("Return"), true, true, false), nothing);
    EXPECT_EQ(f.up(sc("Return")), release(0x1C));
    EXPECT_EQ(f.up(sc("Left Alt")), release(0x38));
}

TEST(KeyFilter, LosingTheKeyboardReleasesEveryKeyHeld) {
    KeyFilter f;
    f.down(sc("A"), false, false, false);
    f.down(sc("Right"), false, false, false);
    std::vector<pc::ScanCode> up = f.release_all();
    ASSERT_EQ(up.size(), 2u);
    EXPECT_NE(std::find(up.begin(), up.end(), pc::ScanCode{0x1E, false}), up.end());
    EXPECT_NE(std::find(up.begin(), up.end(), pc::ScanCode{0x4D, true}), up.end());
    EXPECT_EQ(f.up(sc("A")), nothing);  // its release came already
    EXPECT_TRUE(f.release_all().empty());
}

TEST(KeyFilter, AHotkeyWhoseReleaseWasLostDoesNotEatTheNextPress) {
    // Alt+Enter, then the window loses the keyboard before Enter comes up
    // (the switch to full screen can do that).
    KeyFilter f;
    f.down(sc("Left Alt"), false, false, false);
    EXPECT_EQ(f.down(sc("Return"), false, true, false).kind, Kind::toggle_fullscreen);
    f.release_all();
    EXPECT_EQ(f.down(sc("Return"), false, false, false), press(0x1C));
}

}  // namespace
}  // namespace host
