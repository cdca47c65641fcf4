#include "host/web/web_host.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "host/host_error.h"
#include "host/layout.h"
#include "host/web/key_codes.h"

namespace host {

// --- the picture --------------------------------------------------------

void PagePicture::show(const pc::Picture& p) {
    if (drawn_ && p == shown_) return;
    shown_ = p;
    redraw();
}

void PagePicture::redraw() {
    int width = 0, height = 0;
    page::view_size(width, height);
    const Rect r = picture_rect(width, height);
    if (r.w <= 0 || r.h <= 0) return;
    rows_.resize(size_t(r.h) * pc::kScreenWidth);
    scale_rows(shown_, r.h, rows_.data());
    rgba_.resize(rows_.size() * 4);
    uint8_t* out = rgba_.data();
    for (uint32_t rgb : rows_) {
        *out++ = uint8_t(rgb >> 16);
        *out++ = uint8_t(rgb >> 8);
        *out++ = uint8_t(rgb);
        *out++ = 0xFF;
    }
    page::show(rgba_.data(), r.h, r.x, r.y, r.w, r.h);
    drawn_ = true;
}

// --- real time ------------------------------------------------------------

void WebHost::start(pc::Machine& m) {
    start_clock(m);
    picture_.show(m.picture());
    shown_changes_ = m.picture_changes();
}

// The game's clock stands while the page holds it (its help is open): the
// game then waits where it was, and goes on from there, as a recording of
// it replays.
int64_t WebHost::wall_ns() { return int64_t((page::now_ms() - page::held_ms()) * 1e6); }

void WebHost::sleep(pc::Nanos time) { page::sleep_ms(std::ceil(double(time) / 1e6)); }

// The page queues its events as they come: every one is taken, in a wait
// and while the program computes alike.
void WebHost::take_events(pc::Machine& m, bool) {
    for (page::Event e = page::take_event(); e.kind != page::Event::none; e = page::take_event()) handle(m, e);
    if (page::take_stop_recording()) stop_recording(m);
}

// The player ends the recording and plays on. A recording that could not
// be written whole says so; the game goes on all the same.
void WebHost::stop_recording(pc::Machine& m) {
    try {
        end_recording(m);
    } catch (const HostError& e) {
        std::cerr << e.message << "\n";
    }
    page::recording_ended();
}

void WebHost::handle(pc::Machine& m, const page::Event& e) {
    using Kind = page::Event::Kind;
    switch (e.kind) {
    case Kind::key_down:
    case Kind::key_up:
        if (const std::optional<pc::ScanCode> key = pc_key_of_key_code(e.code)) {
            if (e.kind == Kind::key_down) press(*key);
            else release(*key);
        }
        return;
    case Kind::mouse_move:
        if (mouse_wanted_) move(e.dx, e.dy);
        return;
    case Kind::button_down:
    case Kind::button_up:
        if (mouse_wanted_) button(e.button, e.kind == Kind::button_down);
        return;
    // Keys held when the page lost the keyboard, and buttons held when it
    // let the pointer go, come up elsewhere, unseen.
    case Kind::let_go:
        if (e.code == "all") {
            let_go_keys_and_buttons();  // the gamepads' too: the page gives them again
            pad_buttons_ = 0;
            stick_x_ = stick_y_ = 0;
        } else {
            let_go_buttons();
        }
        return;
    case Kind::pad: pad(m, e); return;
    case Kind::redraw: picture_.redraw(); return;
    case Kind::none: return;
    }
}

// The gamepads' buttons by their index in the browser's standard layout,
// and their left stick, as the window's controllers are taken.
void WebHost::pad(pc::Machine& m, const page::Event& e) {
    if (e.code == "gone") {
        pad_gone();
        pad_buttons_ = 0;
        stick_x_ = stick_y_ = 0;
        return;
    }
    const uint32_t held = uint32_t(e.button);
    for (int i = 0; i < 32; ++i) {
        const bool down = (held >> i) & 1;
        if (down == bool((pad_buttons_ >> i) & 1)) continue;
        if (const std::optional<PadButton> b = pad_button_of_browser_index(i)) pad_button(m, *b, down);
    }
    pad_buttons_ = held;
    if (e.dx != stick_x_ || e.dy != stick_y_) {
        stick_x_ = e.dx;
        stick_y_ = e.dy;
        pad_stick(m, stick_x_, stick_y_);
    }
}

// The page offers the pointer to the game while the program uses the
// mouse (it has reset the driver).
void WebHost::update_mouse(pc::Machine& m) {
    const bool want = m.options().mouse && m.mouse().active();
    if (want == mouse_wanted_) return;
    mouse_wanted_ = want;
    if (!want) let_go_buttons();
    page::want_mouse(want);
}

// A frame that shows the picture again costs nothing here: the machine
// counts the frames that changed it.
void WebHost::frame(pc::Machine& m) {
    take_sound(m);
    update_mouse(m);
    if (m.picture_changes() == shown_changes_) return;
    shown_changes_ = m.picture_changes();
    picture_.show(m.picture());
}

void WebHost::take_sound(pc::Machine& m) {
    if (m.speaker().pending().empty()) return;
    for (const pc::SpeakerChange& c : m.speaker().take_changes()) {
        const double hz = double(pc::kPitHz) / (c.divisor ? c.divisor : 65536);
        page::sound(double(sound_time(c.time)) / 1e6 + page::held_ms(), c.on, hz);
    }
}

void WebHost::finish(pc::Machine& m) {
    take_sound(m);
    page::sound(page::now_ms(), false, 0);
    if (mouse_wanted_) page::want_mouse(false);
    end_recording(m);
}

// --- an input script --------------------------------------------------------

void PageScriptHost::frame(pc::Machine& m) {
    HeadlessHost::frame(m);
    const double now = page::now_ms();
    if (now - last_turn_ms_ < kTurnIntervalMs) return;
    picture_.show(m.picture());
    page::sleep_ms(0);
    // Resizes since the last turn; a script takes no input from the page.
    for (page::Event e = page::take_event(); e.kind != page::Event::none; e = page::take_event())
        if (e.kind == page::Event::redraw) picture_.redraw();
    last_turn_ms_ = page::now_ms();
}

void PageScriptHost::finish(pc::Machine& m) {
    picture_.show(m.picture());
    HeadlessHost::finish(m);
}

}  // namespace host
