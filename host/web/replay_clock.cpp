#include "host/web/replay_clock.h"

#include <limits>

namespace host {

void ReplayClock::start(double wall_ms, pc::Nanos pc) { set(wall_ms, pc, 1, false); }

void ReplayClock::set(double wall_ms, pc::Nanos pc, int rate, bool paused) {
    int taken = kRates[0];
    for (int r : kRates)
        if (r <= rate) taken = r;
    origin_ms_ = wall_ms;
    origin_pc_ = pc;
    rate_ = taken;
    paused_ = paused;
}

void ReplayClock::catch_up(double wall_ms, pc::Nanos pc) {
    if (paused_) return;
    if (wall_ms - due_ms(pc) > kMaxCatchUpMs) set(wall_ms - kMaxCatchUpMs, pc, rate_, false);
}

double ReplayClock::due_ms(pc::Nanos t) const {
    if (paused_) return std::numeric_limits<double>::infinity();
    // Signed: a moment before the origin (a sound stamped before a change
    // of rate) is due before it.
    return origin_ms_ + (double(t) - double(origin_pc_)) / 1e6 / rate_;
}

}  // namespace host
