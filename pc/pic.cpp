/*
 * Tracks eight interrupt lines as bits in three registers: requested, in service and masked. A
 * line goes from raise() to requested, is picked by deliverable(), moves into service by
 * acknowledge(), and is freed by an end-of-interrupt command through write(). Bit 0 has the
 * highest priority, so scans run upward from it.
 */
#include "pc/pic.h"

namespace pc {

void Pic::reset() {
    *this = Pic{};
}

void Pic::raise(int irq) {
    irr_ |= uint8_t(1u << irq);
}

void Pic::end_of_interrupt(int irq) {
    // Ending a line that is not in service changes nothing and leaves last_eoi_ at -1.
    if (irq >= 0 && (isr_ & (1u << irq))) {
        isr_ &= uint8_t(~(1u << irq));
        last_eoi_ = irq;
    }
}

void Pic::write(uint16_t port, uint8_t value) {
    last_eoi_ = -1;
    if ((port & 1) == 0) {
        if (value & 0x10) {  // ICW1: start of initialisation
            init_step_ = 2;
            single_ = value & 0x02;
            icw4_ = value & 0x01;
            imr_ = 0;
            isr_ = 0;
            irr_ = 0;
            read_isr_ = false;
        } else if ((value & 0x18) == 0x08) {  // OCW3
            if (value & 0x02) read_isr_ = value & 0x01;
        } else if (value & 0x20) {  // OCW2 with EOI; rotation is not kept
            if (value & 0x40) {
                end_of_interrupt(value & 7);
            } else {
                // The lowest set bit is the highest priority in service, and only that one is
                // ended.
                for (int i = 0; i < 8; ++i) {
                    if (isr_ & (1u << i)) {
                        end_of_interrupt(i);
                        break;
                    }
                }
            }
        }
        return;
    }
    switch (init_step_) {
        case 2:  // ICW2: vector base
            base_ = value & 0xF8;
            // ICW1 decides which words follow: 0x13 (single, ICW4) goes from step 2 to 4, while
            // 0x11 passes through 3 as well.
            init_step_ = !single_ ? 3 : icw4_ ? 4 : 0;
            return;
        case 3:  // ICW3: cascade wiring, nothing to keep
            init_step_ = icw4_ ? 4 : 0;
            return;
        case 4:  // ICW4: 8086 mode, normal EOI
            init_step_ = 0;
            return;
        default:  // OCW1
            imr_ = value;
    }
}

uint8_t Pic::read(uint16_t port) const {
    if (port & 1) return imr_;
    return read_isr_ ? isr_ : irr_;
}

int Pic::deliverable() const {
    const uint8_t pending = irr_ & ~imr_;
    if (!pending) return -1;
    for (int i = 0; i < 8; ++i) {
        // Tested before the request on the same line, so a line in service cannot nest within
        // itself.
        if (isr_ & (1u << i)) return -1;  // blocks itself and every lower line
        if (pending & (1u << i)) return i;
    }
    return -1;
}

uint8_t Pic::acknowledge(int irq) {
    irr_ &= uint8_t(~(1u << irq));
    isr_ |= uint8_t(1u << irq);
    return uint8_t(base_ + irq);
}

}  // namespace pc
