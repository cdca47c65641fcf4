// The pace of a recording watched in the page: its PC time runs `rate`
// times as fast as the wall clock (1, 2, 4 or 8), or stands while paused.
// The replay is the headless host's, wait for wait; this says only when
// each of its moments is due on the wall clock. Wall times are the
// browser's milliseconds (performance.now).
#pragma once

#include "pc/clock.h"

namespace host {

class ReplayClock {
public:
    // The rates the page offers.
    static constexpr int kRates[] = {1, 2, 4, 8};
    // A wall clock that ran this far past a moment's due time (a page in
    // the background, whose timers the browser slows; a long computation)
    // is not chased: the replay goes on from where it stands.
    static constexpr double kMaxCatchUpMs = 100;

    // PC time `pc` is due at `wall_ms`, at rate 1, playing.
    void start(double wall_ms, pc::Nanos pc);
    // From PC time `pc` at `wall_ms` on: `rate` (one of kRates; another is
    // taken as the nearest below it, at least 1) and paused or not.
    void set(double wall_ms, pc::Nanos pc, int rate, bool paused);
    // Moves the clock on when `pc` was due more than kMaxCatchUpMs before
    // `wall_ms`, so that it is due that long before.
    void catch_up(double wall_ms, pc::Nanos pc);
    // The wall time at which PC time `t` is due; infinity while paused.
    double due_ms(pc::Nanos t) const;

    int rate() const { return rate_; }
    bool paused() const { return paused_; }

private:
    double origin_ms_ = 0;     // when origin_pc_ is due
    pc::Nanos origin_pc_ = 0;
    int rate_ = 1;
    bool paused_ = false;
};

}  // namespace host
