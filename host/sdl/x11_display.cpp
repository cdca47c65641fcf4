/*
 * Finds the X connection under an SDL window, and answers whether it has events waiting and
 * whether its server may draw GL in hardware.
 */
#include "host/sdl/x11_display.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <initializer_list>

namespace host {

X11Display X11Display::of(SDL_Window* window) {
    X11Display d;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version before it fills info, so it must be set first.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        d.display_ = info.info.x11.display;
#else
    (void)window;
#endif
    return d;
}

#if defined(SDL_VIDEO_DRIVER_X11)

// Call only when the object tests true: the macro reads through display_ unchecked.
int X11Display::fd() const { return ConnectionNumber(static_cast<Display*>(display_)); }

bool X11Display::events_queued() const { return QLength(static_cast<Display*>(display_)) > 0; }

bool X11Display::may_draw_gl_in_hardware() const {
    if (!display_) return true;
    // SDL loaded the display library itself: ask that one rather than link
    // our own copy into every program (the headless runs need none).
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return true;
    using Query = Bool (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(dlsym(lib, "XQueryExtension"));
    // Starts true only when the lookup failed; otherwise one of the three extensions must be
    // found.
    bool direct = !query;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode, event, error;
        if (query && query(static_cast<Display*>(display_), name, &opcode, &event, &error)) direct = true;
    }
    // RTLD_NOLOAD still took a reference, which is given back here.
    dlclose(lib);
    return direct;
}

#else

int X11Display::fd() const { return -1; }
bool X11Display::events_queued() const { return false; }
bool X11Display::may_draw_gl_in_hardware() const { return true; }

#endif

}  // namespace host
