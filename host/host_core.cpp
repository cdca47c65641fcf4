#include "host/host_core.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace host {

bool give_input(pc::Machine& m, const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::key_down: m.key_press(e.key); return true;
    case Kind::key_up: m.key_release(e.key); return true;
    case Kind::mouse_move: m.mouse().move(e.dx, e.dy); return true;
    case Kind::mouse_down: m.mouse().button(e.button, true); return true;
    case Kind::mouse_up: m.mouse().button(e.button, false); return true;
    case Kind::shot:
    case Kind::fail: return false;
    }
    return false;
}

namespace {

// The program has a mouse driver and has reset it.
bool uses_mouse(pc::Machine& m) { return m.options().mouse && m.mouse().active(); }

}  // namespace

// --- the clock ----------------------------------------------------------------

void RealTimeHost::start_clock(pc::Machine& m) {
    origin_ = wall_ns() - int64_t(m.now());
    last_return_ = m.now();
    last_poll_ = wall_ns();
}

// The wall clock in PC time.
pc::Nanos RealTimeHost::wall_pc() {
    const int64_t t = wall_ns() - origin_;
    return t > 0 ? pc::Nanos(t) : 0;
}

// A wall clock that ran more than kMaxCatchUp ahead of the PC clock while
// the program did not wait is not chased: the origin moves, and PC time
// goes on from where it is. Only at a wait's start: within a wait the wall
// clock runs ahead of the PC clock as the host sleeps towards the
// deadline, however far that is.
void RealTimeHost::catch_up(pc::Machine& m) {
    const pc::Nanos w = wall_pc();
    if (w <= m.now() + kMaxCatchUp) return;
    take_sound(m);  // stamped on the clock they happened on
    origin_ += int64_t(w - m.now() - kMaxCatchUp);
}

// The PC time at which input is given in a wait until `deadline`: the
// wall clock's, within the wait and after the last wait's end.
pc::Nanos RealTimeHost::stamp(pc::Machine& m, pc::Nanos deadline) {
    return std::min(deadline, std::max({wall_pc(), m.now(), last_return_ + 1}));
}

void RealTimeHost::wait(pc::Machine& m, pc::Nanos deadline) {
    if (quitting_) throw pc::ProgramExit{0};
    take_sound(m);
    catch_up(m);
    if (uses_mouse(m) != stick_is_mouse_) update_pad(m);  // the program took up the mouse
    for (;;) {
        // Input already there is taken even when the deadline has come.
        take_events(m, false);
        if (!pending_.empty() || quit_) {
            deliver(m, stamp(m, deadline));
            return;
        }
        const pc::Nanos wall = wall_pc();
        if (deadline <= wall + kMaxAhead) {
            if (deadline >= last_motion_ + kMotionGap) {
                take_stick_motion(deadline);
                if (motion_dx_ || motion_dy_) queue_motion();
            }
            deliver(m, deadline);
            return;
        }
        sleep(std::min(deadline - wall, kMaxSleep));
    }
}

void RealTimeHost::poll(pc::Machine& m) {
    const int64_t now = wall_ns();
    if (now - last_poll_ < kPollInterval) return;
    last_poll_ = now;
    take_sound(m);
    take_events(m, true);
    if (quit_ && wall_ns() - quit_since_ > kQuitGrace) throw pc::ProgramExit{0};
}

// Gives the pending input at `t` and ends the wait there.
void RealTimeHost::deliver(pc::Machine& m, pc::Nanos t) {
    m.advance_to(t);
    for (ScriptEvent& e : pending_) give(m, e);
    pending_.clear();
    if (quit_) quitting_ = true;
    last_return_ = m.now();
}

void RealTimeHost::give(pc::Machine& m, ScriptEvent& e) {
    if (e.kind == ScriptEvent::Kind::shot) {
        save_picture(m, e);
        if (e.file.empty()) return;
    } else if (!give_input(m, e)) {
        return;
    }
    if (e.kind == ScriptEvent::Kind::mouse_move) last_motion_ = m.now();
    if (recording_) recording_->record(m.now(), e);
}

// Once: a recording the player ended while the game goes on takes no more.
void RealTimeHost::end_recording(pc::Machine& m) {
    host::end_recording(std::exchange(recording_, nullptr), recording_file_, m.now());
}

// --- input --------------------------------------------------------------------

// Motion that has added up goes before the input that follows it.
void RealTimeHost::queue(ScriptEvent e) {
    queue_motion();
    pending_.push_back(std::move(e));
}

void RealTimeHost::queue_motion() {
    if (!motion_dx_ && !motion_dy_) return;
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::mouse_move;
    e.dx = motion_dx_;
    e.dy = motion_dy_;
    motion_dx_ = motion_dy_ = 0;
    pending_.push_back(e);
}

void RealTimeHost::press(pc::ScanCode key) {
    if (std::find(held_.begin(), held_.end(), key) != held_.end()) return;
    held_.push_back(key);
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::key_down;
    e.key = key;
    queue(e);
}

void RealTimeHost::release(pc::ScanCode key) {
    auto at = std::find(held_.begin(), held_.end(), key);
    if (at == held_.end()) return;
    held_.erase(at);
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::key_up;
    e.key = key;
    queue(e);
}

void RealTimeHost::move(int dx, int dy) {
    motion_dx_ += dx;
    motion_dy_ += dy;
}

void RealTimeHost::button(int which, bool down) {
    if (which < 0 || which > 1 || buttons_[which] == down) return;
    buttons_[which] = down;
    ScriptEvent e;
    e.kind = down ? ScriptEvent::Kind::mouse_down : ScriptEvent::Kind::mouse_up;
    e.button = which;
    queue(e);
}

void RealTimeHost::take_picture() {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::shot;
    queue(e);
}

void RealTimeHost::let_go_keys_and_buttons() {
    while (!held_.empty()) release(held_.front());
    let_go_buttons();
    std::fill(std::begin(pad_held_), std::end(pad_held_), false);
    pad_keys_.clear();
    stick_.reset();
}

void RealTimeHost::let_go_buttons() {
    for (int which = 0; which < 2; ++which) button(which, false);
}

void RealTimeHost::quit() {
    if (!quit_) quit_since_ = wall_ns();
    quit_ = true;
}

// --- a game controller ----------------------------------------------------------

void RealTimeHost::pad_button(pc::Machine& m, PadButton b, bool down) {
    pad_held_[int(b)] = down;
    update_pad(m);
}

void RealTimeHost::pad_stick(pc::Machine& m, int x, int y) {
    // The tilt before holds up to the PC time the host takes the new one at.
    if (stick_is_mouse_ && m.now() > stick_since_) stick_.run(m.now() - stick_since_);
    stick_since_ = std::max(stick_since_, m.now());
    stick_.tilt(x, y);
    update_pad(m);
}

void RealTimeHost::pad_gone() {
    for (pc::ScanCode key : pad_keys_) release(key);
    pad_keys_.clear();
    std::fill(std::begin(pad_held_), std::end(pad_held_), false);
    stick_.reset();
}

// The stick is the mouse while the program uses one, else keys; the keys
// the controllers hold are their buttons' and the stick's, each once.
void RealTimeHost::update_pad(pc::Machine& m) {
    const bool mouse = uses_mouse(m);
    if (mouse != stick_is_mouse_) {
        stick_is_mouse_ = mouse;
        stick_since_ = std::max(stick_since_, m.now());
    }
    std::vector<pc::ScanCode> keys;
    auto hold = [&](pc::ScanCode key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    };
    for (int b = 0; b < kPadButtonCount; ++b)
        if (pad_held_[b]) hold(pad_key(PadButton(b)));
    if (!mouse)
        if (std::optional<pc::ScanCode> key = stick_key(stick_.x(), stick_.y())) hold(*key);
    for (pc::ScanCode key : pad_keys_)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) release(key);
    for (pc::ScanCode key : keys)
        if (std::find(pad_keys_.begin(), pad_keys_.end(), key) == pad_keys_.end()) press(key);
    pad_keys_ = std::move(keys);
}

// The stick's motion up to `t`, added to the mouse's.
void RealTimeHost::take_stick_motion(pc::Nanos t) {
    if (stick_is_mouse_) {
        if (t > stick_since_) stick_.run(t - stick_since_);
        const Mickeys d = stick_.take();
        motion_dx_ += d.dx;
        motion_dy_ += d.dy;
    }
    stick_since_ = std::max(stick_since_, t);
}

}  // namespace host
