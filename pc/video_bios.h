// Video BIOS INT 10h: functions 00h, 0Fh, 0Bh (BH = 1) and 10h (AL = 02h).
#pragma once

#include "pc/cga.h"
#include "pc/ega.h"
#include "pc/pc.h"

namespace pc {

class VideoBios {
public:
    // `bda` is the BIOS data area at 0040:0000 (mode byte at 0x49, CGA
    // colour select copy at 0x66).
    VideoBios(Cga& cga, Ega& ega, uint8_t* bda) : cga_(cga), ega_(ega), bda_(bda) {}
    void reset();  // text mode 3, as after power-on
    void int10(Regs& r);
    uint8_t mode() const { return mode_; }
    // What is shown in the current mode now (mode 3 shows black).
    void scan_out(Picture& out) const;

    // Whether a frame latched now would show another picture than the last.
    bool frame_differs() const;
    // At the start of vertical retrace: the adapter of the mode in force
    // takes what the frame beginning now shows. True when the frame's
    // picture may differ from the last one's (another mode, memory or
    // colours changed); false when it is the same picture.
    bool latch_frame();
    // The picture of the frame latched last.
    void scan_out_frame(Picture& out) const;

private:
    Cga& cga_;
    Ega& ega_;
    uint8_t* bda_;
    uint8_t mode_ = 3;
    // The mode of the frame latched last: after reset the black frame of
    // text mode.
    uint8_t frame_mode_ = 3;
};

}  // namespace pc
