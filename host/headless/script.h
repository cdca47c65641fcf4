// Input scripts of the headless host: one command a line, laid out on a
// timeline of PC time before the program starts.
//
//   wait SECONDS          let that much PC time pass (decimal, e.g. 0.25)
//   key NAME              press, hold 50 ms, release (time moves on 50 ms)
//   down NAME / up NAME   hold a key (the keyboard repeats it) / release it
//   type TEXT             per character: press its key 50 ms, then 50 ms up
//   mouse move DX DY      motion in mickeys
//   mouse click left|right   button down 50 ms, then up
//   mouse down|up left|right hold / release a button
//   shot FILE.png         a PNG of the picture shown now
//   fail FILE open|read|write   the next such DOS call on FILE fails
//   at SECONDS            the script's time is SECONDS from the start (not
//                         before the time it has reached): how a recording
//                         stamps its inputs
//
// A recording opens with what its replay needs, before any command:
//   program NAME          the program that made it; no other replays it
//   speed period|fast     the speed it ran at (--speed)
//   mouse present|absent  whether a mouse driver was installed (--no-mouse)
//   best N                the best world the progress record held at its start
//
// NAME is an SDL scancode name ("Space", "Return", "Keypad 4", "F1", "A").
// `#` starts a comment at the start of a line or after a blank; `type`
// takes the rest of its line as it stands. Control characters other than
// tabs have no place in a script. A script takes at most a week of PC
// time and at most kMaxScriptBytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace host {

struct ScriptEvent {
    enum class Kind { key_down, key_up, mouse_move, mouse_down, mouse_up, shot, fail };
    pc::Nanos time = 0;
    Kind kind = Kind::key_down;
    int line = 0;            // in the script, for messages
    pc::ScanCode key{};      // key_down, key_up
    int dx = 0, dy = 0;      // mouse_move
    int button = 0;          // mouse_down, mouse_up: 0 left, 1 right
    std::string file;        // shot, fail
    pc::DosDrive::Failure failure = pc::DosDrive::Failure::open;

    friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

// What a recording's first lines say about the run it replays; each with
// the line that gave it (0 when none did).
struct ScriptHeader {
    std::string program;
    int program_line = 0;
    pc::Speed speed = pc::Speed::period;
    int speed_line = 0;
    bool mouse = true;
    int mouse_line = 0;
    uint16_t best = 0;
    int best_line = 0;

    friend bool operator==(const ScriptHeader&, const ScriptHeader&) = default;
};

struct Script {
    ScriptHeader header;
    std::vector<ScriptEvent> events;  // in time order
    pc::Nanos end = 0;                // when the last command and wait are done
};

struct ScriptParse {
    Script script;
    int error_line = 0;  // of the error; 0 when the file could not be read
    std::string error;
    bool ok() const { return error.empty(); }
};

constexpr pc::Nanos kKeyHold = 50'000'000;
// The longest a script may run, and its largest size: more than anyone
// means (a recording takes some 4 KB a second while the mouse moves all the
// time, 3.5 MB in a quarter of an hour; 64 MiB hold hours of it).
constexpr pc::Nanos kMaxScriptTime = 7 * 24 * 3600 * pc::kSecond;
constexpr size_t kMaxScriptBytes = 64u << 20;

ScriptParse parse_script(const std::string& text);
// Reads and parses a file; a file that cannot be read (a folder, a read
// error, more than kMaxScriptBytes) is an error at line 0 (with `error`
// set).
ScriptParse load_script(const std::string& path);
// The same from `read_some`, which gives up to `size` bytes into `buffer`
// and returns how many, 0 at the end, or -1 with errno set.
ScriptParse read_script(const std::function<long(char* buffer, size_t size)>& read_some);

// Every `fail` names a file of `drive`; else the error at its line.
ScriptParse check_failures(const Script& script, const pc::DosDrive& drive, const std::string& data_folder);

// `text` as it may be shown on a terminal: control characters and bytes
// that are not UTF-8 as \xHH, cut to about `limit` characters.
std::string printable(const std::string& text, size_t limit = 40);

}  // namespace host
