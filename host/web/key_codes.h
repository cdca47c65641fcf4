// Keys by physical position in a browser: KeyboardEvent.code names ("KeyA",
// "Digit1", "ArrowLeft", "NumpadEnter") to the USB HID usages that
// host/scancodes takes, so that the page and the window send the same
// set-1 bytes for the same key, whatever the keyboard layout.
#pragma once

#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace host {

// The USB HID keyboard usage of a KeyboardEvent.code name (case matters,
// as in the browser); nothing for a name the PC keyboard has no key for.
std::optional<int> usage_of_key_code(std::string_view code);

// The set-1 key of a KeyboardEvent.code name.
std::optional<pc::ScanCode> pc_key_of_key_code(std::string_view code);

}  // namespace host
