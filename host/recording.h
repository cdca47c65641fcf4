// Recordings (--record FILE): every input the machine was given, stamped
// with the PC time at which it was given, written as an input script
// (host/headless/script.h) that --headless plays again to the same game.
//
// A recording opens with what its replay needs (the program, the speed,
// whether a mouse driver was there, the best world the progress record held
// at the start), then lays out the inputs on absolute times:
//
//   # A recording of play_ega: play_ega --headless FILE plays it again.
//   program play_ega
//   speed period
//   mouse present
//   best 12
//   at 1.437021514
//   down Space
//   at 1.487331002
//   up Space
//   mouse move 3 -1
//   ...
//   at 95.2
//
// The last line, the time the run ended, comes when it ends well; a
// recording cut short (a kill, a full disk) ends at its last whole line and
// is as good a script up to there. Each input's lines go to the file in one
// write as it comes, so nothing waits in a buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/headless/script.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace host {

// Where a game keeps the record that a replay starts from: a 16-bit word,
// low byte first, at `offset` in its data file `file`.
struct ProgressWord {
    const char* file = nullptr;  // none: the program keeps no progress
    uint32_t offset = 0;
};

struct RecordingHeader {
    std::string program;
    pc::Speed speed = pc::Speed::period;
    bool mouse = true;
    std::optional<uint16_t> best;  // none when the record could not be read
};

// Seconds as a script writes them: whole nanoseconds, no trailing zeros
// ("12.5", "3", "0.000000001").
std::string seconds_text(pc::Nanos t);
// The script's line for one input (never a wait or a `key`, which are two
// inputs): "down Keypad 4", "mouse move 3 -1", "mouse up left",
// "shot a.png", "fail G.BIN write".
std::string command_text(const ScriptEvent& e);

class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) `file` and writes the header; false with the
    // reason when it cannot.
    bool open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    // An input given at `t` (never before the last one's time).
    void record(pc::Nanos t, const ScriptEvent& e);
    // The run ended at `t`: the replay runs as long. The last line,
    // whatever way the run ended.
    void end(pc::Nanos t);
    // False when a line could not be written (the file then holds every
    // whole line before it, and nothing after).
    bool close(std::string& error);

private:
    void write_text(const std::string& text);
    int fd_ = -1;
    pc::Nanos time_ = 0;  // of the last `at` written
    off_t length_ = 0;    // of the whole lines written
    int failed_ = 0;      // the first errno value met
};

// The end of a host's run at `t`: the recording (when there is one) gets
// its last line and is closed; one that could not be written whole is the
// host's fault (HostError, exit code 1), said with the file's name.
void end_recording(RecordingWriter* recording, const std::string& file, pc::Nanos t);

// The progress word as the drive's program would read it now (through the
// saved copy, when there is one); none when it cannot be read.
std::optional<uint16_t> read_progress_word(pc::DosDrive& drive, const ProgressWord& where);

// A replay's start from the best world its recording names, whatever the
// data folder or the player's saved copy holds: a scratch folder, removed
// when this goes, becomes the drive's folder for saved copies, holding a
// copy of the progress file with that word; the data folder is not
// written (the replay's saves go to the scratch copy).
class ReplayProgress {
public:
    ReplayProgress() = default;
    ~ReplayProgress();
    ReplayProgress(const ReplayProgress&) = delete;
    ReplayProgress& operator=(const ReplayProgress&) = delete;

    // Makes the scratch folder for `data`'s progress file with `best` in
    // it; false with the reason when it cannot. A data folder without the
    // file, or with one too short to hold the word, needs none (the
    // program meets the file as it would).
    bool prepare(const std::filesystem::path& data, const ProgressWord& where, uint16_t best, std::string& error);
    // The folder for the machine's saved copies (empty: none needed).
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace host
