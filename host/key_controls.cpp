/*
 * Fixed text telling a player what each key does, with the row count that lets code elsewhere walk
 * it by index.
 */
#include "host/key_controls.h"

#include <iterator>

namespace host {

// Rows must match the README's table in order and wording: the test makes "Space (left button)"
// from the second row's first two fields. With no mouse equivalent the field is "", never null,
// because its first character is read.
const KeyControl key_controls[] = {
    {"arrow keys, Z X ' /, keypad 4 6 8 2", "or the mouse",
     "move the pointer; at the left or right end of its range the view turns", "the pointer"},
    {"Space", "left button",
     "on clean land: travel there; on an energy token: absorb it; on a stone: activate it; on the obelisk: "
     "touch it",
     "act"},
    {"F1", "",
     "reshape the ground under the pointer, 1 energy: sea to quicksand, quicksand to land, blooded ground back "
     "to clean; clean land is free",
     "reshape"},
    {"Return", "right button",
     "switch between the pointer and look mode, where the left and right keys (or the mouse) turn the view",
     "look mode"},
    {"F2", "", "the map of the world; any key goes back", "map"},
    {"F3", "", "turn about", "turn about"},
    {"F5", "", "the other colours (`play_cga`)", "colours (CGA)"},
    {"F6", "", "reverse the mouse's turn", "reverse mouse turn"},
    {"F7", "", "sound on or off", "sound"},
    {"Esc", "", "give up this world", "give up"},
    {"F10", "", "on the selection screen: the way out (Esc leaves, any other key goes back)", "the way out"},
    {"M, K", "", "at the question at the start: the mouse or the keyboard", "mouse or keyboard"},
};
// Counted here because the header declares the array without a size, so std::size would not
// compile there.
const size_t key_control_count = std::size(key_controls);

}  // namespace host
