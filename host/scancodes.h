// Keys by physical position: SDL scancodes and SDL's names of them to the
// PC keyboard's set-1 codes. Both hosts use this one table, so a script's
// "Keypad 4" and a real keypad 4 send the same bytes. The table carries the
// numbers and names itself: the headless host needs no SDL.
#pragma once

#include <optional>
#include <string>

#include "pc/keyboard.h"

namespace host {

// The set-1 key of an SDL scancode (SDL_Scancode value); the grey keys of
// a 101-key keyboard come back `extended` (sent behind 0xE0). Keys the PC
// keyboard has no code for give nothing.
std::optional<pc::ScanCode> pc_key_of_scancode(int sdl_scancode);

// The same for an SDL scancode name ("Space", "Keypad 4", "F1", "A"),
// matched without regard to case.
std::optional<pc::ScanCode> pc_key_of_name(const std::string& name);

// The name a script gives the key (the first in the table where two
// physical keys send one code: Backslash before the ISO key beside
// Return); "" for a code no key sends.
std::string name_of_pc_key(pc::ScanCode key);

// The key that carries `c` on a US layout: letters, digits, space and the
// punctuation keys. Shifted characters give their key alone ('A' and 'a'
// both give A, '!' gives 1): a script types keys, not characters.
std::optional<pc::ScanCode> pc_key_of_char(char c);

}  // namespace host
