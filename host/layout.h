// Where the picture goes in a window or a page: 320 x 200 pixels shown as 4:3
// (each pixel 1.2 times as tall as wide), at the largest integer multiple
// of 320 x 240 that fits, centred with black bars around it; a window too
// small for even one gets the largest 4:3 rectangle.
//
// Columns then scale by a whole number; rows by 1.2 times one, so that a
// plain nearest-pixel stretch would make them 3, 4, 4, 3, 4 pixels tall at
// three times (and a dithered sky would show stripes). scale_rows() gives
// every row its exact share instead: each shown row is the average of the
// picture rows it covers, so only the line where two rows meet is a blend.
#pragma once

#include <cstdint>

#include "pc/video.h"

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr int kLogicalWidth = 320, kLogicalHeight = 240;

Rect picture_rect(int window_w, int window_h);

// The picture's 200 rows made `rows` rows of 320 pixels into `out`, each
// the area-weighted average of the rows it covers (`rows` >= 1).
void scale_rows(const pc::Picture& picture, int rows, uint32_t* out);

}  // namespace host
