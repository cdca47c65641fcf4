// The game's view of the PC: each call is a safe point of the current
// machine, then the machine's own operation.
#include "pc/pc.h"

#include "pc/machine.h"

namespace pc {

namespace {

// The current machine, after delivering what is due.
Machine& at_safe_point() {
    Machine& m = Machine::current();
    m.safe_point();
    return m;
}

}  // namespace

// hlt delivers what is pending itself and then returns at once.
void hlt() { Machine::current().hlt(); }

bool interrupt_flag() { return at_safe_point().interrupt_flag(); }

// The return from the routine is a safe point too.
void interrupt(uint8_t n, Regs& r) {
    Machine& m = at_safe_point();
    m.interrupt(n, r);
    m.safe_point();
}

void call_far(FarPtr target, Regs& r) {
    Machine& m = at_safe_point();
    m.call_far(target, r);
    m.safe_point();
}

FarPtr code_address(Handler h) { return at_safe_point().code_address(h); }

void frame_drawn() { at_safe_point().frame_drawn(); }

uint8_t* memory() { return Machine::current().memory(); }

uint8_t in8(uint16_t port) { return at_safe_point().in8(port); }

void out8(uint16_t port, uint8_t value) { at_safe_point().out8(port, value); }

// cli, sti, out16 and the EGA's bytes are inline in pc/pc.h.

}  // namespace pc
