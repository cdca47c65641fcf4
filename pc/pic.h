// 8259A interrupt controller on ports 0x20 and 0x21, as the PC BIOS
// programs it: vector base 08h, IRQ 0 highest priority.
#pragma once

#include <cstdint>

namespace pc {

class Pic {
public:
    void reset();
    void raise(int irq);  // a rising edge: sets the request bit
    void write(uint16_t port, uint8_t value);
    uint8_t read(uint16_t port) const;
    // The IRQ to deliver now (request, unmasked, not blocked by one of equal
    // or higher priority in service), or -1.
    int deliverable() const;
    // Delivery: clears the request, sets in-service; returns the vector.
    uint8_t acknowledge(int irq);
    uint8_t in_service() const { return isr_; }
    uint8_t requests() const { return irr_; }
    uint8_t mask() const { return imr_; }
    uint8_t vector_base() const { return base_; }
    // The line whose in-service bit the last write cleared by an
    // end-of-interrupt command, or -1 (the keyboard presents its next byte
    // after the EOI of IRQ 1). Valid until the next write.
    int last_eoi_irq() const { return last_eoi_; }

private:
    void end_of_interrupt(int irq);
    uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
    uint8_t base_ = 0x08;
    bool read_isr_ = false;
    int init_step_ = 0;  // next ICW expected on port 0x21 (2..4), 0 when none
    bool single_ = true;
    bool icw4_ = false;
    int last_eoi_ = -1;
};

}  // namespace pc
