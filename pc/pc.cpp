// The game's view of the PC: each call is a safe point of the current
// machine, then the machine's own operation.
#include "pc/pc.h"

#include "pc/machine.h"

namespace pc {

void cli() {
    Machine& m = Machine::current();
    m.safe_point();
    m.cli();
}

void sti() { Machine::current().sti(); }

// hlt delivers what is pending itself and then returns at once.
void hlt() { Machine::current().hlt(); }

bool interrupt_flag() {
    Machine& m = Machine::current();
    m.safe_point();
    return m.interrupt_flag();
}

void interrupt(uint8_t n, Regs& r) {
    Machine& m = Machine::current();
    m.safe_point();
    m.interrupt(n, r);
    m.safe_point();
}

void call_far(FarPtr target, Regs& r) {
    Machine& m = Machine::current();
    m.safe_point();
    m.call_far(target, r);
    m.safe_point();
}

FarPtr code_address(Handler h) {
    Machine& m = Machine::current();
    m.safe_point();
    return m.code_address(h);
}

uint8_t* memory() { return Machine::current().memory(); }

uint8_t in8(uint16_t port) {
    Machine& m = Machine::current();
    m.safe_point();
    return m.in8(port);
}

void out8(uint16_t port, uint8_t value) {
    Machine& m = Machine::current();
    m.safe_point();
    m.out8(port, value);
}

void out16(uint16_t port, uint16_t value) {
    Machine& m = Machine::current();
    m.safe_point();
    m.out16(port, value);
}

uint8_t ega_read(uint16_t offset) {
    Machine& m = Machine::current();
    m.safe_point();
    return m.ega_read(offset);
}

void ega_write(uint16_t offset, uint8_t value) {
    Machine& m = Machine::current();
    m.safe_point();
    m.ega_write(offset, value);
}

}  // namespace pc
