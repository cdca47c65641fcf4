#include "pc/ega.h"

#include <cstring>

namespace pc {

namespace {

// A word whose plane lanes are FFh where bit p of `bits` is set.
uint32_t lanes_of(unsigned bits) {
    uint8_t b[4];
    for (int p = 0; p < 4; ++p) b[p] = (bits >> p & 1) ? 0xFF : 0x00;
    uint32_t w;
    std::memcpy(&w, b, 4);
    return w;
}

struct LaneTables {
    uint32_t lanes[16];  // lanes_of(0..15), the colour bytes of write mode 2
    LaneTables() {
        for (unsigned i = 0; i < 16; ++i) lanes[i] = lanes_of(i);
    }
};
const LaneTables kLanes;

constexpr uint32_t kCgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Pixel k of a plane byte (bit 7 - k) moved to bit 0 of byte k of a 64-bit
// word, so that four planes OR together into eight colour indexes.
struct Spread {
    uint64_t of[256];
    Spread() {
        for (unsigned b = 0; b < 256; ++b) {
            uint64_t w = 0;
            for (int k = 0; k < 8; ++k)
                if (b & (0x80u >> k)) w |= uint64_t(1) << (8 * k);
            of[b] = w;
        }
    }
};
const Spread kSpread;

constexpr uint8_t kDefaultPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                         0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};

inline uint32_t load_word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void store_word(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

}  // namespace

Ega::Ega() { set_mode_0d(); }

uint8_t Ega::lane(uint32_t word, int p) {
    uint8_t b[4];
    std::memcpy(b, &word, 4);
    return b[p & 3];
}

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
    map_mask_word_ = lanes_of(seq_[2] & 0x0F);
    esr_word_ = lanes_of(gc_[1] & 0x0F);
    sr_word_ = lanes_of(gc_[0] & 0x0F) & esr_word_;
    cc_word_ = lanes_of(gc_[2] & 0x0F);
    cdc_word_ = lanes_of(gc_[7] & 0x0F);
    rotate_ = gc_[3] & 7;
    // ALU(a, L) = ((a & (L | and)) | (L & or)) ^ (L & xor)
    switch (gc_[3] >> 3 & 3) {
        case 0: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = 0; break;      // replace
        case 1: alu_and_ = 0, alu_or_ = 0, alu_xor_ = 0; break;        // AND
        case 2: alu_and_ = ~0u, alu_or_ = ~0u, alu_xor_ = 0; break;    // OR
        default: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = ~0u; break;   // XOR
    }
    read_map_ = gc_[4] & 3;
    write_mode_ = gc_[5] & 3;
    read_mode_ = gc_[5] >> 3 & 1;
    // Write mode 1 stores the latches whatever the bit mask says.
    bit_mask_word_ = write_mode_ == 1 ? 0 : gc_[8] * 0x01010101u;
}

uint8_t Ega::read(uint16_t offset) {
    const uint8_t* at = &vram_[offset * 4u];
    latch_ = load_word(at);
    if (read_mode_ == 0) return at[read_map_];
    // Read mode 1: a 1 wherever every plane that takes part matches.
    uint32_t differ = (latch_ ^ cc_word_) & cdc_word_;
    differ |= differ >> 16;
    differ |= differ >> 8;
    return uint8_t(~differ);
}

void Ega::write(uint16_t offset, uint8_t value) {
    uint32_t a;
    switch (write_mode_) {
        case 0: {
            uint8_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7));
            a = (v * 0x01010101u & ~esr_word_) | sr_word_;
            break;
        }
        case 1: a = 0; break;  // the bit mask word is 0: the latches go back
        case 2: a = kLanes.lanes[value & 0x0F]; break;
        default: return;  // write mode 3 is the VGA's; an EGA has none
    }
    const uint32_t l = latch_;
    const uint32_t alu = ((a & (l | alu_and_)) | (l & alu_or_)) ^ (l & alu_xor_);
    const uint32_t result = (alu & bit_mask_word_) | (l & ~bit_mask_word_);
    uint8_t* at = &vram_[offset * 4u];
    store_word(at, (load_word(at) & ~map_mask_word_) | (result & map_mask_word_));
}

void Ega::port_write(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4: seq_index_ = value; return;
        case 0x3C5: seq_[seq_index_ & 7] = value; break;
        case 0x3CE: gc_index_ = value; return;
        case 0x3CF: gc_[gc_index_ & 15] = value; break;
        case 0x3D4: crtc_index_ = value; return;
        case 0x3D5: crtc_[crtc_index_ & 31] = value; return;
        default: return;
    }
    update_write_path();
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
    return kCgaColours[(value & 7) | ((value & 0x10) >> 1)];
}

void Ega::scan_out(Picture& out) const {
    uint32_t* px = out.data();
    uint16_t line = shown_start_;
    for (int y = 0; y < kScreenHeight; ++y, line = uint16_t(line + 40)) {
        for (int col = 0; col < 40; ++col) {
            const uint8_t* at = &vram_[uint16_t(line + col) * 4u];
            uint64_t idx = kSpread.of[at[0]] | kSpread.of[at[1]] << 1 | kSpread.of[at[2]] << 2 |
                           kSpread.of[at[3]] << 3;
            for (int k = 0; k < 8; ++k) *px++ = rgb_[idx >> (8 * k) & 0x0F];
        }
    }
}

}  // namespace pc
