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
//   shot FILE.png         a PNG of the picture shown now, in the current folder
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

#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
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

constexpr pc::Nanos kKeyHold = 50'000'000;
// The longest a script may run, and its largest size: more than anyone
// means (a recording takes some 4 KB a second while the mouse moves all the
// time, 3.5 MB in a quarter of an hour; 64 MiB hold hours of it).
constexpr pc::Nanos kMaxScriptTime = 7 * 24 * 3600 * pc::kSecond;
constexpr size_t kMaxScriptBytes = 64u << 20;

// A script's events in time order, kept as its commands are: one entry of
// 16 bytes a command, the text of a `type`, the names of `shot` and `fail`
// and the motion of `mouse move` beside them. A script so takes a few
// times its size in memory, however many events its commands make (a
// `type` of a million characters makes two million). Events are made one
// by one as they are read, through a Cursor or by index.
class ScriptEvents {
    struct Command {
        pc::Nanos time;  // of its first event
        uint32_t line;
        uint32_t what;   // its kind in the top 4 bits, below them its key, button or index
    };

public:
    ScriptEvents();
    ~ScriptEvents();
    ScriptEvents(const ScriptEvents&);
    ScriptEvents(ScriptEvents&&) noexcept;
    ScriptEvents& operator=(const ScriptEvents&);
    ScriptEvents& operator=(ScriptEvents&&) noexcept;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Walks the events in order.
    class Cursor {
    public:
        explicit Cursor(const ScriptEvents* events = nullptr) : events_(events) {}
        bool done() const;
        pc::Nanos time() const;  // of the event under the cursor
        ScriptEvent event() const;
        void next();

    private:
        friend class ScriptEvents;
        const ScriptEvents* events_;
        size_t command_ = 0;
        uint32_t step_ = 0;  // the event within its command
    };
    Cursor cursor() const { return Cursor(this); }

    class iterator {
    public:
        using value_type = ScriptEvent;
        using difference_type = std::ptrdiff_t;
        using reference = ScriptEvent;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;
        explicit iterator(Cursor c) : c_(c) {}
        ScriptEvent operator*() const { return c_.event(); }
        iterator& operator++() { return c_.next(), *this; }
        // Meant for the comparison with end(), which it equals once done.
        bool operator==(const iterator& o) const { return c_.done() == o.c_.done(); }

    private:
        Cursor c_;
    };
    using const_iterator = iterator;
    iterator begin() const { return iterator(cursor()); }
    iterator end() const;

    // Event `i`, walked to from the last one asked for (cheap in order).
    ScriptEvent operator[](size_t i) const;
    ScriptEvent back() const { return (*this)[count_ - 1]; }  // of events not empty

    // Appending, each at `time` from line `line`: one event...
    void push_back(const ScriptEvent& e);
    // ... a key pressed and let go kKeyHold later; a button clicked the same
    // way; and `text` typed: each character's key pressed kKeyHold, then up
    // for kKeyHold (every character must have a key).
    void add_key_press(pc::Nanos time, int line, pc::ScanCode key);
    void add_click(pc::Nanos time, int line, int button);
    void add_typing(pc::Nanos time, int line, std::string_view text);

    friend bool operator==(const ScriptEvents& a, const std::vector<ScriptEvent>& b);

private:
    void add(pc::Nanos time, int line, uint8_t kind, uint32_t value, uint32_t events);
    void clear();
    uint32_t steps(const Command& c) const;
    ScriptEvent make(const Command& c, uint32_t step) const;

    std::deque<Command> commands_;
    std::deque<std::pair<int32_t, int32_t>> moves_;  // mouse move DX DY
    std::deque<std::string> names_;                 // shot and fail
    std::string typed_;                              // every `type`'s text, one after another
    std::deque<uint32_t> typed_at_;                  // where each starts in typed_
    size_t count_ = 0;
    mutable Cursor last_;  // operator[]'s place
    mutable size_t last_index_ = 0;
};

struct Script {
    ScriptHeader header;
    ScriptEvents events;  // in time order
    pc::Nanos end = 0;    // when the last command and wait are done
};

struct ScriptParse {
    Script script;
    int error_line = 0;  // of the error; 0 when the file could not be read
    std::string error;
    bool ok() const { return error.empty(); }
};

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

// Every `shot` writes inside `folder` (the current folder): by a relative
// name with no ".." in it, through no link that leads out of the folder,
// and never over anything but a PNG picture (not over a data file, a
// folder or a device); else the error at its line. Scripts and recordings
// are files people share: so none of them writes anywhere else.
ScriptParse check_shots(const Script& script, const std::filesystem::path& folder);

// `text` as it may be shown on a terminal: control characters and bytes
// that are not UTF-8 as \xHH, cut to about `limit` characters.
std::string printable(const std::string& text, size_t limit = 40);

}  // namespace host
