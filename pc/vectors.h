// Interrupt vectors through DOS, as a program of the time gets and sets
// them: INT 21h function 35h (get) and 25h (set). For the game and the
// machine's demonstration alike.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc {

inline FarPtr get_vector(uint8_t n) {
    Regs r;
    r.ax = uint16_t(0x3500 | n);
    interrupt(0x21, r);
    return {r.es, r.bx};
}

inline void set_vector(uint8_t n, FarPtr handler) {
    Regs r;
    r.ax = uint16_t(0x2500 | n);
    r.ds = handler.segment;
    r.dx = handler.offset;
    interrupt(0x21, r);
}

}  // namespace pc
