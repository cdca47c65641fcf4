// The machine's own BIOS routines, written like the code they stand for:
// they run on the virtual PC through the same calls as the game.
#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint32_t kTicksPerDay = 0x1800B0;

// INT 08h (IRQ 0).
void bios_timer(Regs&) {
    sti();
    uint8_t* bda = Machine::current().bios_data_area();
    uint32_t ticks = 0;
    for (int i = 3; i >= 0; --i) ticks = ticks << 8 | bda[0x6C + i];
    if (++ticks >= kTicksPerDay) {
        ticks = 0;
        bda[0x70] = 1;  // midnight passed
    }
    for (int i = 0; i < 4; ++i) bda[0x6C + i] = uint8_t(ticks >> 8 * i);
    // The floppy motor time-out counts down only while it runs.
    if (bda[0x40] != 0 && --bda[0x40] == 0) {
        bda[0x3F] &= 0xF0;
        out8(0x3F2, 0x0C);
    }
    Regs user;
    interrupt(0x1C, user);
    cli();
    out8(0x20, 0x20);
}

// INT 09h (IRQ 1): takes the byte and acknowledges it. Nothing keeps keys
// for INT 16h; the game replaces this handler.
void bios_keyboard(Regs&) {
    in8(0x60);
    const uint8_t b = in8(0x61);
    out8(0x61, b | 0x80);
    out8(0x61, b);
    cli();
    out8(0x20, 0x20);
}

void bios_int10(Regs& r) { Machine::current().video_bios().int10(r); }
void dos_int21(Regs& r) { Machine::current().dos().int21(r); }
void mouse_int33(Regs& r) { Machine::current().mouse().int33(r); }

}  // namespace

// The vector table as the BIOS and DOS leave it; every vector not set here
// points at an IRET.
void Machine::set_bios_vectors() {
    memory_[kBiosIret.linear()] = 0xCF;
    register_code(kBiosTimer, bios_timer);
    register_code(kBiosKeyboard, bios_keyboard);
    register_code(kVideoBios, bios_int10);
    register_code(kDos, dos_int21);
    if (options_.mouse) register_code(kMouseDriver, mouse_int33);
    for (int n = 0; n < 256; ++n) set_vector(uint8_t(n), kBiosIret);
    set_vector(0x08, kBiosTimer);
    set_vector(0x09, kBiosKeyboard);
    set_vector(0x10, kVideoBios);
    set_vector(0x21, kDos);
    set_vector(0x1C, kBiosIret);
    set_vector(0x33, options_.mouse ? kMouseDriver : kBiosIret);
}

}  // namespace pc
