// A game controller as the keyboard and the mouse the game knows: which
// key each button holds, and how the left stick's tilt becomes mouse
// motion (mickeys) over PC time, or arrow keys where the game has no
// mouse driver. The window (SDL's game controllers) and the page (the
// browser's gamepads) hand their controllers' buttons and stick to the
// host core (host/host_core.h), which gives the machine what this says;
// nothing here knows SDL or the browser.
//
// Tilts are SDL's axis values: -32768 (left, up) to 32767 (right, down);
// the page scales the browser's -1..1 to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host {

// The buttons the game has a use for, by their place on the controller
// (the bottom face button is A, as SDL and the browser's standard layout
// both have it).
enum class PadButton : uint8_t {
    a, b, x, y, back, start, left_shoulder, right_shoulder, up, down, left, right, left_stick, right_stick,
};
constexpr int kPadButtonCount = 14;

// The key a button holds down while it is held.
pc::ScanCode pad_key(PadButton b);
// The button at `index` of the browser's standard gamepad layout (0 A,
// 1 B, 2 X, 3 Y, 4 and 5 the shoulders, 8 Back, 9 Start, 12 to 15 the
// d-pad), or none for the ones the game has no use for.
std::optional<PadButton> pad_button_of_browser_index(int index);

// The controls as the README and --help list them: what each gives the
// game, and in a word or two for the page's line of keys.
struct PadControl {
    const char* control;  // "left stick", "A"
    const char* gives;
    const char* brief;    // "the pointer", "Space"
};
extern const PadControl pad_controls[];
extern const size_t pad_control_count;
// The table for --help: one control a line, wrapped at `width` columns.
std::string pad_controls_help(size_t width);

// The stick as the mouse. Inside the dead zone it rests; beyond it the
// pointer's speed grows with the square of the tilt, to kStickMickeysPerSecond
// at kStickFullTilt and beyond, in the direction the stick leans (the dead
// zone and the speed are measured along the lean, so a diagonal is as
// fast as a straight push). All in whole numbers, so that the same tilts
// over the same PC times give the same mickeys on every machine.
constexpr int kStickDeadZone = 8000;
constexpr int kStickFullTilt = 32000;
// At full tilt: the pointer crosses its 250 pixels in about 1.2 s (two
// mickeys a pixel across, four down, as the game sets the driver), and the
// view in look mode turns 200 degrees a second.
constexpr int kStickMickeysPerSecond = 400;

struct Mickeys {
    int dx = 0, dy = 0;
    friend bool operator==(Mickeys, Mickeys) = default;
};

class PadStick {
public:
    // The stick's tilt from now on.
    void tilt(int x, int y);
    int x() const { return x_; }
    int y() const { return y_; }
    bool at_rest() const;
    // The motion of `time` at the present tilt, added up.
    void run(pc::Nanos time);
    // The whole mickeys added up so far; the fractions stay for the next
    // time, but a stick at rest drops them (they would move the pointer a
    // step after it came to rest).
    Mickeys take();
    void reset() { *this = PadStick(); }

private:
    int x_ = 0, y_ = 0;
    // Motion added up, in mickeys x kSpeedUnit x nanoseconds.
    int64_t sum_x_ = 0, sum_y_ = 0;
};

// The stick as keys, where the game has no mouse driver: the arrow key of
// the way it leans most, past half its tilt; pushed nearly all the way,
// the keypad's arrow instead, which (as on the PC) speeds up with every
// repeat where the grey arrow keeps one step.
constexpr int kStickKeyTilt = 16384;
constexpr int kStickFastTilt = 29000;
std::optional<pc::ScanCode> stick_key(int x, int y);

}  // namespace host
