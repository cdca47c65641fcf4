// The whole state of a run, gathered: every subsystem keeps its own plain
// struct with one global instance, and this is where they meet.
#pragma once

#include <memory>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "play/play_state.h"
#include "render/view_geometry.h"
#include "world/world_map.h"

// Every subsystem's state back to how a run starts (the virtual PC is
// reset on its own).
void reset_game_state();

// One subsystem's state back to how a run starts, in place: some of them
// are too large for a temporary on the stack.
template <class T>
void renew(T& state) {
    std::destroy_at(&state);
    std::construct_at(&state);
}
