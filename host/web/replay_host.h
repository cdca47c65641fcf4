// A recording watched in the page: the headless host's replay, wait for
// wait and to the same PC times (so to the same game), paced by the wall
// clock at the rate the player picks (host/web/replay_clock.h), with the
// page's picture and sound. The player's keys and mouse do not reach the
// game; the page's own controls (pause, the rate) and resizes do.
#pragma once

#include "host/headless/headless_host.h"
#include "host/web/replay_clock.h"
#include "host/web/web_host.h"
#include "pc/machine.h"

namespace host {

class PageReplayHost : public HeadlessHost {
public:
    explicit PageReplayHost(Script script) : HeadlessHost(std::move(script)) {}
    void start(pc::Machine& m);
    // Sleeps until the moment the headless host's wait goes to is due,
    // then waits as it does.
    void wait(pc::Machine& m, pc::Nanos deadline) override;
    void frame(pc::Machine& m) override;
    void finish(pc::Machine& m);

    // A moment this close is not slept for (the browser's timers are no
    // finer): the replay runs ahead by at most this much.
    static constexpr double kMaxAheadMs = 2;
    static constexpr double kMaxSleepMs = 100;
    // The browser gets a turn at least this often, even when the replay
    // cannot keep up with its rate.
    static constexpr double kTurnIntervalMs = 30;
    // The page hears where the replay stands this often.
    static constexpr double kProgressIntervalMs = 100;

private:
    void pace_to(pc::Machine& m, pc::Nanos target);
    void take_page(pc::Machine& m);
    void take_sound(pc::Machine& m);
    void sleep(double ms);
    void report(pc::Machine& m, bool ended);

    ReplayClock clock_;
    PagePicture picture_;
    uint64_t shown_changes_ = 0;
    double last_turn_ms_ = 0;
    double last_report_ms_ = 0;
    // The speaker as last given to the page, sounded again after a pause.
    bool tone_on_ = false;
    double tone_hz_ = 0;
};

}  // namespace host
