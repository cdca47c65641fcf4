/*
 * Centres the picture in the window at the largest whole-number scale that fits, or shrinks it in
 * proportion when not even scale 1 does.
 */
#include "host/sdl/layout.h"

#include <algorithm>

namespace host {

Rect picture_rect(int w, int h) {
    int scale = std::min(w / kLogicalWidth, h / kLogicalHeight);
    int pw, ph;
    if (scale >= 1) {
        pw = kLogicalWidth * scale;
        ph = kLogicalHeight * scale;
    } else if (w * kLogicalHeight > h * kLogicalWidth) {
        // The window is proportionally wider than the picture, so height is the limit.
        ph = h;
        pw = h * kLogicalWidth / kLogicalHeight;
    } else {
        pw = w;
        ph = w * kLogicalHeight / kLogicalWidth;
    }
    return Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

}  // namespace host
