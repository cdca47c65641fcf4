// CGA in mode 4: 16 KiB at B800h (in the machine's memory) in two
// interleaved banks, and the colour select register (port 0x3D9).
//
// The game writes display memory straight into the machine's memory, so
// the adapter cannot count its writes. What it knows is when the machine
// gave out a pointer into its memory (Machine::memory(), pc::memory()):
// only then can display memory have changed, and only then does it compare
// the memory shown with its copy of the last frame's (16 KB). A pointer is
// good until the CPU next waits (hlt, a retrace poll's wait, the drawing
// time of pc::frame_drawn), when frames are taken: display memory written
// after that through a pointer taken before it may not show. A frame that
// shows what the last one showed costs no scan-out.
#pragma once

#include <array>
#include <cstdint>

#include "pc/video.h"

namespace pc {

// The 16 colours of an RGBI monitor (IRGB index), as 0xRRGGBB; colour 6 is
// shown as brown.
inline constexpr uint32_t kRgbiColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

class Cga {
public:
    static constexpr int kMemorySize = 0x4000;

    // `display` is the 16 KiB at B800:0000 inside the machine's memory.
    explicit Cga(uint8_t* display) : mem_(display) {}
    // Colour select 0x30; clears memory unless `clear` is false (set-mode
    // with bit 7 of the mode number).
    void set_mode4(bool clear = true);
    // Text mode 3 uses the same memory: cleared to blanks (space, attribute
    // 07h) unless `clear` is false.
    void set_text_mode(bool clear = true);
    // The machine gave out a pointer into its memory: display memory may
    // change from now until the next frame is compared.
    void memory_lent() { lent_ = true; }
    void write_colour_select(uint8_t value) { colour_select_ = value; }
    uint8_t colour_select() const { return colour_select_; }
    // INT 10h AH=0Bh BH=1: palette 0 or 1 (bit 5), intensity kept.
    void select_palette(int palette);
    // The four colours pixel values 0..3 show now.
    void palette_rgb(uint32_t out[4]) const;
    // What memory and the colour select show now.
    void scan_out(Picture& out) const;

    // Whether memory or colours shown differ from the last frame's.
    bool frame_differs() const;
    // At the start of vertical retrace: takes the memory and colours that
    // the frame beginning now shows. True when they differ from the last
    // frame's, or always when `renew` (the picture showed another mode).
    bool latch_frame(bool renew);
    // The picture of the frame latched last.
    void scan_out_frame(Picture& out) const;

private:
    static void scan(const uint8_t* memory, uint8_t colour_select, Picture& out);
    // Whether the memory shown differs from the last frame's copy.
    bool memory_differs() const;

    uint8_t* mem_;
    uint8_t colour_select_ = 0x30;
    // The last frame latched: the memory it showed and its colours.
    std::array<uint8_t, kMemorySize> frame_{};
    uint8_t frame_colour_select_ = 0x30;
    // Display memory may differ from frame_: a pointer was lent since it
    // was last found the same (or copied).
    mutable bool lent_ = true;
};

}  // namespace pc
