// The headless host: simulated time driven by an input script. Time moves
// only while the program waits, straight to the next thing that happens,
// so computation takes no PC time and a run is the same every time.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/headless/script.h"
#include "host/host_error.h"
#include "host/recording.h"
#include "host/sound_capture.h"
#include "pc/machine.h"

namespace host {

class HeadlessHost : public pc::Host {
public:
    explicit HeadlessHost(Script script) : script_(std::move(script)), next_(script_.events.cursor()) {}
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Captures the speaker into `file` from now on; false with the reason
    // when it cannot be created.
    bool capture_sound(const std::filesystem::path& file, std::string& error) {
        return sound_.open(file, error);
    }
    // Writes every command applied to `recording` (named `file` in
    // messages), which finish() ends and closes: the recording of a
    // replay is the recording it replays.
    void record_to(RecordingWriter* recording, std::string file) {
        recording_ = recording;
        recording_file_ = std::move(file);
    }
    // Applies the script's commands at time 0 (before the program runs,
    // so that a failure set up first meets the program's first open).
    void start(pc::Machine& m);
    void wait(pc::Machine& m, pc::Nanos deadline) override;
    void frame(pc::Machine& m) override;
    // Completes the WAV file up to the end of the run, and the recording.
    void finish(pc::Machine& m);

    bool script_done(const pc::Machine& m) const {
        return next_.done() && m.now() >= script_.end;
    }
    // Where a wait until `deadline` moves the clock: there, or to the next
    // command's time when that comes first (the script's end after its last).
    pc::Nanos wait_target(pc::Nanos deadline) const;
    // When the last command and wait are done.
    pc::Nanos script_end() const { return script_.end; }

private:
    void apply_due(pc::Machine& m);
    void apply(pc::Machine& m, const ScriptEvent& e);
    void take_sound(pc::Machine& m);

    Script script_;
    ScriptEvents::Cursor next_;  // the next event to come
    SoundCapture sound_;
    RecordingWriter* recording_ = nullptr;
    std::string recording_file_;
};

}  // namespace host
