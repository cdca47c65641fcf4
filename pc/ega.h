// EGA in mode 0Dh: four planes of 64 KiB behind the graphics controller,
// the sequencer's map mask, the CRT controller's start address and the 16
// palette registers.
//
// Every write that changes a plane byte, and every palette or mode change,
// counts in changes(): a retrace at which nothing counted and the start
// address stayed shows the last frame again and costs nothing.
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
    // than the last one (at once false when nothing counted since).
    bool frame_differs() const;
    // At the start of vertical retrace, after latch_start_address(): takes
    // the plane bytes and colours that the frame beginning now shows. True
    // when they differ from the last frame's (writes to a page not shown
    // change nothing), or always when `renew` (the picture showed another
    // mode).
    bool latch_frame(bool renew);
    // The picture of the frame latched last.
    void scan_out_frame(Picture& out) const;
    // Changes to the planes, the palette or the mode so far.
    uint64_t changes() const { return changes_; }

    // Direct plane access, for tests and tools (a write access counts as a
    // change).
    uint8_t plane(int p, uint16_t offset) const { return vram_[offset * 4u + p]; }
    uint8_t& plane(int p, uint16_t offset) {
        ++changes_;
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
    bool source_word(uint8_t value, uint32_t& a) const;
    uint32_t combined_word(uint32_t a, uint32_t l) const;
    bool written_word(uint8_t value, uint32_t& result) const;
    void store_planes(uint8_t* at, uint32_t old, uint32_t result);
    void write_graphics_data(uint8_t value) {
        const uint8_t index = gc_index_ & 15;
        gc_[index] = value;
        // The bit mask, once a sprite pixel, and set/reset, once a span:
        // only their own words change.
        if (index == 8) bit_mask_word_ = write_mode_ == 1 ? 0 : value * 0x01010101u;
        else if (index == 0) sr_word_ = ega_detail::kLanes[value & 0x0F] & esr_word_;
        else update_gc(index);
    }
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
    uint32_t bit_mask_word_ = ~0u;
    uint32_t alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = 0;  // the function
    uint8_t write_mode_ = 0, read_mode_ = 0, rotate_ = 0, read_map_ = 0;
    uint32_t rgb_[16] = {};  // the palette registers' colours

    uint64_t changes_ = 0;
    // The last frame latched: changes_ then, and what it showed.
    uint64_t frame_changes_ = 0;
    uint16_t frame_start_ = 0;
    std::array<uint8_t, 4 * kShownBytes> frame_{};
    uint32_t frame_rgb_[16] = {};
};

// The data path, inline: the game's drawing passes here for every byte.

inline uint8_t Ega::read(uint16_t offset) {
    const uint8_t* at = &vram_[offset * 4u];
    latch_ = ega_detail::load_word(at);
    if (read_mode_ == 0) return at[read_map_];
    // Read mode 1: a 1 wherever every plane that takes part matches.
    uint32_t differ = (latch_ ^ cc_word_) & cdc_word_;
    differ |= differ >> 16;
    differ |= differ >> 8;
    return uint8_t(~differ);
}

// The CPU's side of a write of `value`, as four plane bytes, before the
// function and the bit mask combine it with the latches; false for a
// write mode that stores nothing.
inline bool Ega::source_word(uint8_t value, uint32_t& a) const {
    switch (write_mode_) {
        case 0: {
            uint8_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7));
            a = (v * 0x01010101u & ~esr_word_) | sr_word_;
            return true;
        }
        case 1: a = 0; return true;  // the bit mask word is 0: the latches go back
        case 2: a = ega_detail::kLanes[value & 0x0F]; return true;
        default: return false;  // write mode 3 is the VGA's; an EGA has none
    }
}

// What a write of source word `a` stores over latches `l`, before the map
// mask chooses the planes it reaches.
inline uint32_t Ega::combined_word(uint32_t a, uint32_t l) const {
    const uint32_t alu = ((a & (l | alu_and_)) | (l & alu_or_)) ^ (l & alu_xor_);
    return (alu & bit_mask_word_) | (l & ~bit_mask_word_);
}

inline bool Ega::written_word(uint8_t value, uint32_t& result) const {
    uint32_t a;
    if (!source_word(value, a)) return false;
    result = combined_word(a, latch_);
    return true;
}

// Every store into the planes passes here: `result` over the plane bytes
// `old` at `at`, in the planes the map mask enables.
// A store that changes a byte counts as a change of display memory.
inline void Ega::store_planes(uint8_t* at, uint32_t old, uint32_t result) {
    const uint32_t stored = (old & ~map_mask_word_) | (result & map_mask_word_);
    changes_ += stored != old;
    ega_detail::store_word(at, stored);
}

inline void Ega::write(uint16_t offset, uint8_t value) {
    uint32_t result;
    if (!written_word(value, result)) return;
    uint8_t* at = &vram_[offset * 4u];
    store_planes(at, ega_detail::load_word(at), result);
}

// Writes leave the latches alone, so every write of the run stores the
// same word.
inline void Ega::write_run(uint16_t offset, uint16_t count, uint8_t value) {
    uint32_t result;
    if (!written_word(value, result)) return;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t* at = &vram_[uint16_t(offset + i) * 4u];
        store_planes(at, ega_detail::load_word(at), result);
    }
}

// Each read loads the latches with the planes the write then goes over.
inline void Ega::read_write_run(uint16_t offset, uint16_t count, uint8_t value) {
    if (count == 0) return;
    uint32_t a;
    const bool writes = source_word(value, a);
    uint32_t l = latch_;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t* at = &vram_[uint16_t(offset + i) * 4u];
        l = ega_detail::load_word(at);
        if (writes) store_planes(at, l, combined_word(a, l));
    }
    latch_ = l;
}

// Only the derived values of the register written: the sprite blitter
// writes the bit mask once a pixel, the spans set/reset once a span.
inline void Ega::update_gc(uint8_t index) {
    const uint8_t v = gc_[index];
    switch (index) {
        case 0:
        case 1:
            esr_word_ = ega_detail::kLanes[gc_[1] & 0x0F];
            sr_word_ = ega_detail::kLanes[gc_[0] & 0x0F] & esr_word_;
            break;
        case 2: cc_word_ = ega_detail::kLanes[v & 0x0F]; break;
        case 3:
            rotate_ = v & 7;
            // ALU(a, L) = ((a & (L | and)) | (L & or)) ^ (L & xor)
            switch (v >> 3 & 3) {
                case 0: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = 0; break;     // replace
                case 1: alu_and_ = 0, alu_or_ = 0, alu_xor_ = 0; break;       // AND
                case 2: alu_and_ = ~0u, alu_or_ = ~0u, alu_xor_ = 0; break;   // OR
                default: alu_and_ = ~0u, alu_or_ = 0, alu_xor_ = ~0u; break;  // XOR
            }
            break;
        case 4: read_map_ = v & 3; break;
        case 5:
        case 8:
            write_mode_ = gc_[5] & 3;
            read_mode_ = gc_[5] >> 3 & 1;
            // Write mode 1 stores the latches whatever the bit mask says.
            bit_mask_word_ = write_mode_ == 1 ? 0 : gc_[8] * 0x01010101u;
            break;
        case 7: cdc_word_ = ega_detail::kLanes[v & 0x0F]; break;
        default: break;
    }
}

}  // namespace pc
