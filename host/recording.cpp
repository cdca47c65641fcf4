#include "host/recording.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/host_error.h"
#include "host/scancodes.h"

namespace host {

namespace fs = std::filesystem;

std::string seconds_text(pc::Nanos t) {
    std::string s = std::to_string(t / pc::kSecond);
    if (pc::Nanos frac = t % pc::kSecond) {
        std::string digits = std::to_string(frac);
        // The zeros in front keep the place value: 1'050'000'000 leaves 50000000, padded to
        // 050000000 and trimmed to 05, giving "1.05". As the fraction is not zero, a digit other
        // than 0 is there to be found.
        digits.insert(0, 9 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        s += "." + digits;
    }
    return s;
}

std::string command_text(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    const char* button = e.button == 0 ? "left" : "right";
    switch (e.kind) {
    case Kind::key_down: return "down " + name_of_pc_key(e.key);
    case Kind::key_up: return "up " + name_of_pc_key(e.key);
    case Kind::mouse_move: return "mouse move " + std::to_string(e.dx) + " " + std::to_string(e.dy);
    case Kind::mouse_down: return std::string("mouse down ") + button;
    case Kind::mouse_up: return std::string("mouse up ") + button;
    case Kind::shot: return "shot " + e.file;
    case Kind::fail: {
        using F = pc::DosDrive::Failure;
        return "fail " + e.file + (e.failure == F::open ? " open" : e.failure == F::read ? " read" : " write");
    }
    }
    return "";
}

RecordingWriter::~RecordingWriter() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecordingWriter::open(const fs::path& file, const RecordingHeader& header, std::string& error) {
    // The file is emptied here, which matches `length_` starting at 0: ftruncate later relies on
    // that count being the file's true length.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string text = "# A recording of " + header.program + ": " + header.program +
                       " --headless FILE plays it again.\n"
                       "program " + header.program + "\n" +
                       "speed " + (header.speed == pc::Speed::period ? "period" : "fast") + "\n" +
                       "mouse " + (header.mouse ? "present" : "absent") + "\n";
    if (header.best) text += "best " + std::to_string(*header.best) + "\n";
    write_text(text);
    if (failed_) {
        error = std::strerror(failed_);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

// Whole lines or nothing: a write that fails part way is taken back, and
// nothing is written after it (a replay of the file is then the game up to
// there, never one with a hole in it).
void RecordingWriter::write_text(const std::string& text) {
    // An earlier failure makes this a no-op, so callers need not test for errors after each input.
    if (fd_ < 0 || failed_) return;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        // write() may take part of the text or be interrupted by a signal before taking any; both
        // cases go round again from `done`.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in; `failed_` must be nonzero for the
            // writer to stop.
            failed_ = n < 0 ? errno : EIO;
            // Should even this fail, the part of a line left is the last.
            [[maybe_unused]] int taken_back = ftruncate(fd_, length_);
            return;
        }
        done += size_t(n);
    }
    // Counted after the whole text is out, so `length_` stays at the end of the last complete
    // piece, where a failed write is cut back to.
    length_ += off_t(text.size());
}

void RecordingWriter::record(pc::Nanos t, const ScriptEvent& e) {
    std::string text;
    // The time and its input go out as one text, so a failure takes back both. Inputs at an
    // unchanged time share one `at` line, and those at time 0 need none.
    if (t != time_) text = "at " + seconds_text(t) + "\n";
    time_ = t;
    write_text(text + command_text(e) + "\n");
}

// Written even at the last input's time: a run that the program ended at
// an input of its own (Esc at the quit prompt) ends on this line too, as
// every recording does.
void RecordingWriter::end(pc::Nanos t) {
    time_ = t;
    write_text("at " + seconds_text(t) + "\n");
}

bool RecordingWriter::close(std::string& error) {
    // Closing a writer that is not open succeeds, so a second close() reports nothing.
    if (fd_ < 0) return true;
    ::close(fd_);
    fd_ = -1;
    if (!failed_) return true;
    error = std::strerror(failed_);
    return false;
}

void end_recording(RecordingWriter* recording, const std::string& file, pc::Nanos t) {
    if (!recording) return;
    recording->end(t);
    std::string error;
    if (!recording->close(error))
        throw HostError{1, "cannot write the recording " + printable(file, 200) + ": " + error +
                               " (it holds the game up to its last whole line)"};
}

std::optional<uint16_t> read_progress_word(pc::DosDrive& drive, const ProgressWord& where) {
    if (!where.file) return std::nullopt;
    pc::Regs r;
    r.ax = 0x3D00;  // open for reading
    r.data = const_cast<char*>(where.file);
    drive.int21(r);
    if (r.carry) return std::nullopt;
    const uint16_t handle = r.ax;
    uint8_t word[2] = {};
    bool read = false;
    r = pc::Regs{};
    // Seeks from the start of the file, with the 32-bit offset split over two registers:
    // 0x00012345 gives cx = 1 and dx = 0x2345.
    r.ax = 0x4200;
    r.bx = handle;
    r.cx = uint16_t(where.offset >> 16);
    r.dx = uint16_t(where.offset);
    drive.int21(r);
    if (!r.carry) {
        r = pc::Regs{};
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = 2;
        r.data = word;
        drive.int21(r);
        // A file that ends inside the word reads fewer than 2 bytes without setting carry, so the
        // count is checked too.
        read = !r.carry && r.ax == 2;
    }
    // The handle is closed even when the seek or the read failed, since the drive outlives this
    // call.
    r = pc::Regs{};
    r.ax = 0x3E00;
    r.bx = handle;
    drive.int21(r);
    if (!read) return std::nullopt;
    return uint16_t(word[0] | word[1] << 8);
}

ReplayProgress::~ReplayProgress() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool ReplayProgress::prepare(const fs::path& data, const ProgressWord& where, uint16_t best, std::string& error) {
    std::optional<fs::path> original = pc::find_entry(data, where.file);
    std::error_code ec;
    if (!original || !fs::is_regular_file(*original, ec)) return true;
    std::ifstream in(*original, std::ios::binary);
    if (!in) {
        error = "cannot read " + original->string() + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A file too short to hold the word is left for the program to meet as
    // it is (a game refuses it as too short, as it does in a plain run):
    // a copy padded out to the word would be played as if it were sound.
    if (bytes.size() < size_t(where.offset) + 2) return true;
    bytes[where.offset] = char(best & 0xFF);
    bytes[where.offset + 1] = char(best >> 8);

    std::string pattern = (fs::temp_directory_path(ec) / "kestralunde-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a scratch folder in " + fs::path(pattern).parent_path().string() + ": " +
                std::strerror(errno);
        return false;
    }
    folder_ = pattern;
    // Only the word is the copy's own: every other byte is the data folder's.
    const fs::path copy = folder_ / where.file;
    std::ofstream out(copy, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream list(pc::written_list_of(copy), std::ios::binary);
    list << where.offset << " 2\n";
    out.close();
    list.close();
    if (!out || !list) {
        error = "cannot write in the scratch folder " + folder_.string();
        return false;
    }
    return true;
}

}  // namespace host
