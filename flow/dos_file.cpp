/*
 * Turns file operations into DOS calls: registers carry the function number and operands into
 * interrupt 21h, and the carry flag comes back set on failure. The caller owns the handle that
 * opening gives, passes it to the positioning and transfer calls, and closes it. No state is kept
 * here between calls.
 */
#include "flow/dos_file.h"

#include <cstring>

#include "pc/pc.h"

namespace dos {

// A failure returns the negated DOS code, so access denied (5) gives -5; a code of 0 becomes -1,
// since 0 would pass for a handle.
int open(const char* name) {
    pc::Regs r;
    r.ax = 0x3D02;
    r.data = const_cast<char*>(name);
    pc::interrupt(0x21, r);
    return r.carry ? -int(r.ax ? r.ax : 1) : r.ax;
}

bool seek(int handle, uint32_t offset) {
    pc::Regs r;
    r.ax = 0x4200;
    r.bx = uint16_t(handle);
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    pc::interrupt(0x21, r);
    return !r.carry;
}

// Seeks to the end to learn the length from DX:AX, so the caller must seek back before reading.
bool length(int handle, uint32_t& bytes) {
    pc::Regs r;
    r.ax = 0x4202;
    r.bx = uint16_t(handle);
    pc::interrupt(0x21, r);
    bytes = r.carry ? 0 : uint32_t(r.dx) << 16 | r.ax;
    return !r.carry;
}

int attributes(const char* name) {
    pc::Regs r;
    r.ax = 0x4300;
    r.data = const_cast<char*>(name);
    pc::interrupt(0x21, r);
    return r.carry ? -int(r.ax ? r.ax : 1) : r.cx;
}

const char* error_text(uint16_t code) {
    switch (code) {
    case 0x02: return "file not found";
    case 0x03: return "path not found";
    case 0x04: return "too many open files";
    case 0x05: return "access denied";
    case 0x13: return "the disk is write-protected";
    case 0x1D: return "write fault";
    case 0x1E: return "read fault";
    case 0x27: return "the disk is full";
    default: return "general failure";
    }
}

bool read(int handle, void* dest, uint16_t count, uint16_t& got, uint16_t* error) {
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = uint16_t(handle);
    r.cx = count;
    r.data = dest;
    pc::interrupt(0x21, r);
    // A read cut short by the end of the file still succeeds; only this count shows it.
    got = r.carry ? 0 : r.ax;
    if (r.carry && error) *error = r.ax;
    return !r.carry;
}

bool write(int handle, const void* source, uint16_t count) {
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = uint16_t(handle);
    r.cx = count;
    r.data = const_cast<void*>(source);
    pc::interrupt(0x21, r);
    // DOS can leave carry clear on a full disk, so a short count also fails.
    return !r.carry && r.ax == count;
}

void close(int handle) {
    pc::Regs r;
    r.ax = 0x3E00;
    r.bx = uint16_t(handle);
    pc::interrupt(0x21, r);
}

void write_text(int handle, const char* text) {
    write(handle, text, uint16_t(std::strlen(text)));
}

void current_directory(char* out, int capacity) {
    out[0] = 0;
    pc::Regs r;
    r.ax = 0x4700;
    r.dx = 0;  // the default drive
    r.data = out;
    pc::interrupt(0x21, r);
    if (r.carry) out[0] = 0;
    out[capacity - 1] = 0;
}

}  // namespace dos
