// The game's keys as the README and the page list them: which keys, what
// the mouse does the same with, what they do, and a word or two for the
// page's line of keys. The game's own handling of them is platform/'s;
// this is what a player is told.
#pragma once

#include <cstddef>

namespace host {

struct KeyControl {
    const char* keys;   // "Space"; "arrow keys, Z X ' /, keypad 4 6 8 2"
    const char* mouse;  // "left button", "or the mouse", or ""
    const char* does;   // as the README's table says it
    const char* brief;  // for the page's line of keys: "act"
};
extern const KeyControl key_controls[];
extern const size_t key_control_count;

}  // namespace host
