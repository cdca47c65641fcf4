/*
 * Dispatches INT 10h calls by AH to the CGA or EGA and mirrors the mode, no-clear flag and colour
 * select in the BIOS data area. int10 sets mode_, which scan_out follows at once; latch_frame
 * copies it to frame_mode_, which scan_out_frame follows, so a mode set between two latches does
 * not switch the adapter of the frame being shown.
 */
#include "pc/video_bios.h"

namespace pc {

namespace {

constexpr int kBdaMode = 0x49;
constexpr int kBdaColourSelect = 0x66;
// Bit 7: the last set-mode kept display memory (the EGA BIOS's flag).
constexpr int kBdaEgaInfo = 0x87;

}  // namespace

void VideoBios::reset() {
    mode_ = 3;
    frame_mode_ = 3;
    bda_[kBdaMode] = 3;
    bda_[kBdaEgaInfo] &= 0x7F;
}

void VideoBios::int10(Regs& r) {
    switch (r.ah()) {
        case 0x00: {
            const uint8_t mode = r.al() & 0x7F;
            const bool clear = !(r.al() & 0x80);
            switch (mode) {
                case 0x03: cga_.set_text_mode(clear); break;
                case 0x04:
                    cga_.set_mode4(clear);
                    bda_[kBdaColourSelect] = cga_.colour_select();
                    break;
                case 0x0D: ega_.set_mode_0d(clear); break;
                // Returns before the bookkeeping below, so the old mode stays in force.
                default: return;  // a mode this PC does not have
            }
            mode_ = mode;
            bda_[kBdaMode] = mode;
            bda_[kBdaEgaInfo] = uint8_t((bda_[kBdaEgaInfo] & 0x7F) | (clear ? 0 : 0x80));
            return;
        }
        case 0x0F:
            // After a set-mode with AL = 84h this returns 84h, not 04h.
            r.set_al(uint8_t(mode_ | (bda_[kBdaEgaInfo] & 0x80)));
            r.set_ah(mode_ == 3 ? 80 : 40);
            r.bx &= 0x00FF;  // BH: page 0
            return;
        case 0x0B:
            if (r.bh() == 1) {
                cga_.select_palette(r.bl() & 1);
            } else if (r.bh() == 0) {
                // Keeps the palette bit and replaces background and intensity: 0x30 with BL = 1
                // becomes 0x21.
                cga_.write_colour_select(uint8_t((cga_.colour_select() & 0xE0) | (r.bl() & 0x1F)));
            } else {
                return;
            }
            bda_[kBdaColourSelect] = cga_.colour_select();
            return;
        case 0x10:
            if (r.al() == 0x02 && r.data) ega_.set_palette(static_cast<const uint8_t*>(r.data));
            return;
        default: return;
    }
}

void VideoBios::scan_out(Picture& out) const {
    switch (mode_) {
        case 0x04: cga_.scan_out(out); break;
        case 0x0D: ega_.scan_out(out); break;
        default: out.fill(0); break;  // text is not shown
    }
}

bool VideoBios::frame_differs() const {
    if (mode_ != frame_mode_) return true;
    switch (mode_) {
        case 0x04: return cga_.frame_differs();
        case 0x0D: return ega_.frame_differs();
        default: return false;
    }
}

bool VideoBios::latch_frame() {
    // Compared before frame_mode_ is overwritten; a mode change makes the frame new even if the
    // adapter's memory is unchanged.
    const bool renew = mode_ != frame_mode_;
    frame_mode_ = mode_;
    switch (mode_) {
        case 0x04: return cga_.latch_frame(renew);
        case 0x0D: return ega_.latch_frame(renew);
        default: return renew;
    }
}

void VideoBios::scan_out_frame(Picture& out) const {
    switch (frame_mode_) {
        case 0x04: cga_.scan_out_frame(out); break;
        case 0x0D: ega_.scan_out_frame(out); break;
        default: out.fill(0); break;
    }
}

}  // namespace pc
