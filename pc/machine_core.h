// The part of the machine that the game's most frequent calls reach without
// leaving the caller: the safe-point counter, the CPU's interrupt flag and
// the PIC, the retrace poll's streak and the EGA with its data path. The
// machine (pc/machine.h) is one of these; pc/pc.h defines the calls that
// the drawing makes tens of thousands of times a frame (OUT DX,AX to the
// graphics controller, the EGA's bytes, CLI and STI around them) inline on
// it, so that each costs a few instructions when nothing is due.
#pragma once

#include <cstdint>

#include "pc/ega.h"
#include "pc/pic.h"

namespace pc {

class Machine;

class MachineCore {
public:
    MachineCore(const MachineCore&) = delete;
    MachineCore& operator=(const MachineCore&) = delete;

    // The current machine (Machine::make_current).
    static MachineCore& current_core() {
        if (!current_) [[unlikely]]
            no_current_machine();
        return *current_;
    }

    // Delivers any interrupt that is due. Every pc:: call passes here; when
    // nothing is due it costs one decrement and one branch.
    void safe_point() {
        if (--attention_ == 0) [[unlikely]]
            service();
    }
    // `n` safe points at once, when none of them would deliver or poll:
    // true, with the count taken. Nothing that could make an interrupt due
    // may happen between them (device memory accesses only).
    bool safe_points_pass(uint32_t n) {
        if (attention_ <= n) return false;
        attention_ -= n;
        return true;
    }

    void cli() { if_ = false; }
    // With no request left unmasked nothing can have become deliverable.
    [[gnu::always_inline]] void sti() {
        if_ = true;
        if (pic_.requests() & ~pic_.mask()) [[unlikely]]
            return attend_after_sti();
        safe_point();
    }

    // OUT DX,AX: AL to `port`, then AH to `port` + 1. The index and data
    // pair of the EGA's graphics controller and sequencer, which the game's
    // drawing writes thousands of times a frame, goes straight to the
    // adapter; it does there what the two byte writes would.
    void out16(uint16_t port, uint16_t value) { out16(port, uint8_t(value), uint8_t(value >> 8)); }
    [[gnu::always_inline]] void out16(uint16_t port, uint8_t low, uint8_t high) {
        if (port == 0x3CE) {
            status_streak_ = false;
            ega_.write_graphics(low, high);
        } else if (port == 0x3C4) {
            status_streak_ = false;
            ega_.write_sequencer(low, high);
        } else {
            out16_bytes(port, low, high);
        }
    }
    [[gnu::always_inline]] uint8_t ega_read(uint16_t offset) {
        status_streak_ = false;
        return ega_.read(offset);
    }
    [[gnu::always_inline]] void ega_write(uint16_t offset, uint8_t value) {
        status_streak_ = false;
        ega_.write(offset, value);
    }
    // A safe point before each byte, as pc::ega_write_run says: taken at
    // once when none of them would reach the poll or deliver anything.
    [[gnu::always_inline]] void ega_write_run(uint16_t offset, uint16_t count, uint8_t value) {
        if (!safe_points_pass(count)) [[unlikely]]
            return ega_write_bytes(offset, count, value);
        status_streak_ = false;
        ega_.write_run(offset, count, value);
    }
    [[gnu::always_inline]] void ega_read_write_run(uint16_t offset, uint16_t count, uint8_t value) {
        if (!safe_points_pass(2u * count)) [[unlikely]]
            return ega_read_write_bytes(offset, count, value);
        status_streak_ = false;
        ega_.read_write_run(offset, count, value);
    }

    // What pc::cli, pc::out16, pc::ega_read and pc::ega_write do: a safe
    // point, then the operation. When the safe point has something to do,
    // the call goes on out of line, so that the inline path keeps nothing
    // across it.
    [[gnu::always_inline]] void safe_cli() {
        if (--attention_ == 0) [[unlikely]]
            return serviced_cli();
        cli();
    }
    [[gnu::always_inline]] void safe_out16(uint16_t port, uint16_t value) {
        const uint8_t low = uint8_t(value), high = uint8_t(value >> 8);
        if (--attention_ == 0) [[unlikely]]
            return serviced_out16(port, low, high);
        out16(port, low, high);
    }
    [[gnu::always_inline]] uint8_t safe_ega_read(uint16_t offset) {
        if (--attention_ == 0) [[unlikely]]
            return serviced_ega_read(offset);
        return ega_read(offset);
    }
    [[gnu::always_inline]] void safe_ega_write(uint16_t offset, uint8_t value) {
        if (--attention_ == 0) [[unlikely]]
            return serviced_ega_write(offset, value);
        ega_write(offset, value);
    }

    Ega& ega() { return ega_; }

protected:
    MachineCore() = default;
    ~MachineCore() = default;

    static inline MachineCore* current_ = nullptr;

    // Safe points until service() looks: 1 when an interrupt may be due,
    // else what is left of the host's poll interval.
    uint32_t attention_ = 1;
    // The last access was a read of port 0x3DA: a read that would repeat its
    // retrace bit waits for the bit's next change.
    bool status_streak_ = false;
    bool if_ = true;
    Pic pic_;
    Ega ega_;

private:
    // The machine's own (pc/machine.cpp): what the counter comes down to,
    // the other ports, and the runs a byte at a time.
    [[noreturn]] static void no_current_machine();
    void service();
    void attend_after_sti();
    void serviced_cli();
    void out16_bytes(uint16_t port, uint8_t low, uint8_t high);
    void ega_write_bytes(uint16_t offset, uint16_t count, uint8_t value);
    void ega_read_write_bytes(uint16_t offset, uint16_t count, uint8_t value);
    void serviced_out16(uint16_t port, uint8_t low, uint8_t high);
    uint8_t serviced_ega_read(uint16_t offset);
    void serviced_ega_write(uint16_t offset, uint8_t value);
};

}  // namespace pc
