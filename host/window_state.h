// The window as the player left it (its size, its place, full screen or
// not), kept for the next start in a state file of the game's own beside
// the settings file (window_state_file, settings.h), in the settings' own
// "name = value" form:
//
//   width = 960
//   height = 720
//   x = 200
//   y = 120
//   fullscreen = no
//
// Sizes and places are the desktop's units, as the window system gives
// them; the size is the window's in a window, kept while it is full screen.
// And where the window opens: the options first (--scale, --fullscreen,
// --window), then what was left, then the defaults, on a screen it fits.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/layout.h"

namespace host {

struct WindowState {
    int width = 0, height = 0;  // 0: none known
    bool placed = false;        // x, y known: its top left corner
    int x = 0, y = 0;
    bool fullscreen = false;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// The state in `file`: none when it is not there; a line that is no part
// of a state is left out, with a line to say in `said`.
WindowState read_window_state(const std::filesystem::path& file, std::vector<std::string>& said);
// Writes `state` as `file` whole (a temporary file renamed over it, its
// folder made when missing); false, with why, when it cannot.
bool write_window_state(const std::filesystem::path& file, const WindowState& state, std::string& error);

constexpr int kDefaultScale = 3;
// The smallest window: half of 320 x 240.
constexpr int kMinWindowWidth = kLogicalWidth / 2, kMinWindowHeight = kLogicalHeight / 2;

struct WindowStart {
    Rect rect;            // its x and y only when `placed`
    bool placed = false;  // else centred on the first screen
    bool fullscreen = false;
};

// How the window opens: `scale` times 320 x 240 when it is given (not 0),
// else the size it was left at, else kDefaultScale times, never larger than
// its screen (a scale steps down until it fits); where it was left when
// its top edge is on a screen still, else centred; full screen as
// `fullscreen` says, else as it was left. `screens`: the usable areas of
// the screens, the first the main one; none when they are not known.
WindowStart window_start(int scale, std::optional<bool> fullscreen, const WindowState& left,
                         const std::vector<Rect>& screens);

}  // namespace host
