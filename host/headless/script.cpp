/*
 * Turns a script's text into timed input events, and checks the files it names before a run. The
 * text, whole or in blocks, goes through LineFeeder, which hands complete lines to Parser; that
 * keeps the script's running time and adds commands to ScriptEvents. There a key press, a click or
 * a typed text stays one small record, unfolded into single events only when a Cursor or
 * operator[] asks. The first bad line ends the parsing, and its message comes back in place of the
 * script. check_failures and check_shots work on a finished script.
 */
#include "host/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

#include "host/scancodes.h"

namespace host {

// The limit counts characters as shown, not bytes: a UTF-8 sequence or an escape such as \x07
// counts as one.
std::string printable(const std::string& text, size_t limit) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++shown) {
        // Tested only while text is left, so a text of exactly `limit` characters gets no dots.
        if (shown == limit) return out + "...";
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a UTF-8 sequence starting with c, 0 when it is none.
        size_t n = c >= 0x20 && c < 0x7F ? 1 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2 : (c & 0xF0) == 0xE0 ? 3
                   : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4 : 0;
        // A missing or wrong continuation byte sets n to 0, which also ends this loop. Only the
        // first byte is then escaped, and the reading goes on at the one after it.
        for (size_t k = 1; k < n; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 0;
        if (n) {
            out.append(text, i, n);
            i += n;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
        }
    }
    return out;
}

namespace {

using Kind = ScriptEvent::Kind;

}  // namespace

// --- the events, kept as their commands ------------------------------------

namespace {

// The kind takes the top 4 bits of a command's `what` and its value the 28 below, so there is room
// for 16 kinds. A key press, a click and a typing each stand for several events.
enum CommandKind : uint8_t {
    kKeyDown, kKeyUp, kKeyPress, kMouseMove, kMouseDown, kMouseUp, kClick, kShot, kFail, kTyping
};
constexpr int kKindShift = 28;
constexpr uint32_t kValueMask = (1u << kKindShift) - 1;
// A fail's value is its name's index and the failure (2 bits).
constexpr int kFailureBits = 2;
// Every command takes a line of at least 4 bytes ("up A"), so no index
// outgrows its bits.
static_assert(kMaxScriptBytes / 4 < (size_t(1) << (kKindShift - kFailureBits)));

// Bit 8 marks an extended key: code 4Bh becomes 0x14B when extended. key_of() undoes this.
uint32_t key_value(pc::ScanCode k) { return uint32_t(k.code) | (k.extended ? 0x100u : 0u); }
pc::ScanCode key_of(uint32_t value) { return {uint8_t(value), (value & 0x100) != 0}; }

}  // namespace

ScriptEvents::ScriptEvents() : last_(this) {}
ScriptEvents::~ScriptEvents() = default;
// last_ points to the object it walks, so a copy needs a cursor on itself; o's would go on reading
// o.
ScriptEvents::ScriptEvents(const ScriptEvents& o)
    : commands_(o.commands_), moves_(o.moves_), names_(o.names_), typed_(o.typed_), typed_at_(o.typed_at_),
      count_(o.count_), last_(this) {}
ScriptEvents::ScriptEvents(ScriptEvents&& o) noexcept
    : commands_(std::move(o.commands_)), moves_(std::move(o.moves_)), names_(std::move(o.names_)),
      typed_(std::move(o.typed_)), typed_at_(std::move(o.typed_at_)), count_(o.count_), last_(this) {
    // Moved-from vectors hold unspecified contents and count_ is merely copied, so o is emptied to
    // make its parts agree again.
    o.clear();
    o.last_ = Cursor(&o);
    o.last_index_ = 0;
}
ScriptEvents& ScriptEvents::operator=(const ScriptEvents& o) {
    // The copy is complete before anything here changes, so a failed allocation leaves this object
    // as it was.
    if (this != &o) *this = ScriptEvents(o);
    return *this;
}
ScriptEvents& ScriptEvents::operator=(ScriptEvents&& o) noexcept {
    if (this == &o) return *this;
    commands_ = std::move(o.commands_);
    moves_ = std::move(o.moves_);
    names_ = std::move(o.names_);
    typed_ = std::move(o.typed_);
    typed_at_ = std::move(o.typed_at_);
    count_ = o.count_;
    last_ = Cursor(this);
    last_index_ = 0;
    o.clear();
    return *this;
}

void ScriptEvents::clear() {
    commands_.clear();
    moves_.clear();
    names_.clear();
    typed_.clear();
    typed_at_.clear();
    count_ = 0;
    last_ = Cursor(this);
    last_index_ = 0;
}

// `value` must fit in 28 bits or it would spill into the kind. The release of key 1Eh, of kind 1,
// is kept as 0x1000001E. count_ counts events, not commands.
void ScriptEvents::add(pc::Nanos time, int line, uint8_t kind, uint32_t value, uint32_t events) {
    commands_.push_back({time, uint32_t(line), uint32_t(kind) << kKindShift | value});
    count_ += events;
}

// One event becomes one command. Moves and file names do not fit in the value, so they go to
// tables of their own and the value is their index.
void ScriptEvents::push_back(const ScriptEvent& e) {
    switch (e.kind) {
    case Kind::key_down: return add(e.time, e.line, kKeyDown, key_value(e.key), 1);
    case Kind::key_up: return add(e.time, e.line, kKeyUp, key_value(e.key), 1);
    case Kind::mouse_move:
        moves_.push_back({e.dx, e.dy});
        return add(e.time, e.line, kMouseMove, uint32_t(moves_.size() - 1), 1);
    case Kind::mouse_down: return add(e.time, e.line, kMouseDown, uint32_t(e.button), 1);
    case Kind::mouse_up: return add(e.time, e.line, kMouseUp, uint32_t(e.button), 1);
    case Kind::shot:
        names_.push_back(e.file);
        return add(e.time, e.line, kShot, uint32_t(names_.size() - 1), 1);
    case Kind::fail:
        names_.push_back(e.file);
        // The name with index 3 and failure number 2 give 3 << 2 | 2 = 14; make() takes them apart
        // again.
        return add(e.time, e.line, kFail, uint32_t(names_.size() - 1) << kFailureBits | uint32_t(e.failure),
                   1);
    }
}

// One command for two events: the press at `time` and the release kKeyHold later, both produced by
// make().
void ScriptEvents::add_key_press(pc::Nanos time, int line, pc::ScanCode key) {
    add(time, line, kKeyPress, key_value(key), 2);
}

void ScriptEvents::add_click(pc::Nanos time, int line, int button) {
    add(time, line, kClick, uint32_t(button), 2);
}

void ScriptEvents::add_typing(pc::Nanos time, int line, std::string_view text) {
    // A command is taken to have at least one step, so an empty text must not become one.
    if (text.empty()) return;
    // All texts run together in typed_, and only the start of each is kept.
    typed_at_.push_back(uint32_t(typed_.size()));
    typed_ += text;
    add(time, line, kTyping, uint32_t(typed_at_.size() - 1), uint32_t(2 * text.size()));
}

uint32_t ScriptEvents::steps(const Command& c) const {
    switch (c.what >> kKindShift) {
    case kKeyPress:
    case kClick: return 2;
    case kTyping: {
        const uint32_t i = c.what & kValueMask;
        // A text ends where the next one starts, the last at the end of typed_. After "ab" and "c"
        // the starts are 0 and 2, which gives 4 steps and 2.
        const size_t end = i + 1 < typed_at_.size() ? typed_at_[i + 1] : typed_.size();
        return uint32_t(2 * (end - typed_at_[i]));
    }
    default: return 1;
    }
}

ScriptEvent ScriptEvents::make(const Command& c, uint32_t step) const {
    ScriptEvent e;
    // Steps are kKeyHold apart, so within a typing each release falls together with the next key's
    // time slot, one step on. Single events have step 0 and keep the command's own time.
    e.time = c.time + step * kKeyHold;
    e.line = int(c.line);
    const uint32_t value = c.what & kValueMask;
    switch (c.what >> kKindShift) {
    case kKeyDown: e.kind = Kind::key_down, e.key = key_of(value); break;
    case kKeyUp: e.kind = Kind::key_up, e.key = key_of(value); break;
    case kKeyPress: e.kind = step ? Kind::key_up : Kind::key_down, e.key = key_of(value); break;
    case kMouseMove:
        e.kind = Kind::mouse_move;
        e.dx = moves_[value].first;
        e.dy = moves_[value].second;
        break;
    case kMouseDown: e.kind = Kind::mouse_down, e.button = int(value); break;
    case kMouseUp: e.kind = Kind::mouse_up, e.button = int(value); break;
    case kClick: e.kind = step ? Kind::mouse_up : Kind::mouse_down, e.button = int(value); break;
    case kShot: e.kind = Kind::shot, e.file = names_[value]; break;
    case kFail:
        e.kind = Kind::fail;
        e.file = names_[value >> kFailureBits];
        e.failure = pc::DosDrive::Failure(value & ((1u << kFailureBits) - 1));
        break;
    case kTyping:
        e.kind = step % 2 ? Kind::key_up : Kind::key_down;
        // Each character takes two steps: for "ab" they are a down, a up, b down, b up. The key is
        // used unchecked because Parser::type() has refused characters that have none.
        e.key = *pc_key_of_char(typed_[typed_at_[value] + step / 2]);
        break;
    }
    return e;
}

// A cursor that belongs to no events counts as done. The other methods need one that is not done.
bool ScriptEvents::Cursor::done() const { return !events_ || command_ >= events_->commands_.size(); }

// Gives the same time as event() without building the event, which would copy a shot's file name.
pc::Nanos ScriptEvents::Cursor::time() const { return events_->commands_[command_].time + step_ * kKeyHold; }

ScriptEvent ScriptEvents::Cursor::event() const { return events_->make(events_->commands_[command_], step_); }

// Moves on by one step, and to the first step of the next command when this one has no more.
void ScriptEvents::Cursor::next() {
    if (++step_ < events_->steps(events_->commands_[command_])) return;
    ++command_;
    step_ = 0;
}

ScriptEvents::iterator ScriptEvents::end() const {
    Cursor c(this);
    // One past the last command at step 0 is just the state that next() leaves after the last
    // event.
    c.command_ = commands_.size();
    return iterator(c);
}

ScriptEvent ScriptEvents::operator[](size_t i) const {
    // The last position is remembered, so going through the indices upwards does not start afresh
    // each time. Only a smaller index goes back to the beginning. `i` must be below the number of
    // events.
    if (i < last_index_) {
        last_ = cursor();
        last_index_ = 0;
    }
    // Whole commands at a time, then the steps within the last.
    while (last_index_ < i) {
        // At step 1 of a typing with 4 steps, 3 are left: going 3 or more on moves to the next
        // command, going 2 on lands on step 3.
        const uint32_t left = steps(commands_[last_.command_]) - last_.step_;
        if (i - last_index_ >= left) {
            ++last_.command_;
            last_.step_ = 0;
            last_index_ += left;
        } else {
            last_.step_ += uint32_t(i - last_index_);
            last_index_ = i;
        }
    }
    return last_.event();
}

bool operator==(const ScriptEvents& a, const std::vector<ScriptEvent>& b) {
    // Equal sizes keep the index into b within its range below.
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (ScriptEvents::Cursor c = a.cursor(); !c.done(); c.next())
        if (!(c.event() == b[i++])) return false;
    return true;
}

namespace {

std::string in_quotes(const std::string& s) { return "\"" + printable(s) + "\""; }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A comment starts at '#' at the line's start or after a blank.
std::string strip_comment(const std::string& s) {
    // So "shot a#1.png" keeps its name whole, while "wait 1 # pause" is cut before the '#'.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    return s;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char may have for bytes from
    // 0x80 up.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "12", "0.5", "1.25": exact in nanoseconds (no binary fractions).
bool parse_seconds(const std::string& s, pc::Nanos& out) {
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    // ".5" and "5." are numbers here, a point alone is not.
    if (whole.empty() && frac.empty()) return false;
    // Nine digits on each side keep the result below 10^18, which 64 bits hold, and allow nothing
    // finer than a nanosecond.
    if (whole.size() > 9 || frac.size() > 9) return false;
    // Also refuses signs and a second point, which is still in `frac`.
    for (char c : whole + frac)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    pc::Nanos w = whole.empty() ? 0 : std::stoull(whole);
    // Filling up with zeros on the right makes the fraction nanoseconds: "1.25" has "25", which
    // becomes 250000000, and the result is 1250000000.
    frac.resize(9, '0');
    out = w * pc::kSecond + std::stoull(frac);
    return true;
}

bool parse_int(const std::string& s, int& out) {
    // A number too large for int is an error, and so is anything after it: "12x" stops at the x,
    // short of the end.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_button(const std::string& s, int& out) {
    if (s == "left") out = 0;
    else if (s == "right") out = 1;
    else return false;
    return true;
}

// Parses one line per call and collects the script in `result`. After line() has given false it is
// not to be called again; after the last good line finish() must set the script's end.
class Parser {
public:
    ScriptParse result;

    bool line(int number, std::string text) {
        line_ = number;
        // Lines that end in CR LF arrive with the CR still on them, which would otherwise be
        // refused as a control character.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Bytes from 0x80 up pass, so names in UTF-8 can be used.
        for (char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
                return error(std::string("a control character (") + code + ") has no place in a script");
            }
        // `type` keeps its text whole, '#' and all (a view of it: the text
        // may be as long as the script).
        const size_t first = text.find_first_not_of(" \t");
        std::string_view t;
        if (first != std::string::npos)
            t = std::string_view(text).substr(first, text.find_last_not_of(" \t") + 1 - first);
        // A blank or the end must follow the four letters, so that "types" is still an unknown
        // command.
        if (t.size() >= 4 && lower(std::string(t.substr(0, 4))) == "type" &&
            (t.size() == 4 || t[4] == ' ' || t[4] == '\t')) {
            commands_begun_ = true;
            return type(t.substr(4));
        }
        std::vector<std::string> w = words(strip_comment(text));
        if (w.empty()) return true;
        std::string cmd = lower(w[0]);
        // Unlike the words, this keeps the blanks inside: "key Keypad 4" gives "Keypad 4", and a
        // shot's name may contain spaces.
        std::string rest = trim(trim(strip_comment(text)).substr(w[0].size()));
        // Only present and absent make `mouse` a header line; its other forms are commands.
        if (cmd == "program" || cmd == "speed" || cmd == "best" ||
            (cmd == "mouse" && w.size() > 1 && (lower(w[1]) == "present" || lower(w[1]) == "absent")))
            return header(cmd, w);
        commands_begun_ = true;
        if (cmd == "wait") return wait(w);
        if (cmd == "at") return at(w);
        if (cmd == "key" || cmd == "down" || cmd == "up") return key(cmd, rest);
        if (cmd == "mouse") return mouse(w);
        if (cmd == "shot") return shot(rest);
        if (cmd == "fail") return fail(w);
        return error("unknown command " + in_quotes(w[0]));
    }

    // A wait adds no event, so one at the end of the script shows only here, as a later end.
    void finish() { result.script.end = now_; }

private:
    // Returns false so that a caller can report and give up in one statement.
    bool error(const std::string& message) {
        result.error_line = line_;
        result.error = message;
        return false;
    }

    // Moves the script's time on by `d`, within kMaxScriptTime.
    bool advance(pc::Nanos d) {
        // Compared with the time that is left, so no sum can overflow. now_ never exceeds
        // kMaxScriptTime, so the subtraction does not wrap.
        if (d > kMaxScriptTime - now_) return too_long();
        now_ += d;
        return true;
    }
    bool too_long() { return error("the script would run past a week of PC time, the most a script may take"); }

    void add(ScriptEvent e) {
        e.time = now_;
        e.line = line_;
        result.script.events.push_back(e);
    }

    void add_key(Kind kind, pc::ScanCode key) {
        ScriptEvent e;
        e.kind = kind;
        e.key = key;
        add(e);
    }

    bool wait(const std::vector<std::string>& w) {
        pc::Nanos d;
        if (w.size() != 2 || !parse_seconds(w[1], d))
            return error("wait takes a number of seconds, such as \"wait 0.5\"");
        return advance(d);
    }

    // The script's time set to an absolute moment, never back.
    bool at(const std::vector<std::string>& w) {
        pc::Nanos t;
        if (w.size() != 2 || !parse_seconds(w[1], t))
            return error("at takes the seconds from the start, such as \"at 12.5\"");
        // The time already reached is allowed and changes nothing.
        if (t < now_) return error("at " + w[1] + " is before the time the script has reached");
        if (t > kMaxScriptTime) return too_long();
        now_ = t;
        return true;
    }

    bool header(const std::string& cmd, const std::vector<std::string>& w) {
        ScriptHeader& h = result.script.header;
        // The line that gave this header, 0 while there is none; lines count from 1. It is set
        // only after the value has been accepted.
        int& given = cmd == "program" ? h.program_line : cmd == "speed" ? h.speed_line
                     : cmd == "mouse" ? h.mouse_line : h.best_line;
        if (commands_begun_) return error(cmd + " belongs at the top of a script, before its first command");
        if (given) return error("the script gives its " + cmd + " twice (line " + std::to_string(given) + " did)");
        // With a wrong number of words the value stays empty, which matches no choice and so ends
        // in the error for speed.
        std::string value = w.size() == 2 ? lower(w[1]) : "";
        if (cmd == "program") {
            if (w.size() != 2) return error("program takes the name of one program, such as \"program play_ega\"");
            h.program = w[1];
        } else if (cmd == "speed") {
            if (value == "period") h.speed = pc::Speed::period;
            else if (value == "fast") h.speed = pc::Speed::fast;
            else return error("speed takes period or fast");
        } else if (cmd == "mouse") {
            if (w.size() != 2) return error("mouse present or mouse absent takes nothing more");
            h.mouse = value == "present";
        } else {
            int n = 0;
            if (w.size() != 2 || !parse_int(w[1], n) || n < 0 || n > 0xFFFF)
                return error("best takes a whole number from 0 to 65535, such as \"best 12\"");
            h.best = uint16_t(n);
        }
        given = line_;
        return true;
    }

    bool key(const std::string& cmd, const std::string& name) {
        if (name.empty()) return error(cmd + " needs a key name, such as \"" + cmd + " Space\"");
        auto k = pc_key_of_name(name);
        if (!k) return error("unknown key " + in_quotes(name));
        if (cmd == "key") {
            // The press is at the time before the hold. After "wait 0.1" and "key A" the press is
            // at 100 ms, and the next command shares the release's 150 ms but comes after it.
            const pc::Nanos pressed = now_;
            if (!advance(kKeyHold)) return false;
            result.script.events.add_key_press(pressed, line_, *k);
            return true;
        }
        // `down` and `up` take no time, so several keys can go down at the same moment.
        add_key(cmd == "down" ? Kind::key_down : Kind::key_up, *k);
        return true;
    }

    bool type(std::string_view text) {
        // Only the one separating blank goes; further ones belong to the text. Blanks at the end
        // were already cut by line().
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (text.empty()) return error("type needs some text");
        // make() looks up these keys again without a check, so each character must have one before
        // the text is kept.
        for (char c : text)
            if (!pc_key_of_char(c)) return error("cannot type " + in_quotes(std::string(1, c)));
        // Each character takes two holds, one down and one up. Dividing the time left avoids a
        // product that could overflow.
        if (text.size() > (kMaxScriptTime - now_) / (2 * kKeyHold)) return too_long();
        result.script.events.add_typing(now_, line_, text);
        now_ += pc::Nanos(text.size()) * 2 * kKeyHold;
        return true;
    }

    bool mouse(const std::vector<std::string>& w) {
        std::string sub = w.size() > 1 ? lower(w[1]) : "";
        ScriptEvent e;
        if (sub == "move") {
            if (w.size() != 4 || !parse_int(w[2], e.dx) || !parse_int(w[3], e.dy))
                return error("mouse move takes two whole numbers of mickeys, such as \"mouse move 10 -4\"");
            e.kind = Kind::mouse_move;
            add(e);
            return true;
        }
        if (sub == "click" || sub == "down" || sub == "up") {
            if (w.size() != 3 || !parse_button(lower(w[2]), e.button))
                return error("mouse " + sub + " takes left or right");
            if (sub == "click") {
                // As with a key, the button goes down at this time and the script moves on to its
                // release.
                const pc::Nanos pressed = now_;
                if (!advance(kKeyHold)) return false;
                result.script.events.add_click(pressed, line_, e.button);
                return true;
            }
            e.kind = sub == "down" ? Kind::mouse_down : Kind::mouse_up;
            add(e);
            return true;
        }
        return error("mouse takes move, click, down or up");
    }

    bool shot(const std::string& file) {
        if (file.empty()) return error("shot needs a file name, such as \"shot title.png\"");
        ScriptEvent e;
        e.kind = Kind::shot;
        // Whether the picture may be written there is not decided here but by check_shots().
        e.file = file;
        add(e);
        return true;
    }

    bool fail(const std::vector<std::string>& w) {
        ScriptEvent e;
        e.kind = Kind::fail;
        // Left empty unless there are exactly three words, which leads to the error below; w[1] is
        // read only after that. A file name with a blank in it cannot be given.
        std::string what = w.size() == 3 ? lower(w[2]) : "";
        if (what == "open") e.failure = pc::DosDrive::Failure::open;
        else if (what == "read") e.failure = pc::DosDrive::Failure::read;
        else if (what == "write") e.failure = pc::DosDrive::Failure::write;
        else return error("fail takes a file name and open, read or write, such as \"fail A.BIN read\"");
        e.file = w[1];
        add(e);
        return true;
    }

    int line_ = 0;
    // The moment at which the next command happens; it never goes back.
    pc::Nanos now_ = 0;
    bool commands_begun_ = false;  // the header is over
};

}  // namespace

namespace {

// Cuts what comes into lines for the parser, keeping only the line not yet
// ended; after the first bad line it takes no more.
class LineFeeder {
public:
    // The blocks may be cut anywhere: "wai" stays in pending_ until a later "t 1" and its line end
    // complete it.
    void feed(const char* bytes, size_t n) {
        const char* end = bytes + n;
        while (!bad_ && bytes < end) {
            const char* eol = static_cast<const char*>(std::memchr(bytes, '\n', size_t(end - bytes)));
            if (!eol) {
                pending_.append(bytes, end);
                return;
            }
            pending_.append(bytes, eol);
            take_line();
            bytes = eol + 1;
        }
    }
    ScriptParse finish() {
        // The last line counts even without a line end.
        if (!bad_ && !pending_.empty()) take_line();
        if (bad_) {
            // The commands before the bad line are dropped, so a failed parse yields no half
            // script. The error and its line number stay.
            parser_.result.script = {};
            return std::move(parser_.result);
        }
        parser_.finish();
        return std::move(parser_.result);
    }

private:
    void take_line() {
        bad_ = !parser_.line(++number_, std::move(pending_));
        // The string was moved from and its contents are unspecified, so it is emptied before the
        // next line is added to it.
        pending_.clear();
    }

    Parser parser_;
    std::string pending_;
    int number_ = 0;
    bool bad_ = false;
};

}  // namespace

ScriptParse parse_script(const std::string& text) {
    LineFeeder lines;
    lines.feed(text.data(), text.size());
    return lines.finish();
}

// The script is parsed as it is read, so that only its commands are kept;
// a read error or a size beyond the limit is still said before a bad line.
ScriptParse read_script(const std::function<long(char* buffer, size_t size)>& read_some) {
    LineFeeder lines;
    size_t total = 0;
    char buffer[65536];
    for (;;) {
        long n = read_some(buffer, sizeof buffer);
        // The reason is taken from errno, so read_some must leave it set when it returns a
        // negative number.
        if (n < 0) {
            ScriptParse r;
            r.error = "cannot read the script" +
                      (total == 0 ? "" : " after " + std::to_string(total) + " bytes") + ": " +
                      std::strerror(errno);
            return r;
        }
        if (n == 0) break;
        // Exactly kMaxScriptBytes still pass. This limit is also what keeps the indices of
        // ScriptEvents within their bits.
        if (total + size_t(n) > kMaxScriptBytes) {
            ScriptParse r;
            r.error = "the script is longer than " + std::to_string(kMaxScriptBytes >> 20) +
                      " MiB, more than a script may be";
            return r;
        }
        total += size_t(n);
        lines.feed(buffer, size_t(n));
    }
    return lines.finish();
}

ScriptParse load_script(const std::string& path) {
    ScriptParse r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = std::string("cannot read the script: ") + std::strerror(errno);
        return r;
    }
    struct stat st;
    // A folder can be opened for reading and would fail only at the first read, so it is
    // recognised here to give a plainer message.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        r.error = "is a folder, not a script";
        return r;
    }
    r = read_script([fd](char* buffer, size_t size) -> long {
        for (;;) {
            ssize_t n = ::read(fd, buffer, size);
            // A read interrupted by a signal is not an error and is simply tried again.
            if (n >= 0 || errno != EINTR) return long(n);
        }
    });
    // Closing the file may change errno, so the value left by the reading is put back.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return r;
}

// The result carries only an error and its line, for the first bad name; its script stays empty.
// No error means that each `fail` names a file the drive has.
ScriptParse check_failures(const Script& script, const pc::DosDrive& drive, const std::string& data_folder) {
    ScriptParse r;
    for (const ScriptEvent& e : script.events)
        if (e.kind == Kind::fail && !drive.has_file(e.file)) {
            r.error_line = e.line;
            r.error = "fail: " + in_quotes(e.file) + " is not a file of the data folder " + printable(data_folder, 200);
            return r;
        }
    return r;
}

namespace {

namespace fs = std::filesystem;

// Compares whole parts, not characters, so /a/bc is not inside /a/b. A folder counts as inside
// itself.
bool inside(const fs::path& p, const fs::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end();
}

bool png_signature(const fs::path& file) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    // O_NONBLOCK keeps the open from waiting for a writer should the name be a pipe.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char head[8];
    const bool png =
        ::read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, signature, 8) == 0;
    ::close(fd);
    return png;
}

// What is wrong with a shot of `name` in `base` (a folder's real path), or
// "": its parts are followed as the system would, link by link, to where
// the picture would be written.
std::string shot_fault(const std::string& name, const fs::path& base) {
    const fs::path given(name);
    if (given.has_root_path())
        return "is not a name in the current folder: a shot writes only there, by a name relative to it";
    // Refused even where it would lead back inside, as in "a/../b.png". A ".." in a link's target
    // is followed further down instead.
    for (const fs::path& part : given)
        if (part == "..") return "leads out of the current folder (\"..\"): a shot writes only inside it";
    std::vector<fs::path> rest(given.begin(), given.end());
    // Used as a stack, so that a link's parts can be put in front of what is still to come.
    std::reverse(rest.begin(), rest.end());  // the next part last
    fs::path at = base;
    int links = 0;
    std::error_code ec;
    // With base /w and a link pics to ../out, "pics/a.png" first takes pics off and puts "..", out
    // before a.png. `at` then goes to /, /out and /out/a.png, which is not inside /w.
    while (!rest.empty()) {
        fs::path part = rest.back();
        rest.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // `at` holds no links, since each was replaced by its target, so its parent by name is
            // its real parent.
            at = at.parent_path();
            continue;
        }
        fs::path next = at / part;
        // A name that does not exist is no link either and is taken as an ordinary part.
        if (fs::is_symlink(fs::symlink_status(next, ec))) {
            // The count ends the walk when links lead round in a circle.
            if (++links > 40) return "goes through too many links";
            fs::path target = fs::read_symlink(next, ec);
            if (ec) return "goes through a link that cannot be read (" + ec.message() + ")";
            // A relative target goes on from `at`, the folder that holds the link; an absolute one
            // starts again at the root.
            if (target.is_absolute()) at = target.root_path();
            const fs::path relative = target.relative_path();
            std::vector<fs::path> parts(relative.begin(), relative.end());
            rest.insert(rest.end(), parts.rbegin(), parts.rend());
            continue;
        }
        at = next;
    }
    // Reached by a name such as "." or by a link back to the folder. inside() would accept it.
    if (at == base) return "is the current folder itself, not a picture";
    if (!inside(at, base))
        return "leads through a link out of the current folder (to " + printable(at.string(), 200) +
               "): a shot writes only inside it";
    fs::file_status st = fs::symlink_status(at, ec);
    // Nothing is there yet, so nothing can be overwritten.
    if (!fs::exists(st)) return "";
    if (fs::is_directory(st)) return "is a folder, not a picture";
    if (!fs::is_regular_file(st) || !png_signature(at))
        return "is a file that is not a PNG picture: a shot replaces only a picture";
    return "";
}

}  // namespace

ScriptParse check_shots(const Script& script, const fs::path& folder) {
    ScriptParse r;
    std::error_code ec;
    // The real path, links resolved, because shot_fault() compares it with paths whose links are
    // resolved too.
    const fs::path base = fs::canonical(folder, ec);
    for (ScriptEvents::Cursor c = script.events.cursor(); !c.done(); c.next()) {
        const ScriptEvent e = c.event();
        if (e.kind != Kind::shot) continue;
        // A current folder that cannot be found is reported only when the script has a shot, since
        // nothing else here needs it.
        std::string fault =
            ec ? "the current folder cannot be found (" + ec.message() + ")" : shot_fault(e.file, base);
        if (fault.empty()) continue;
        r.error_line = e.line;
        r.error = "shot: " + in_quotes(e.file) + " " + fault;
        return r;
    }
    return r;
}

}  // namespace host
