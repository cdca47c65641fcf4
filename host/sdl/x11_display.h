// The X connection under a window that SDL draws on X11: what the window
// host needs to sleep on the connection itself, and to know before it
// makes a renderer whether the server can draw GL in hardware at all.
//
// Kept apart from the host so that the X headers' macros (None, Bool,
// Status...) stay in one file.
#pragma once

#include <SDL.h>

namespace host {

class X11Display {
public:
    // The connection of `window` when SDL draws it on X11; else none.
    static X11Display of(SDL_Window* window);

    explicit operator bool() const { return display_ != nullptr; }
    // The connection's file descriptor: readable when the server sent
    // something.
    int fd() const;
    // Events the display library has read from the connection already
    // (while it waited for a reply), which the descriptor no longer shows.
    bool events_queued() const;
    // False when the server offers no direct rendering (no DRI2, DRI3 or
    // NV-GLX extension, as with Xvfb or a plain VNC server): GL would be
    // drawn in software there. True when it may, or when it cannot tell.
    bool may_draw_gl_in_hardware() const;

private:
    void* display_ = nullptr;  // Display*
};

}  // namespace host
