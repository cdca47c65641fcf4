// What the window's key events mean: keys by physical position go to the
// virtual keyboard as presses and releases, once each (the virtual
// keyboard makes its own repeats); the host's own combinations (Alt+Enter,
// Ctrl+F10, Ctrl+F5) are taken out, press and release, before the game
// sees them.
#pragma once

#include <set>
#include <vector>

#include "pc/keyboard.h"

namespace host {

struct KeyAction {
    enum class Kind { none, press, release, toggle_fullscreen, release_mouse, save_picture };
    Kind kind = Kind::none;
    pc::ScanCode key{};
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

class KeyFilter {
public:
    // `sdl_scancode` is an SDL_Scancode; `repeat` is SDL's own repeat.
    KeyAction down(int sdl_scancode, bool repeat, bool alt, bool ctrl);
    KeyAction up(int sdl_scancode);
    // The window lost the keyboard: every key held goes up, or it would
    // repeat for ever.
    std::vector<pc::ScanCode> release_all();

private:
    std::set<int> held_;       // pressed into the machine
    std::set<int> swallowed_;  // hotkeys whose release the game must not see
};

}  // namespace host
