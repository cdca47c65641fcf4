// Where the picture goes in the window: 320 x 200 pixels shown as 4:3
// (each pixel 1.2 times as tall as wide), at the largest integer multiple
// of 320 x 240 that fits, centred with black bars around it; a window too
// small for even one gets the largest 4:3 rectangle.
#pragma once

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr int kLogicalWidth = 320, kLogicalHeight = 240;

Rect picture_rect(int window_w, int window_h);

}  // namespace host
