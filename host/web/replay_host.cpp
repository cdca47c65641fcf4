#include "host/web/replay_host.h"

#include <algorithm>

#include "host/recording.h"
#include "host/web/page.h"

namespace host {

void PageReplayHost::start(pc::Machine& m) {
    HeadlessHost::start(m);
    last_turn_ms_ = last_report_ms_ = page::now_ms();
    clock_.start(last_turn_ms_, m.now());
    take_page(m);
    picture_.show(m.picture());
    shown_changes_ = m.picture_changes();
    report(m, false);
}

void PageReplayHost::wait(pc::Machine& m, pc::Nanos deadline) {
    if (!script_done(m)) pace_to(m, wait_target(deadline));
    HeadlessHost::wait(m, deadline);
}

// Until `target` is due: a paused replay stands here, with the picture it
// shows, until the player goes on.
void PageReplayHost::pace_to(pc::Machine& m, pc::Nanos target) {
    if (target <= m.now()) return;
    take_sound(m);
    clock_.catch_up(page::now_ms(), m.now());
    for (;;) {
        take_page(m);
        const double now = page::now_ms();
        const double left = clock_.due_ms(target) - now;
        if (left <= kMaxAheadMs) break;
        report(m, false);
        sleep(std::min(left, kMaxSleepMs));
    }
    if (page::now_ms() - last_turn_ms_ >= kTurnIntervalMs) sleep(0);
}

void PageReplayHost::sleep(double ms) {
    page::sleep_ms(ms);
    last_turn_ms_ = page::now_ms();
}

// The page's events: a resize redraws; the player's input is not the
// game's, and goes. The controls change the pace from the moment the
// replay stands at.
void PageReplayHost::take_page(pc::Machine& m) {
    for (page::Event e = page::take_event(); e.kind != page::Event::none; e = page::take_event())
        if (e.kind == page::Event::redraw) picture_.redraw();
    const page::ReplayControls c = page::replay_controls();
    if (c.paused == clock_.paused() && c.rate == clock_.rate()) return;
    take_sound(m);
    const double now = page::now_ms();
    clock_.set(now, m.now(), c.rate, c.paused);
    if (c.paused) page::sound(now, false, 0);
    else page::sound(now, tone_on_, tone_hz_);
    report(m, false);
}

// Each change sounds when its moment is due, at the replay's rate.
void PageReplayHost::take_sound(pc::Machine& m) {
    if (m.speaker().pending().empty()) return;
    for (const pc::SpeakerChange& c : m.speaker().take_changes()) {
        tone_on_ = c.on;
        tone_hz_ = double(pc::kPitHz) / (c.divisor ? c.divisor : 65536);
        if (!clock_.paused()) page::sound(clock_.due_ms(c.time), tone_on_, tone_hz_);
    }
}

void PageReplayHost::frame(pc::Machine& m) {
    take_sound(m);
    if (m.picture_changes() != shown_changes_) {
        shown_changes_ = m.picture_changes();
        picture_.show(m.picture());
    }
    if (page::now_ms() - last_report_ms_ >= kProgressIntervalMs) report(m, false);
}

void PageReplayHost::report(pc::Machine& m, bool ended) {
    last_report_ms_ = page::now_ms();
    page::replay_progress(double(m.now()) / 1e9, double(script_end()) / 1e9, seconds_text(m.now()), ended);
}

void PageReplayHost::finish(pc::Machine& m) {
    take_sound(m);
    page::sound(page::now_ms(), false, 0);
    picture_.show(m.picture());
    report(m, true);
    HeadlessHost::finish(m);
}

}  // namespace host
