// The sky flash before a blood egg is chosen: two 16 x 64 pictures shown
// by turns at screen columns 184..199, rows 54..117, only where the screen
// is black, so that whatever is not black stays in front of them.
#include "platform/timer.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_screen.h"
#include "render/cga/sky_flash.h"

#include <cstring>

namespace {

constexpr int flash_rows = 64;
constexpr int flash_row_bytes = 4;
constexpr int flash_bytes = flash_rows * flash_row_bytes;
constexpr int flash_top_row = 54;
constexpr int flash_first_byte = 46;  // column 184
constexpr int frames_between = 8;
constexpr int flashes = 4;

uint8_t* flash_row(int i) { return cga_screen() + cga_offset(flash_top_row + i, flash_first_byte); }

// 11 for every pixel of `screen` that is colour 0, 00 for the others.
uint8_t black_pixels(uint8_t screen) {
    uint8_t mask = 0;
    for (int shift = 0; shift < 8; shift += 2)
        if (((screen >> shift) & 3) == 0) mask = uint8_t(mask | 3 << shift);
    return mask;
}

void show(const uint8_t* frame) {
    for (int i = 0; i < flash_rows; ++i) std::memcpy(flash_row(i), frame + i * flash_row_bytes, flash_row_bytes);
}

}  // namespace

void show_sky_flash() {
    uint8_t frames[2][flash_bytes];
    std::memcpy(frames, cga_pictures.images.sky_flash, sizeof frames);
    for (int i = 0; i < flash_rows; ++i)
        for (int b = 0; b < flash_row_bytes; ++b) {
            const uint8_t s = flash_row(i)[b], keep = black_pixels(s);
            for (auto& frame : frames) {
                uint8_t& f = frame[i * flash_row_bytes + b];
                f = uint8_t((f & keep) | s);
            }
        }
    for (int n = 0; n < flashes; ++n) {
        wait_frames(frames_between);
        show(frames[0]);
        wait_frames(frames_between);
        show(frames[1]);
    }
}
