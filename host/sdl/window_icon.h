// The window's icon: the game's own, drawn from the artwork at build time
// (tools/pictures/make_icons), the picture the menu and the page show.
#pragma once

struct SDL_Window;

namespace host {

void set_window_icon(SDL_Window* window);

}  // namespace host
