/*
 * Keeps the EGA's registers and turns its four-plane memory into RGB pixels. Register writes are
 * stored raw, and for those that steer memory writes and reads, masks and words are worked out
 * ahead, so they must be refreshed whenever a register changes. Scan-out draws either from live
 * memory or from a frame copy. latch_frame() renews that copy, with changed_ telling it whether a
 * comparison is needed at all.
 */
#include "pc/ega.h"

#include "pc/cga.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace pc {

namespace {

using ega_detail::kLanes;
using ega_detail::lane_shift;

// Pixel k of a plane byte (bit 7 - k) moved to bit 0 of byte k of a 64-bit
// word, so that four planes OR together into eight colour indexes.
constexpr std::array<uint64_t, 256> kSpread = [] {
    // The byte 0xA0 has pixels 0 and 2 set and gives 0x10001, one in byte 0 and one in byte 2.
    std::array<uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80u >> k)) t[b] |= uint64_t(1) << (8 * k);
    return t;
}();

// Entries 8 to 15 set bit 4, which rgb_of() reads as intensity. The seventeenth is stored but gets
// no RGB value, as a four-bit pixel cannot select it.
constexpr uint8_t kDefaultPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                         0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};

}  // namespace

Ega::Ega() { set_mode_0d(); }

void Ega::write_other_graphics_data(uint8_t value) {
    gc_[gc_index_ & 15] = value;
    update_gc(gc_index_ & 15);
}

// Only the derived values of the register written.
void Ega::update_gc(uint8_t index) {
    const uint8_t v = gc_[index];
    switch (index) {
        case 0:
        case 1:
            // Set/reset counts only on planes enabled in register 1, so a write to either register
            // rebuilds both words, the enable word first.
            esr_word_ = kLanes[gc_[1] & 0x0F];
            sr_word_ = kLanes[gc_[0] & 0x0F] & esr_word_;
            break;
        case 2: cc_word_ = kLanes[v & 0x0F]; break;
        case 3:
            // A value of 0x1A rotates by 2 and selects function 3, XOR.
            rotate_ = v & 7;
            // ALU(a, L) = ((a & (L | and)) | (L & or)) ^ (L & xor)
            switch (v >> 3 & 3) {
                // With `and` all ones the latch drops out of the first term and the data passes
                // whole; with it zero, only a & L is left. The `or` and `xor` words then let the
                // latch in again for OR and XOR.
                case 0: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = 0; break;     // replace
                case 1: alu_and_ = 0, alu_or_ = 0, alu_xor_ = 0; break;       // AND
                case 2: alu_and_ = ~0u, alu_or_ = ~0u, alu_xor_ = 0; break;   // OR
                default: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = ~0u; break;  // XOR
            }
            replace_ = (v >> 3 & 3) == 0;
            break;
        case 4: read_map_ = v & 3; break;
        case 5:
            write_mode_ = v & 3;
            read_mode_ = v >> 3 & 1;
            break;
        case 7: cdc_word_ = kLanes[v & 0x0F]; break;
        default: break;
    }
}

uint8_t Ega::lane(uint32_t word, int p) { return uint8_t(word >> lane_shift(p & 3)); }

void Ega::set_mode_0d(bool clear) {
    // Memory, start address and colours may all differ now, so the next latch_frame() has to
    // compare.
    changed_ = ~0u;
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
    // The registers were set directly, past the port handlers, so the derived words are still
    // those of the old mode until this runs.
    update_write_path();
    set_palette(kDefaultPalette);
}

void Ega::update_write_path() {
    // Registers 6 and 8 are left out because update_gc() derives nothing from them.
    for (uint8_t i : {0, 1, 2, 3, 4, 5, 7}) update_gc(i);
    map_mask_word_ = kLanes[seq_[2] & 0x0F];
}

void Ega::port_write(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4: seq_index_ = value; return;
        case 0x3C5: write_sequencer_data(value); return;
        case 0x3CE: gc_index_ = value; return;
        case 0x3CF: write_graphics_data(value); return;
        case 0x3D4: crtc_index_ = value; return;
        // CRTC data is only stored here, with no derived word to refresh.
        case 0x3D5: crtc_[crtc_index_ & 31] = value; return;
        default: return;
    }
}

uint8_t Ega::port_read(uint16_t port) const {
    switch (port) {
        case 0x3C4: return seq_index_;
        // The index reads back as it was written; only the array access is masked, so a large
        // index wraps round instead of leaving the array.
        case 0x3C5: return seq_[seq_index_ & 7];
        case 0x3CE: return gc_index_;
        case 0x3CF: return gc_[gc_index_ & 15];
        case 0x3D4: return crtc_index_;
        case 0x3D5: return crtc_[crtc_index_ & 31];
        default: return 0xFF;
    }
}

void Ega::set_palette(const uint8_t values[17]) {
    changed_ = ~0u;
    for (int i = 0; i < 17; ++i) palette_[i] = values[i] & 0x3F;
    for (int i = 0; i < 16; ++i) rgb_[i] = rgb_of(palette_[i]);
}

uint32_t Ega::rgb_of(uint8_t value) {
    // 200-line monitor: bits 0-2 are blue, green, red, bit 4 is intensity.
    return kRgbiColours[(value & 7) | ((value & 0x10) >> 1)];
}

void Ega::scan(const uint8_t* window, const uint32_t rgb[16], Picture& out) {
    uint32_t* px = out.data();
    for (int i = 0; i < kShownBytes; ++i, window += 4) {
        // Each plane adds one bit to every pixel's index. Window bytes 0x80, 0, 0x80, 0 give the
        // first pixel 1 | 4 = 5 and the other seven 0. The shifts stay within a byte, so pixels do
        // not mix.
        const uint64_t idx = kSpread[window[0]] | kSpread[window[1]] << 1 | kSpread[window[2]] << 2 |
                             kSpread[window[3]] << 3;
        for (int k = 0; k < 8; ++k) *px++ = rgb[idx >> (8 * k) & 0x0F];
    }
}

// Hands the shown window to `piece` in one part, or in two when it runs past the last of the 65536
// addresses. From start 65535 the first part is one address, 4 bytes, and the rest continues at
// address 0.
template <class F>
void Ega::for_shown(uint16_t start, F&& piece) const {
    const int first = std::min(kShownBytes, 65536 - start);
    piece(0, &vram_[start * 4u], 4 * first);
    if (first < kShownBytes) piece(4 * first, &vram_[0], 4 * (kShownBytes - first));
}

void Ega::scan_out(Picture& out) const {
    // A window that does not wrap is drawn straight from memory; only a wrapping one is first put
    // together in a buffer, since scan() needs it in one run.
    if (shown_start_ <= 65536 - kShownBytes) return scan(&vram_[shown_start_ * 4u], rgb_, out);
    auto window = std::make_unique<std::array<uint8_t, 4 * kShownBytes>>();
    for_shown(shown_start_, [&](int at, const uint8_t* from, int n) { std::memcpy(window->data() + at, from, n); });
    scan(window->data(), rgb_, out);
}

bool Ega::differs_from_frame(uint16_t start) const {
    // Once the colours differ, the memory comparisons are skipped.
    bool differs = std::memcmp(rgb_, frame_rgb_, sizeof rgb_) != 0;
    for_shown(start, [&](int at, const uint8_t* from, int n) {
        differs = differs || std::memcmp(frame_.data() + at, from, n) != 0;
    });
    return differs;
}

bool Ega::frame_differs() const {
    // Uses the start address still to come rather than shown_start_, and changes no state, so
    // asking does not use up changed_.
    const uint16_t start = start_address();  // what the retrace will latch
    if (!changed_ && start == frame_start_) return false;
    return differs_from_frame(start);
}

bool Ega::latch_frame(bool renew) {
    if (!renew && !changed_ && shown_start_ == frame_start_) return false;
    const bool differs = renew || differs_from_frame(shown_start_);
    // Cleared even when nothing differs, so a write that put back the same bytes costs one
    // comparison. frame_start_ moves too: another page with equal contents is the same picture.
    changed_ = 0;
    frame_start_ = shown_start_;
    if (!differs) return false;
    for_shown(frame_start_, [&](int at, const uint8_t* from, int n) { std::memcpy(frame_.data() + at, from, n); });
    std::memcpy(frame_rgb_, rgb_, sizeof rgb_);
    return true;
}

// Draws the copy, so memory and palette changes made since the last latch do not show.
void Ega::scan_out_frame(Picture& out) const { scan(frame_.data(), frame_rgb_, out); }

}  // namespace pc
