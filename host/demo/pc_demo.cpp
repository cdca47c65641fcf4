// The virtual PC's demonstration: a program written the way the game is
// (ports, display memory, INT 10h/21h/33h, its own keyboard handler, hlt)
// that draws a known picture, so that both hosts can be seen working.
//
//   EGA mode 0Dh (default): sixteen colour bars drawn with write mode 2,
//   a grey strip below them with a pointer that follows the mouse.
//   --cga: mode 4 with four bars of palette 1.
// Each key beeps (its pitch from its scan code) and turns the colours on
// by one step; Esc ends with return code 0.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/run.h"
#include "host/sdl/window_run.h"
#include "pc/pc.h"
#include "pc/vectors.h"

namespace {

constexpr uint16_t kSequencer = 0x3C4, kGraphics = 0x3CE;
constexpr int kBarRows = 150;  // the strip below is the mouse's

bool cga = false;

// Scan codes from the keyboard handler, read by the main loop.
uint8_t key_queue[32];
unsigned key_head = 0, key_tail = 0;

void keyboard_handler(pc::Regs&) {
    uint8_t code = pc::in8(0x60);
    uint8_t control = pc::in8(0x61);  // acknowledge: pulse bit 7
    pc::out8(0x61, control | 0x80);
    pc::out8(0x61, control);
    if (key_head - key_tail < sizeof key_queue) key_queue[key_head++ % sizeof key_queue] = code;
    pc::out8(0x20, 0x20);
}

uint32_t bios_ticks() {
    uint32_t t;
    std::memcpy(&t, pc::memory() + 0x46C, 4);
    return t;
}

void set_mode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    pc::interrupt(0x10, r);
}

// --- EGA ---------------------------------------------------------------

void ega_palette(int shift) {
    static uint8_t values[17];
    for (int i = 0; i < 16; ++i) {
        int c = (i + shift) % 16;
        values[i] = uint8_t((c & 7) | (c & 8 ? 0x10 : 0));  // the 200-line colours
    }
    values[16] = 0;
    pc::Regs r;
    r.ax = 0x1002;
    r.data = values;
    pc::interrupt(0x10, r);
}

// Write mode 2: the CPU byte is a colour, the bit mask picks the pixels,
// and a read first loads the latches so that the other pixels keep theirs.
void ega_fill(int x0, int x1, int y0, int y1, uint8_t colour) {
    for (int bx = x0 / 8; bx <= (x1 - 1) / 8; ++bx) {
        uint8_t mask = 0;
        for (int x = std::max(x0, bx * 8); x < std::min(x1, bx * 8 + 8); ++x) mask |= 0x80 >> (x % 8);
        pc::out16(kGraphics, uint16_t(mask << 8 | 0x08));
        for (int y = y0; y < y1; ++y) {
            uint16_t offset = uint16_t(40 * y + bx);
            pc::ega_read(offset);
            pc::ega_write(offset, colour);
        }
    }
    pc::out16(kGraphics, 0xFF08);
}

void ega_draw() {
    set_mode(0x0D);
    ega_palette(0);
    pc::out16(kSequencer, 0x0F02);  // all planes
    pc::out16(kGraphics, 0x0205);   // write mode 2
    for (int c = 0; c < 16; ++c) ega_fill(20 * c, 20 * c + 20, 0, kBarRows, uint8_t(c));
    ega_fill(0, 320, kBarRows, 200, 8);
}

// The pointer: a 4 x 4 box drawn by XOR, so a second draw removes it.
void ega_pointer(int x, int y) {
    pc::out16(kGraphics, 0x1803);  // function XOR
    ega_fill(x, x + 4, y, y + 4, 15);
    pc::out16(kGraphics, 0x0003);
}

// --- CGA ---------------------------------------------------------------

void cga_draw() {
    set_mode(0x04);
    uint8_t* screen = pc::memory() + 0xB8000;
    for (int y = 0; y < 200; ++y)
        for (int bx = 0; bx < 80; ++bx)
            screen[0x2000 * (y & 1) + 80 * (y >> 1) + bx] = uint8_t((bx / 20) * 0x55);
}

// Set-mode leaves palette 1; each key turns to the other one.
void cga_palette(int shift) {
    pc::Regs r;
    r.ax = 0x0B00;
    r.bx = uint16_t(0x0100 | ((shift + 1) & 1));
    pc::interrupt(0x10, r);
}

// --- mouse and sound ---------------------------------------------------

bool mouse_present() {
    // No driver: vector 33h is empty or points at an IRET.
    pc::FarPtr v = pc::get_vector(0x33);
    if (v.segment == 0 && v.offset == 0) return false;
    if (pc::memory()[v.linear()] == 0xCF) return false;
    pc::Regs r;
    pc::interrupt(0x33, r);
    return r.ax == 0xFFFF;
}

void mouse_range() {
    pc::Regs r;
    r.ax = 7;
    r.cx = 0;
    r.dx = 632;
    pc::interrupt(0x33, r);
    r = {};
    r.ax = 8;
    r.cx = kBarRows + 2;
    r.dx = 194;
    pc::interrupt(0x33, r);
}

// Position in screen pixels, and whether a button went down.
void mouse_read(int& x, int& y, bool& pressed) {
    pc::Regs r;
    r.ax = 3;
    pc::interrupt(0x33, r);
    x = r.cx / 2;
    y = r.dx;
    pressed = false;
    for (uint16_t b = 0; b < 2; ++b) {
        pc::Regs p;
        p.ax = 5;
        p.bx = b;
        pc::interrupt(0x33, p);
        pressed |= p.bx != 0;
    }
}

void beep(uint32_t hz, uint32_t ticks) {
    uint32_t divisor = 1193182 / hz;
    pc::out8(0x43, 0xB6);
    pc::out8(0x42, uint8_t(divisor));
    pc::out8(0x42, uint8_t(divisor >> 8));
    pc::out8(0x61, pc::in8(0x61) | 3);
    uint32_t start = bios_ticks();
    while (bios_ticks() - start < ticks) pc::hlt();
    pc::out8(0x61, pc::in8(0x61) & ~3);
}

void demo_main() {
    if (cga) cga_draw();
    else ega_draw();

    pc::FarPtr old_keyboard = pc::get_vector(0x09);
    pc::set_vector(0x09, pc::code_address(&keyboard_handler));

    bool mouse = !cga && mouse_present();
    int mx = -1, my = -1;
    if (mouse) {
        mouse_range();
        bool pressed;
        mouse_read(mx, my, pressed);
        ega_pointer(mx, my);
    }

    int shift = 0;
    for (;;) {
        while (key_head == key_tail) {
            if (mouse) {
                int x, y;
                bool pressed;
                mouse_read(x, y, pressed);
                if (x != mx || y != my) {
                    ega_pointer(mx, my);
                    ega_pointer(x, y);
                    mx = x;
                    my = y;
                }
                if (pressed) beep(880, 1);
            }
            pc::hlt();
        }
        uint8_t code = key_queue[key_tail++ % sizeof key_queue];
        if (code == 0x01) break;  // Esc
        if (code == 0xE0 || code & 0x80) continue;
        ++shift;
        if (cga) cga_palette(shift);
        else ega_palette(shift);
        beep(200 + 20u * code, 2);
    }

    pc::set_vector(0x09, old_keyboard);
    pc::Regs r;
    r.ax = 0x4C00;
    pc::interrupt(0x21, r);
}

}  // namespace

int main(int argc, char** argv) {
    // --cga is the demonstration's own; everything else is the host's.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--cga") == 0) cga = true;
        else args.push_back(argv[i]);
    }
    return host::run(int(args.size()), args.data(), "pc_demo", &demo_main, host::run_in_window);
}
