#include "host/sdl/window_icon.h"

#include <SDL.h>

#include "icons/window_icon_pixels.h"

namespace host {

void set_window_icon(SDL_Window* window) {
    // SDL only reads the pixels, which are 0xAARRGGBB words as ARGB8888 is.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(window_icon_pixels), window_icon_size, window_icon_size, 32,
        window_icon_size * int(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace host
