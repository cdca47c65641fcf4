// EGA in mode 0Dh: four planes of 64 KiB behind the graphics controller,
// the sequencer's map mask, the CRT controller's start address and the 16
// palette registers.
//
// Every write that changes a plane byte, and every palette or mode change,
// counts in changes(): a retrace at which nothing counted and the start
// address stayed shows the last frame again and costs nothing.
#pragma once

#include <array>
#include <cstdint>

#include "pc/video.h"

namespace pc {

class Ega {
public:
    Ega();
    // Registers as the BIOS leaves them; planes cleared unless `clear` is
    // false (set-mode with bit 7 of the mode number).
    void set_mode_0d(bool clear = true);

    // CPU window at A000:offset. Reads load the latches.
    uint8_t read(uint16_t offset);
    void write(uint16_t offset, uint8_t value);

    // Ports 0x3C4/5, 0x3CE/F, 0x3D4/5 (byte writes; the machine splits OUT DX,AX).
    void port_write(uint16_t port, uint8_t value);
    uint8_t port_read(uint16_t port) const;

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

}  // namespace pc
