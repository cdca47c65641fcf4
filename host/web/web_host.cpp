#include "host/web/web_host.h"

#include <algorithm>
#include <cmath>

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
    origin_ms_ = page::now_ms() - double(m.now()) / 1e6;
    last_pump_ms_ = page::now_ms();
    picture_.show(m.picture());
    shown_changes_ = m.picture_changes();
}

pc::Nanos WebHost::wall_pc() const {
    const double t = (page::now_ms() - origin_ms_) * 1e6;
    return t > 0 ? pc::Nanos(t) : 0;
}

void WebHost::catch_up(pc::Machine& m, pc::Nanos limit) {
    pc::Nanos w = wall_pc();
    if (w > m.now() + kMaxCatchUp) {
        take_sound(m);  // placed on the clock they happened on
        origin_ms_ += double(w - m.now() - kMaxCatchUp) / 1e6;
        w = m.now() + kMaxCatchUp;
    }
    const pc::Nanos t = std::min(w, limit);
    if (t > m.now()) m.advance_to(t);
}

void WebHost::wait(pc::Machine& m, pc::Nanos deadline) {
    take_sound(m);
    for (;;) {
        catch_up(m, deadline);
        if (m.now() >= deadline) return;
        const pc::Nanos left = deadline - std::max(wall_pc(), m.now());
        page::sleep_ms(std::min(std::ceil(double(left) / 1e6), kMaxSleepMs));
        last_pump_ms_ = page::now_ms();
        if (pump(m, deadline)) return;
    }
}

void WebHost::poll(pc::Machine& m) {
    const double now = page::now_ms();
    if (now - last_pump_ms_ < kPumpIntervalMs) return;
    last_pump_ms_ = now;
    catch_up(m, pc::kNever);
    take_sound(m);
    pump(m, pc::kNever);
}

// Takes every queued event; true when one fed the machine input.
bool WebHost::pump(pc::Machine& m, pc::Nanos limit) {
    bool input = false;
    for (page::Event e = page::take_event(); e.kind != page::Event::none; e = page::take_event())
        input |= handle(m, e, limit);
    return input;
}

bool WebHost::handle(pc::Machine& m, const page::Event& e, pc::Nanos limit) {
    using Kind = page::Event::Kind;
    switch (e.kind) {
    case Kind::key_down:
    case Kind::key_up: {
        const std::optional<pc::ScanCode> key = pc_key_of_key_code(e.code);
        if (!key) return false;
        const bool down = e.kind == Kind::key_down;
        // One press and one release for each key: the virtual keyboard
        // makes its own repeats.
        if (down ? !held_.insert(e.code).second : held_.erase(e.code) == 0) return false;
        catch_up(m, limit);
        if (down) m.key_press(*key);
        else m.key_release(*key);
        return true;
    }
    case Kind::mouse_move:
        if (!mouse_wanted_ || (e.dx == 0 && e.dy == 0)) return false;
        catch_up(m, limit);
        m.mouse().move(e.dx, e.dy);
        return true;
    case Kind::button_down:
    case Kind::button_up: {
        if (!mouse_wanted_ || e.button < 0 || e.button > 1) return false;
        const bool down = e.kind == Kind::button_down;
        if (buttons_[e.button] == down) return false;
        catch_up(m, limit);
        m.mouse().button(e.button, down);
        buttons_[e.button] = down;
        return true;
    }
    case Kind::let_go:
        catch_up(m, limit);
        return let_go(m, e.code == "all");
    case Kind::redraw: picture_.redraw(); return false;
    case Kind::none: return false;
    }
    return false;
}

// Keys held when the page lost the keyboard, and buttons held when it let
// the pointer go, come up elsewhere, unseen: they go up now.
bool WebHost::let_go(pc::Machine& m, bool keys) {
    bool any = false;
    if (keys) {
        for (const std::string& code : held_)
            if (std::optional<pc::ScanCode> key = pc_key_of_key_code(code)) m.key_release(*key), any = true;
        held_.clear();
    }
    for (int which = 0; which < 2; ++which)
        if (buttons_[which]) {
            m.mouse().button(which, false);
            buttons_[which] = false;
            any = true;
        }
    return any;
}

// The page offers the pointer to the game while the program uses the
// mouse (it has reset the driver).
void WebHost::update_mouse(pc::Machine& m) {
    const bool want = m.options().mouse && m.mouse().active();
    if (want == mouse_wanted_) return;
    mouse_wanted_ = want;
    if (!want) let_go(m, false);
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
        page::sound(origin_ms_ + double(c.time) / 1e6, c.on, hz);
    }
}

void WebHost::finish(pc::Machine& m) {
    take_sound(m);
    page::sound(page::now_ms(), false, 0);
    if (mouse_wanted_) page::want_mouse(false);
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
