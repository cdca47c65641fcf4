// The key table's numbers and names against SDL's own: a script's key
// names and the window's scancodes mean the keys SDL means by them.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "host/scancodes.h"

namespace host {
namespace {

std::string with_case(std::string s, int (*change)(int)) {
    for (char& c : s) c = char(change(static_cast<unsigned char>(c)));
    return s;
}

// Every name SDL gives a scancode, in its own spelling, in lower case and
// in capitals: the table finds the key that SDL's lookup of the name and
// then the scancode's key give.
TEST(ScancodeNames, EveryNameOfSdlGivesTheKeyOfSdlsScancodeForIt) {
    int named = 0, pc_keys = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const std::string name = SDL_GetScancodeName(SDL_Scancode(s));
        if (name.empty()) continue;
        ++named;
        for (const std::string& n : {name, with_case(name, ::tolower), with_case(name, ::toupper)}) {
            std::optional<pc::ScanCode> through_sdl = pc_key_of_scancode(SDL_GetScancodeFromName(n.c_str()));
            EXPECT_EQ(pc_key_of_name(n), through_sdl) << '"' << n << "\" (scancode " << s << ")";
        }
        pc_keys += pc_key_of_scancode(s).has_value();
    }
    EXPECT_GT(named, 200);
    // Every key of the table but the ISO key SDL leaves unnamed.
    EXPECT_EQ(pc_keys, 104);
}

TEST(ScancodeNames, TheTablesNumbersAreSdlsScancodes) {
    const std::pair<SDL_Scancode, pc::ScanCode> cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01, false}},      {SDL_SCANCODE_A, {0x1E, false}},
        {SDL_SCANCODE_Z, {0x2C, false}},           {SDL_SCANCODE_0, {0x0B, false}},
        {SDL_SCANCODE_RETURN, {0x1C, false}},      {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
        {SDL_SCANCODE_NONUSHASH, {0x2B, false}},   {SDL_SCANCODE_NONUSBACKSLASH, {0x56, false}},
        {SDL_SCANCODE_F12, {0x58, false}},         {SDL_SCANCODE_PRINTSCREEN, {0x37, true}},
        {SDL_SCANCODE_LCTRL, {0x1D, false}},       {SDL_SCANCODE_RGUI, {0x5C, true}},
        {SDL_SCANCODE_APPLICATION, {0x5D, true}},  {SDL_SCANCODE_KP_PERIOD, {0x53, false}},
    };
    for (auto [sdl, key] : cases) EXPECT_EQ(pc_key_of_scancode(sdl), key) << SDL_GetScancodeName(sdl);
    for (SDL_Scancode none : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_PAUSE, SDL_SCANCODE_F13, SDL_SCANCODE_VOLUMEUP})
        EXPECT_FALSE(pc_key_of_scancode(none)) << int(none);
}

}  // namespace
}  // namespace host
