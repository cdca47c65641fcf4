#include "pc/ega.h"

#include "pc/cga.h"

#include <bit>
#include <cstring>

namespace pc {

namespace {

using ega_detail::kLanes;
using ega_detail::lane_shift;

// Pixel k of a plane byte (bit 7 - k) moved to bit 0 of byte k of a 64-bit
// word, so that four planes OR together into eight colour indexes.
constexpr std::array<uint64_t, 256> kSpread = [] {
    std::array<uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80u >> k)) t[b] |= uint64_t(1) << (8 * k);
    return t;
}();

constexpr uint8_t kDefaultPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                         0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};

}  // namespace

Ega::Ega() { set_mode_0d(); }

uint8_t Ega::lane(uint32_t word, int p) { return uint8_t(word >> lane_shift(p & 3)); }

void Ega::set_mode_0d(bool clear) {
    if (clear) vram_.fill(0);
    std::memset(seq_, 0, sizeof seq_);
    std::memset(gc_, 0, sizeof gc_);
    std::memset(crtc_, 0, sizeof crtc_);
    seq_index_ = gc_index_ = crtc_index_ = 0;
    seq_[2] = 0x0F;
    gc_[6] = 0x05;
    gc_[7] = 0x0F;
    gc_[8] = 0xFF;
    crtc_[0x13] = 0x14;  // 40 bytes a line
    shown_start_ = 0;
    latch_ = 0;
    update_write_path();
    set_palette(kDefaultPalette);
}

void Ega::update_write_path() {
    for (uint8_t i : {0, 1, 2, 3, 4, 5, 7, 8}) update_gc(i);
    map_mask_word_ = kLanes[seq_[2] & 0x0F];
}

void Ega::port_write(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4: seq_index_ = value; return;
        case 0x3C5: write_sequencer_data(value); return;
        case 0x3CE: gc_index_ = value; return;
        case 0x3CF: write_graphics_data(value); return;
        case 0x3D4: crtc_index_ = value; return;
        case 0x3D5: crtc_[crtc_index_ & 31] = value; return;
        default: return;
    }
}

uint8_t Ega::port_read(uint16_t port) const {
    switch (port) {
        case 0x3C4: return seq_index_;
        case 0x3C5: return seq_[seq_index_ & 7];
        case 0x3CE: return gc_index_;
        case 0x3CF: return gc_[gc_index_ & 15];
        case 0x3D4: return crtc_index_;
        case 0x3D5: return crtc_[crtc_index_ & 31];
        default: return 0xFF;
    }
}

void Ega::set_palette(const uint8_t values[17]) {
    for (int i = 0; i < 17; ++i) palette_[i] = values[i] & 0x3F;
    for (int i = 0; i < 16; ++i) rgb_[i] = rgb_of(palette_[i]);
}

uint32_t Ega::rgb_of(uint8_t value) {
    // 200-line monitor: bits 0-2 are blue, green, red, bit 4 is intensity.
    return kRgbiColours[(value & 7) | ((value & 0x10) >> 1)];
}

void Ega::scan_out(Picture& out) const {
    uint32_t* px = out.data();
    uint16_t line = shown_start_;
    for (int y = 0; y < kScreenHeight; ++y, line = uint16_t(line + 40)) {
        for (int col = 0; col < 40; ++col) {
            const uint8_t* at = &vram_[uint16_t(line + col) * 4u];
            uint64_t idx = kSpread[at[0]] | kSpread[at[1]] << 1 | kSpread[at[2]] << 2 |
                           kSpread[at[3]] << 3;
            for (int k = 0; k < 8; ++k) *px++ = rgb_[idx >> (8 * k) & 0x0F];
        }
    }
}

}  // namespace pc
