#include "host/sdl/key_filter.h"

#include <SDL_scancode.h>

#include "host/scancodes.h"

namespace host {

using Kind = KeyAction::Kind;

KeyAction KeyFilter::down(int sc, bool repeat, bool alt, bool ctrl) {
    // SDL's repeats change nothing: a key the game holds that repeats on
    // while Alt goes down is still the game's, and its release too.
    if (repeat || held_.count(sc) || swallowed_.count(sc)) return {};
    if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
        swallowed_.insert(sc);
        return {Kind::toggle_fullscreen, {}};
    }
    if (ctrl && sc == SDL_SCANCODE_F10) {
        swallowed_.insert(sc);
        return {Kind::release_mouse, {}};
    }
    if (ctrl && sc == SDL_SCANCODE_F5) {
        swallowed_.insert(sc);
        return {Kind::save_picture, {}};
    }
    auto key = pc_key_of_scancode(sc);
    if (!key) return {};
    held_.insert(sc);
    return {Kind::press, *key};
}

KeyAction KeyFilter::up(int sc) {
    if (swallowed_.erase(sc)) return {};
    if (!held_.erase(sc)) return {};
    return {Kind::release, *pc_key_of_scancode(sc)};
}

std::vector<pc::ScanCode> KeyFilter::release_all() {
    std::vector<pc::ScanCode> keys;
    for (int sc : held_) keys.push_back(*pc_key_of_scancode(sc));
    held_.clear();
    // A hotkey's release may never come either; the key's next press is
    // the game's again.
    swallowed_.clear();
    return keys;
}

}  // namespace host
