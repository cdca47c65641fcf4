#include "host/headless/headless_host.h"

#include <algorithm>

#include "host/host_core.h"
#include "host/png.h"

namespace host {

void HeadlessHost::start(pc::Machine& m) { apply_due(m); }

void HeadlessHost::wait(pc::Machine& m, pc::Nanos deadline) {
    // The program gets one more turn after the script's last command; when
    // it waits again with nothing left to come, the run is over.
    if (script_done(m)) throw pc::ProgramExit{0};
    const pc::Nanos target = wait_target(deadline);
    if (target > m.now()) m.advance_to(target);
    apply_due(m);
}

pc::Nanos HeadlessHost::wait_target(pc::Nanos deadline) const {
    const pc::Nanos next = next_.done() ? script_.end : next_.time();
    return std::min(deadline, next);
}

void HeadlessHost::apply_due(pc::Machine& m) {
    for (; !next_.done() && next_.time() <= m.now(); next_.next()) apply(m, next_.event());
}

void HeadlessHost::apply(pc::Machine& m, const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::fail: m.dos().inject_failure(e.file, e.failure); break;
    case Kind::shot: {
        std::string error;
        if (!write_png(e.file, m.picture(), error))
            throw HostError{1, "script line " + std::to_string(e.line) + ": cannot write " +
                                   printable(e.file, 200) + ": " + error};
        break;
    }
    default: give_input(m, e); break;
    }
    if (recording_) recording_->record(m.now(), e);
}

void HeadlessHost::frame(pc::Machine& m) { take_sound(m); }

void HeadlessHost::take_sound(pc::Machine& m) {
    // Taken every frame even when not captured, so the record stays short.
    sound_.feed(m.speaker().take_changes(), m.now());
}

void HeadlessHost::finish(pc::Machine& m) {
    take_sound(m);
    std::string error;
    const bool sound_written = sound_.close(error);
    end_recording(recording_, recording_file_, m.now());
    if (!sound_written) throw HostError{1, "cannot write the sound capture: " + error};
}

}  // namespace host
