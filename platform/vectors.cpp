/*
 * Wraps the DOS calls that read and replace interrupt handlers, passing far pointers through
 * registers.
 */
#include "platform/vectors.h"

pc::FarPtr get_vector(uint8_t n) {
    pc::Regs r;
    // AH selects the function and AL the vector: n = 8 gives 0x3508.
    r.ax = uint16_t(0x3500 | n);
    pc::interrupt(0x21, r);
    return {r.es, r.bx};
}

void set_vector(uint8_t n, pc::FarPtr handler) {
    pc::Regs r;
    r.ax = uint16_t(0x2500 | n);
    r.ds = handler.segment;
    r.dx = handler.offset;
    pc::interrupt(0x21, r);
}
