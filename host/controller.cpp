#include "host/controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "host/run.h"

namespace host {

namespace {

struct ButtonKey {
    PadButton button;
    int browser_index;
    pc::ScanCode key;
};

// Set-1 make codes; the d-pad is the grey arrow keys.
constexpr ButtonKey kButtonKeys[] = {
    {PadButton::a, 0, {0x39, false}},               // Space
    {PadButton::b, 1, {0x1C, false}},               // Return
    {PadButton::x, 2, {0x3B, false}},               // F1
    {PadButton::y, 3, {0x3C, false}},               // F2
    {PadButton::left_shoulder, 4, {0x2C, false}},   // Z
    {PadButton::right_shoulder, 5, {0x2D, false}},  // X
    {PadButton::back, 8, {0x44, false}},            // F10
    {PadButton::start, 9, {0x01, false}},           // Esc
    {PadButton::up, 12, {0x48, true}},
    {PadButton::down, 13, {0x50, true}},
    {PadButton::left, 14, {0x4B, true}},
    {PadButton::right, 15, {0x4D, true}},
    // The sticks pressed in answer the game's question at the start, so
    // that a player with a controller alone needs no keyboard.
    {PadButton::left_stick, 10, {0x32, false}},   // M, the mouse
    {PadButton::right_stick, 11, {0x25, false}},  // K, the keyboard
};
static_assert(std::size(kButtonKeys) == kPadButtonCount);

// The speed's fraction of a mickey a second.
constexpr int64_t kSpeedUnit = 1 << 16;
constexpr int64_t kSumPerMickey = kSpeedUnit * pc::kSecond;
// A longer time at once is taken as this: PC time moves in waits, which
// the timer's tick keeps short, and this keeps the sums in range.
constexpr pc::Nanos kLongestRun = pc::kSecond;

// The largest n with n * n <= v.
int64_t root(int64_t v) {
    int64_t n = int64_t(std::sqrt(double(v)));
    while (n * n > v) --n;
    while ((n + 1) * (n + 1) <= v) ++n;
    return n;
}

}  // namespace

const PadControl pad_controls[] = {
    {"left stick",
     "the mouse: moves the pointer, and turns the view in look mode, the faster the further it leans; "
     "without a mouse driver, the arrow keys (leaning all the way: the keypad's, which speed up as they "
     "repeat)",
     "the pointer"},
    {"d-pad", "the arrow keys", "the arrow keys"},
    {"A", "Space", "Space"},
    {"B", "Return (pointer or look mode)", "Return"},
    {"X", "F1 (reshape)", "F1"},
    {"Y", "F2 (the map)", "F2"},
    {"left shoulder", "Z, held (turn left)", "turn left"},
    {"right shoulder", "X, held (turn right)", "turn right"},
    {"Back", "F10 (leave, at the selection)", "F10"},
    {"Start", "Esc", "Esc"},
    {"left stick pressed", "M (the mouse, at the question at the start)", "M, at the question"},
    {"right stick pressed", "K (the keyboard, at the question at the start)", "K, at the question"},
};
const size_t pad_control_count = std::size(pad_controls);

std::string pad_controls_help(size_t width) {
    constexpr size_t left = 18;
    std::string out;
    for (const PadControl& c : pad_controls) {
        std::string head = std::string("  ") + c.control;
        // A name too long for its column stands on a line of its own.
        if (head.size() + 2 > left) head += "\n" + std::string(left, ' ');
        else head.resize(left, ' ');
        out += head + wrap_words(c.gives, left, std::string(left, ' '), width) + "\n";
    }
    return out;
}

pc::ScanCode pad_key(PadButton b) {
    for (const ButtonKey& k : kButtonKeys)
        if (k.button == b) return k.key;
    return {};
}

std::optional<PadButton> pad_button_of_browser_index(int index) {
    for (const ButtonKey& k : kButtonKeys)
        if (k.browser_index == index) return k.button;
    return std::nullopt;
}

// --- the stick ------------------------------------------------------------

void PadStick::tilt(int x, int y) {
    x_ = std::clamp(x, -32768, 32767);
    y_ = std::clamp(y, -32768, 32767);
}

bool PadStick::at_rest() const {
    return int64_t(x_) * x_ + int64_t(y_) * y_ <= int64_t(kStickDeadZone) * kStickDeadZone;
}

void PadStick::run(pc::Nanos time) {
    if (at_rest() || time == 0) return;
    const int64_t lean = root(int64_t(x_) * x_ + int64_t(y_) * y_);
    const int64_t past = std::min<int64_t>(lean, kStickFullTilt) - kStickDeadZone;
    const int64_t span = kStickFullTilt - kStickDeadZone;
    // Along the lean, in kSpeedUnit: at most 400 x 65536, so that times a
    // tilt and times kLongestRun the products stay far inside 64 bits.
    const int64_t speed = kStickMickeysPerSecond * kSpeedUnit * past * past / (span * span);
    const int64_t t = int64_t(std::min(time, kLongestRun));
    sum_x_ += speed * x_ / lean * t;
    sum_y_ += speed * y_ / lean * t;
}

Mickeys PadStick::take() {
    // Whole mickeys towards zero: the same either way the stick leans.
    const Mickeys whole{int(sum_x_ / kSumPerMickey), int(sum_y_ / kSumPerMickey)};
    sum_x_ -= whole.dx * kSumPerMickey;
    sum_y_ -= whole.dy * kSumPerMickey;
    if (at_rest()) sum_x_ = sum_y_ = 0;
    return whole;
}

std::optional<pc::ScanCode> stick_key(int x, int y) {
    const bool across = std::abs(x) >= std::abs(y);
    const int lean = across ? std::abs(x) : std::abs(y);
    if (lean < kStickKeyTilt) return std::nullopt;
    const bool fast = lean >= kStickFastTilt;
    // The keypad's arrows are the grey ones' codes without the 0xE0.
    const uint8_t code = across ? (x < 0 ? 0x4B : 0x4D) : (y < 0 ? 0x48 : 0x50);
    return pc::ScanCode{code, !fast};
}

}  // namespace host
