// EGA in mode 0Dh: four planes of 64 KiB behind the graphics controller,
// the sequencer's map mask, the CRT controller's start address and the 16
// palette registers.
//
// Every write that changes a plane byte, and every palette or mode change,
// marks the frame changed (changed_since_frame()): a retrace at which
// nothing was marked and the start address stayed shows the last frame
// again and costs nothing.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/video.h"

namespace pc {

namespace ega_detail {

// Plane p's byte of a 32-bit word is byte p of the word in memory.
constexpr int lane_shift(int p) { return std::endian::native == std::endian::little ? 8 * p : 24 - 8 * p; }

// Words whose plane lanes are FFh where bit p of the index is set: the
// masks of the plane registers and the colour bytes of write mode 2.
inline constexpr std::array<uint32_t, 16> kLanes = [] {
    std::array<uint32_t, 16> t{};
    for (unsigned i = 0; i < 16; ++i)
        for (int p = 0; p < 4; ++p)
            if (i >> p & 1) t[i] |= 0xFFu << lane_shift(p);
    return t;
}();

inline uint32_t load_word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void store_word(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

}  // namespace ega_detail

class Ega {
public:
    Ega();
    // Registers as the BIOS leaves them; planes cleared unless `clear` is
    // false (set-mode with bit 7 of the mode number).
    void set_mode_0d(bool clear = true);

    // CPU window at A000:offset. Reads load the latches.
    uint8_t read(uint16_t offset);
    void write(uint16_t offset, uint8_t value);
    // `count` writes of `value` from `offset` on (wrapping at 64 KiB), and
    // `count` reads each followed by a write of `value` at its offset: what
    // as many calls of write, or of read and write, would do.
    void write_run(uint16_t offset, uint16_t count, uint8_t value);
    void read_write_run(uint16_t offset, uint16_t count, uint8_t value);

    // Ports 0x3C4/5, 0x3CE/F, 0x3D4/5, a byte at a time.
    void port_write(uint16_t port, uint8_t value);
    uint8_t port_read(uint16_t port) const;
    // OUT DX,AX to 0x3CE or 0x3C4: the index, then the register's value,
    // as port_write of the two bytes would do it.
    void write_graphics(uint8_t index, uint8_t value) {
        gc_index_ = index;
        write_graphics_data(value);
    }
    void write_sequencer(uint8_t index, uint8_t value) {
        seq_index_ = index;
        write_sequencer_data(value);
    }

    // INT 10h AX=1002h: 16 palette registers then the border.
    void set_palette(const uint8_t values[17]);
    uint8_t palette(int i) const { return palette_[i]; }
    // At the start of vertical retrace: the start address in force from now.
    void latch_start_address() { shown_start_ = start_address(); }
    uint16_t start_address() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
    uint16_t shown_start() const { return shown_start_; }
    // The 200-line colour of a 6-bit palette value.
    static uint32_t rgb_of(uint8_t value);
    // What the planes and palette show now from the latched start address.
    void scan_out(Picture& out) const;

    // Whether a frame latched now would show other plane bytes or colours
    // than the last one (at once false when nothing was marked since).
    bool frame_differs() const;
    // At the start of vertical retrace, after latch_start_address(): takes
    // the plane bytes and colours that the frame beginning now shows. True
    // when they differ from the last frame's (writes to a page not shown
    // change nothing), or always when `renew` (the picture showed another
    // mode).
    bool latch_frame(bool renew);
    // The picture of the frame latched last.
    void scan_out_frame(Picture& out) const;
    // Whether a plane byte, the palette or the mode changed since the last
    // frame was latched.
    bool changed_since_frame() const { return changed_ != 0; }

    // Direct plane access, for tests and tools (a write access marks a
    // change).
    uint8_t plane(int p, uint16_t offset) const { return vram_[offset * 4u + p]; }
    uint8_t& plane(int p, uint16_t offset) {
        changed_ = ~0u;
        return vram_[offset * 4u + p];
    }
    uint8_t latch(int p) const { return lane(latch_, p); }

    // Bytes of each plane that one frame shows: 200 lines of 40.
    static constexpr int kShownBytes = 40 * kScreenHeight;

private:
    // Scans out `window`: kShownBytes offsets of four interleaved plane bytes.
    static void scan(const uint8_t* window, const uint32_t rgb[16], Picture& out);
    // The interleaved plane bytes shown from `start` on, in at most two
    // pieces (the display wraps within the plane).
    template <class F>
    void for_shown(uint16_t start, F&& piece) const;
    // Whether the planes shown from `start` and the colours differ from the
    // last frame's.
    bool differs_from_frame(uint16_t start) const;
    // A 32-bit word holds one byte of each plane: byte p of its memory image
    // is plane p. Every write mode then works on all four planes at once.
    static uint8_t lane(uint32_t word, int p);
    void update_write_path();
    void update_gc(uint8_t index);
    uint32_t source_word(uint8_t value) const;
    // The function: ALU(a, L) = ((a & (L | and)) | (L & or)) ^ (L & xor).
    uint32_t alu(uint32_t a, uint32_t l) const {
        return ((a & (l | alu_and_)) | (l & alu_or_)) ^ (l & alu_xor_);
    }
    uint32_t combined_word(uint32_t a, uint32_t l) const;
    uint32_t bit_mask_word() const { return gc_[8] * 0x01010101u; }
    uint32_t result_word(uint8_t value) const;
    // The bit mask, once a sprite pixel, is taken as it stands by the
    // writes; set/reset, once a span, changes only its own word; every other
    // register updates what is derived from it.
    void write_graphics_data(uint8_t value) {
        const uint8_t index = gc_index_ & 15;
        if (index == 8) {
            gc_[8] = value;
        } else if (index == 0) {
            gc_[0] = value;
            sr_word_ = ega_detail::kLanes[value & 0x0F] & esr_word_;
        } else {
            write_other_graphics_data(value);
        }
    }
    void write_other_graphics_data(uint8_t value);
    void write_sequencer_data(uint8_t value) {
        seq_[seq_index_ & 7] = value;
        map_mask_word_ = ega_detail::kLanes[seq_[2] & 0x0F];
    }

    // Plane bytes interleaved: vram_[4 * offset + p].
    alignas(4) std::array<uint8_t, 4 * 65536> vram_{};
    uint32_t latch_ = 0;
    uint8_t seq_index_ = 0, gc_index_ = 0, crtc_index_ = 0;
    uint8_t seq_[8] = {};
    uint8_t gc_[16] = {};
    uint8_t crtc_[32] = {};
    uint8_t palette_[17] = {};
    uint16_t shown_start_ = 0;

    // Derived from the registers whenever one of them is written.
    uint32_t map_mask_word_ = ~0u;  // lanes of the planes written
    uint32_t esr_word_ = 0;         // lanes taking set/reset in write mode 0
    uint32_t sr_word_ = 0;          // set/reset value in those lanes
    uint32_t cc_word_ = 0, cdc_word_ = ~0u;  // read mode 1
    uint32_t alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = 0;  // the function
    bool replace_ = true;  // the function is "replace": the ALU passes the CPU's side
    uint8_t write_mode_ = 0, read_mode_ = 0, rotate_ = 0, read_map_ = 0;
    uint32_t rgb_[16] = {};  // the palette registers' colours

    // The plane bits that writes changed since the last frame was latched
    // (all ones after a change of the mode or the palette, or a direct
    // access): 0 when nothing changed.
    uint32_t changed_ = ~0u;
    // The last frame latched: what it showed.
    uint16_t frame_start_ = 0;
    std::array<uint8_t, 4 * kShownBytes> frame_{};
    uint32_t frame_rgb_[16] = {};
};

// The data path, inline: the game's drawing passes here for every byte.

[[gnu::always_inline]] inline uint8_t Ega::read(uint16_t offset) {
    const uint8_t* at = &vram_[offset * 4u];
    latch_ = ega_detail::load_word(at);
    if (read_mode_ == 0) return at[read_map_];
    // Read mode 1: a 1 wherever every plane that takes part matches.
    uint32_t differ = (latch_ ^ cc_word_) & cdc_word_;
    differ |= differ >> 16;
    differ |= differ >> 8;
    return uint8_t(~differ);
}

// Write modes 0 and 2: the CPU's side of a write of `value`, as four plane
// bytes, before the function and the bit mask combine it with the latches.
inline uint32_t Ega::source_word(uint8_t value) const {
    if (write_mode_ == 2) return ega_detail::kLanes[value & 0x0F];
    const uint8_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7));
    return (v * 0x01010101u & ~esr_word_) | sr_word_;
}

// What a write of source word `a` makes of latches `l` (write modes 0 and
// 2), before the map mask chooses the planes it reaches: the function's
// result where the bit mask is set, the latches where it is clear.
inline uint32_t Ega::combined_word(uint32_t a, uint32_t l) const {
    const uint32_t f = replace_ ? a : alu(a, l);
    return l ^ ((f ^ l) & bit_mask_word());
}

// What a write of `value` stores over the present latches, before the map
// mask: write mode 1 stores the latches whatever the bit mask says.
inline uint32_t Ega::result_word(uint8_t value) const {
    return write_mode_ == 1 ? latch_ : combined_word(source_word(value), latch_);
}

// Every store goes to the planes the map mask enables, and the bits it
// changes mark the frame changed. Write mode 3 is the VGA's: an EGA stores
// nothing.
[[gnu::always_inline]] inline void Ega::write(uint16_t offset, uint8_t value) {
    if (write_mode_ == 3) [[unlikely]]
        return;
    uint8_t* at = &vram_[offset * 4u];
    const uint32_t old = ega_detail::load_word(at);
    const uint32_t d = (result_word(value) ^ old) & map_mask_word_;
    changed_ |= d;
    ega_detail::store_word(at, old ^ d);
}

// Writes leave the latches alone, so every write of the run stores the
// same word.
[[gnu::always_inline]] inline void Ega::write_run(uint16_t offset, uint16_t count, uint8_t value) {
    if (write_mode_ == 3) [[unlikely]]
        return;
    const uint32_t result = result_word(value), planes = map_mask_word_;
    uint32_t changed = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t* at = &vram_[uint16_t(offset + i) * 4u];
        const uint32_t old = ega_detail::load_word(at);
        const uint32_t d = (result ^ old) & planes;
        changed |= d;
        ega_detail::store_word(at, old ^ d);
    }
    changed_ |= changed;
}

// Each read loads the latches with the byte the write then goes over, so
// the write changes only the bits that the bit mask and the map mask both
// let through; in write mode 1 (and 3) every byte keeps what it held, and
// only the latches of the last byte stay.
[[gnu::always_inline]] inline void Ega::read_write_run(uint16_t offset, uint16_t count, uint8_t value) {
    if (count == 0) return;
    if (write_mode_ & 1) [[unlikely]] {
        latch_ = ega_detail::load_word(&vram_[uint16_t(offset + count - 1) * 4u]);
        return;
    }
    const uint32_t a = source_word(value), through = bit_mask_word() & map_mask_word_;
    uint32_t l = 0, changed = 0;
    if (replace_) [[likely]] {
        for (uint16_t i = 0; i < count; ++i) {
            uint8_t* at = &vram_[uint16_t(offset + i) * 4u];
            l = ega_detail::load_word(at);
            const uint32_t d = (a ^ l) & through;
            changed |= d;
            ega_detail::store_word(at, l ^ d);
        }
    } else {
        for (uint16_t i = 0; i < count; ++i) {
            uint8_t* at = &vram_[uint16_t(offset + i) * 4u];
            l = ega_detail::load_word(at);
            const uint32_t d = (alu(a, l) ^ l) & through;
            changed |= d;
            ega_detail::store_word(at, l ^ d);
        }
    }
    changed_ |= changed;
    latch_ = l;
}

}  // namespace pc
