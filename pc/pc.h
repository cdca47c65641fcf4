// The PC the game was written for, as the game sees it.
//
// Game code reaches the machine only through these free functions. Each of
// them (except memory()) is a safe point: pending hardware interrupts are
// delivered there, exactly as they would be between two instructions
// (pc/README.md). They act on the current machine (Machine::make_current).
#pragma once

#include <cstdint>

#include "pc/machine_core.h"

namespace pc {

// Registers of a software interrupt call. Far pointers that point into the
// game's own data area (DS:DX of a DOS read or write, the name of a file to
// open, ES:DX of the EGA palette call) are carried in `data` as the game's
// own address; segment values are then not looked at.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
    bool carry = false;
    void* data = nullptr;

    uint8_t al() const { return ax & 0xFF; }
    uint8_t ah() const { return ax >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    void set_al(uint8_t v) { ax = (ax & 0xFF00) | v; }
    void set_ah(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
};

// A real-mode far address.
struct FarPtr {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
    friend bool operator==(FarPtr, FarPtr) = default;
};

// Code that the machine can jump to: an interrupt handler of the game, a
// BIOS, DOS or driver routine. Hardware interrupts pass a scratch Regs.
using Handler = void (*)(Regs&);

// Thrown to end the program: DOS function 4Ch, the host closing its window
// or reaching the end of an input script. The host's entry point catches it.
struct ProgramExit {
    int code = 0;
};

// --- CPU ---------------------------------------------------------------
inline void cli();
inline void sti();
// Sleeps until the next interrupt has been handled (returns at once when one
// is already pending). The host sleeps or jumps its clock meanwhile.
void hlt();
bool interrupt_flag();

// INT n: calls the handler found in the interrupt vector table with the
// interrupt flag cleared; restores the flag on return.
void interrupt(uint8_t n, Regs& r);
// PUSHF + CALL FAR: how a handler chains to the one it replaced.
void call_far(FarPtr target, Regs& r);

// The far address at which `h` can be stored in the vector table. The same
// handler always gets the same address. The byte there is not an IRET.
FarPtr code_address(Handler h);

// The game has drawn a frame of its view. At Speed::period a frame is drawn
// no sooner than kPeriodFrameTime after the previous one, the CPU busy
// meanwhile (the timer ticks and interrupts are taken as they come); at
// Speed::fast drawing is free. Why: pc/README.md.
void frame_drawn();

// --- Memory and ports --------------------------------------------------
// The 1 MiB address space: vector table at 0, BIOS data at 0x400, CGA
// display memory at 0xB8000. Plain memory: no safe point. The pointer is
// good until the CPU next waits (hlt, a retrace poll that waits,
// frame_drawn): display memory written after a wait goes through a pointer
// taken after it, so that the display knows it may have changed.
uint8_t* memory();

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
// OUT DX,AX: AL to `port`, then AH to `port` + 1.
inline void out16(uint16_t port, uint16_t value);

// The EGA's CPU window at A000:offset, through the graphics controller.
inline uint8_t ega_read(uint16_t offset);
inline void ega_write(uint16_t offset, uint8_t value);
// Runs of `count` bytes from `offset` on (the offset wrapping at 64 KiB as
// DI does), each byte a safe point as each iteration of a repeated string
// instruction is: REP STOSB (every byte written with `value`), and a
// repeated read-modify-write (every byte read, which loads the latches,
// then written with `value`). The same as that many ega_write calls, or
// ega_read and ega_write pairs, one after the other.
inline void ega_write_run(uint16_t offset, uint16_t count, uint8_t value);
inline void ega_read_write_run(uint16_t offset, uint16_t count, uint8_t value);

// The calls above that the drawing makes for every pixel, span or sprite,
// inline: a safe point, then the machine's own operation
// (pc/machine_core.h).

[[gnu::always_inline]] inline void cli() { MachineCore::current_core().safe_cli(); }

// The flag first: the safe point after it lets in what was held back.
[[gnu::always_inline]] inline void sti() { MachineCore::current_core().sti(); }

[[gnu::always_inline]] inline void out16(uint16_t port, uint16_t value) {
    MachineCore::current_core().safe_out16(port, value);
}

[[gnu::always_inline]] inline uint8_t ega_read(uint16_t offset) {
    return MachineCore::current_core().safe_ega_read(offset);
}

[[gnu::always_inline]] inline void ega_write(uint16_t offset, uint8_t value) {
    MachineCore::current_core().safe_ega_write(offset, value);
}

// A safe point per byte, taken by the run itself.
[[gnu::always_inline]] inline void ega_write_run(uint16_t offset, uint16_t count, uint8_t value) {
    MachineCore::current_core().ega_write_run(offset, count, value);
}

[[gnu::always_inline]] inline void ega_read_write_run(uint16_t offset, uint16_t count, uint8_t value) {
    MachineCore::current_core().ega_read_write_run(offset, count, value);
}

}  // namespace pc
