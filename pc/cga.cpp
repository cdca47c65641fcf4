/*
 * Turns the mode 4 display memory into a picture of RGB pixels and decides whether a new frame
 * needs drawing at all. latch_frame copies the shown memory and the colour select, and
 * scan_out_frame draws from that copy, so writes made after the latch wait for the next one. The
 * flag lent_ ties this together: while it is false the comparison of memory is skipped, so
 * whatever writes display memory must set it first.
 */
#include "pc/cga.h"

#include <cassert>
#include <cstring>

namespace pc {

namespace {

constexpr int kBytesPerLine = 80;
constexpr int kOddBank = 0x2000;
constexpr int kBankShown = kBytesPerLine * kScreenHeight / 2;  // 8000: the rest of a bank is not shown

void palette_of(uint8_t colour_select, uint32_t out[4]) {
    // Palette 0 takes colours 2, 4, 6 and palette 1 colours 3, 5, 7; the
    // intensity bit adds 8. The background is any of the 16.
    const int first = (colour_select & 0x20) ? 3 : 2;
    // With 0x30, first is 3 and bright is 8, so values 1 to 3 take colours 11, 13 and 15.
    const int bright = (colour_select & 0x10) ? 8 : 0;
    out[0] = kRgbiColours[colour_select & 0x0F];
    for (int v = 1; v < 4; ++v) out[v] = kRgbiColours[(first + 2 * (v - 1)) | bright];
}

}  // namespace

void Cga::set_mode4(bool clear) {
    lent_ = true;
    if (clear) std::memset(mem_, 0, kMemorySize);
    colour_select_ = 0x30;
}

void Cga::set_text_mode(bool clear) {
    lent_ = true;
    if (!clear) return;
    for (int i = 0; i < kMemorySize; i += 2) {
        mem_[i] = ' ';
        mem_[i + 1] = 0x07;
    }
}

void Cga::select_palette(int palette) {
    colour_select_ = uint8_t((colour_select_ & ~0x20) | ((palette & 1) << 5));
}

void Cga::palette_rgb(uint32_t out[4]) const { palette_of(colour_select_, out); }

void Cga::scan(const uint8_t* memory, uint8_t colour_select, Picture& out) {
    uint32_t colours[4];
    palette_of(colour_select, colours);
    uint32_t* px = out.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = memory + kOddBank * (y & 1) + kBytesPerLine * (y >> 1);
        for (int i = 0; i < kBytesPerLine; ++i) {
            const uint8_t b = row[i];
            *px++ = colours[b >> 6];
            *px++ = colours[b >> 4 & 3];
            *px++ = colours[b >> 2 & 3];
            *px++ = colours[b & 3];
        }
    }
}

void Cga::scan_out(Picture& out) const { scan(mem_, colour_select_, out); }

bool Cga::memory_differs() const {
    for (int bank = 0; bank < kMemorySize; bank += kOddBank)
        if (std::memcmp(mem_ + bank, frame_.data() + bank, kBankShown) != 0) return true;
    return false;
}

// Memory found the same stays so until a pointer is lent again.
bool Cga::frame_differs() const {
    if (colour_select_ != frame_colour_select_) return true;
    if (!lent_) {
        assert(!memory_differs() && "display memory written through a pointer taken before a wait");
        return false;
    }
    // Finding memory equal clears the flag, so further calls skip the comparison until the next
    // lending.
    lent_ = memory_differs();
    return lent_;
}

bool Cga::latch_frame(bool renew) {
    if (!renew && !frame_differs()) return false;
    for (int bank = 0; bank < kMemorySize; bank += kOddBank)
        std::memcpy(frame_.data() + bank, mem_ + bank, kBankShown);
    frame_colour_select_ = colour_select_;
    lent_ = false;
    return true;
}

void Cga::scan_out_frame(Picture& out) const { scan(frame_.data(), frame_colour_select_, out); }

}  // namespace pc
