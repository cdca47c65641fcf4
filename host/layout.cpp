/*
 * Places the picture in a window and resamples its rows to the height shown. The two functions
 * share no state: one turns a window size into a rectangle, the other fills a buffer that the
 * caller owns. That buffer must hold `rows` times the picture's width in pixels.
 */
#include "host/layout.h"

#include <algorithm>
#include <cstring>

namespace host {

Rect picture_rect(int w, int h) {
    int scale = std::min(w / kLogicalWidth, h / kLogicalHeight);
    int pw, ph;
    if (scale >= 1) {
        pw = kLogicalWidth * scale;
        ph = kLogicalHeight * scale;
    } else if (w * kLogicalHeight > h * kLogicalWidth) {
        // Height is the tighter limit here: for 300 x 200, 72000 > 64000, so the picture becomes
        // 266 x 200.
        ph = h;
        pw = h * kLogicalWidth / kLogicalHeight;
    } else {
        pw = w;
        ph = w * kLogicalHeight / kLogicalWidth;
    }
    return Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void scale_rows(const pc::Picture& picture, int rows, uint32_t* out) {
    constexpr int W = pc::kScreenWidth, H = pc::kScreenHeight;
    // Measured in 1/rows of a picture row, shown row j covers [j*H, j*H+H)
    // and picture row i covers [i*rows, i*rows+rows).
    uint32_t sum[W][3];
    for (int j = 0; j < rows; ++j) {
        const int64_t a = int64_t(j) * H, b = a + H;
        const int first = int(a / rows), last = int((b - 1) / rows);
        uint32_t* o = out + size_t(j) * W;
        if (first == last) {
            std::memcpy(o, &picture[size_t(first) * W], W * sizeof(uint32_t));
            continue;
        }
        std::memset(sum, 0, sizeof sum);
        for (int i = first; i <= last; ++i) {
            // The overlap of the two ranges. With 720 rows, shown row 3 covers 600 to 800 and
            // takes 120 from picture row 0 and 80 from row 1.
            const uint32_t weight = uint32_t(std::min<int64_t>(b, int64_t(i + 1) * rows) -
                                             std::max<int64_t>(a, int64_t(i) * rows));
            const uint32_t* p = &picture[size_t(i) * W];
            for (int x = 0; x < W; ++x) {
                sum[x][0] += (p[x] >> 16 & 0xFF) * weight;
                sum[x][1] += (p[x] >> 8 & 0xFF) * weight;
                sum[x][2] += (p[x] & 0xFF) * weight;
            }
        }
        // The weights of one shown row add up to H, so dividing by H gives the average; adding H /
        // 2 first rounds it to nearest.
        for (int x = 0; x < W; ++x)
            o[x] = (sum[x][0] + H / 2) / H << 16 | (sum[x][1] + H / 2) / H << 8 | (sum[x][2] + H / 2) / H;
    }
}

}  // namespace host
