/*
 * Turns the text of an input script into events stamped with PC time, or into one error with its
 * line. load_script opens a path and hands read_script a reader over the descriptor; read_script
 * gathers the bytes up to the size limit and passes them to parse_script, which feeds a Parser
 * line by line. The Parser keeps a running time that waits and key holds move on, and stamps
 * events with it, so they come out in time order. Parsing stops at the first bad line and drops
 * the events gathered so far. check_failures is a separate step after parsing, since it needs the
 * drive.
 */
#include "host/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/scancodes.h"

namespace host {

// `i` counts bytes and `shown` counts characters, so an escape such as \x07 uses up one of `limit`
// though it prints as four. The limit is tested while text remains, so a text of exactly `limit`
// characters gets no dots.
std::string printable(const std::string& text, size_t limit) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++shown) {
        if (shown == limit) return out + "...";
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a UTF-8 sequence starting with c, 0 when it is none.
        size_t n = c >= 0x20 && c < 0x7F ? 1 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2 : (c & 0xF0) == 0xE0 ? 3
                   : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4 : 0;
        // A missing continuation byte sets n to 0, which ends this loop too. Just the first byte
        // is then escaped and the next is looked at afresh: C3 28 gives \xC3 and then "(".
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

std::string in_quotes(const std::string& s) { return "\"" + printable(s) + "\""; }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A comment starts at '#' at the line's start or after a blank.
std::string strip_comment(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    return s;
}

// Splits at runs of whitespace, so no word is empty and a blank line gives none.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The cast matters: std::tolower is undefined for the negative values a plain char can hold.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "12", "0.5", "1.25": exact in nanoseconds (no binary fractions).
bool parse_seconds(const std::string& s, pc::Nanos& out) {
    // "0.25" splits into "0" and "25"; the fraction is filled up to "250000000" and read as
    // nanoseconds. Without a dot the whole text is the seconds.
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() && frac.empty()) return false;
    // Finer fractions than a nanosecond are refused, not rounded. Nine digits of seconds stay
    // below 10^18 ns, which fits 64 bits.
    if (whole.size() > 9 || frac.size() > 9) return false;
    // std::stoull would take a sign and throw on text without digits, so nothing but digits may
    // reach it.
    for (char c : whole + frac)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    pc::Nanos w = whole.empty() ? 0 : std::stoull(whole);
    frac.resize(9, '0');
    out = w * pc::kSecond + std::stoull(frac);
    return true;
}

// The number must fill the whole word: "1.5" stops at the dot and fails, as does a value beyond
// int. A leading minus is taken, a plus is not.
bool parse_int(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_button(const std::string& s, int& out) {
    if (s == "left") out = 0;
    else if (s == "right") out = 1;
    else return false;
    return true;
}

// Takes one script: line() for its lines in order, then finish(). Once line() returns false the
// caller must stop, since events of the failed line may already be in `result`.
class Parser {
public:
    ScriptParse result;

    bool line(int number, const std::string& raw) {
        line_ = number;
        std::string text = raw;
        // std::getline leaves the '\r' of a CRLF ending. One is dropped; another one is refused
        // below like other control characters.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // This runs before comments are cut off, so they may hold no control characters either.
        for (char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
                return error(std::string("a control character (") + code + ") has no place in a script");
            }
        std::string t = trim(text);
        // `type` keeps its text whole, '#' and all.
        if (lower(t.substr(0, 4)) == "type" && (t.size() == 4 || t[4] == ' ' || t[4] == '\t')) {
            commands_begun_ = true;
            return type(t.substr(4));
        }
        std::vector<std::string> w = words(strip_comment(text));
        if (w.empty()) return true;
        std::string cmd = lower(w[0]);
        // Keeps the blanks inside the argument, as in "key Keypad 4" or "shot title screen.png",
        // which `w` has split. Space and tab are the only whitespace the check above lets through,
        // so the trimmed line begins with w[0].
        std::string rest = trim(trim(strip_comment(text)).substr(w[0].size()));
        if (cmd == "program" || cmd == "speed" || cmd == "best" ||
            (cmd == "mouse" && w.size() > 1 && (lower(w[1]) == "present" || lower(w[1]) == "absent")))
            return header(cmd, w);
        // Set after the header lines have returned, so they can follow one another, with blank
        // lines and comments between.
        commands_begun_ = true;
        if (cmd == "wait") return wait(w);
        if (cmd == "at") return at(w);
        if (cmd == "key" || cmd == "down" || cmd == "up") return key(cmd, rest);
        if (cmd == "mouse") return mouse(w);
        if (cmd == "shot") return shot(rest);
        if (cmd == "fail") return fail(w);
        return error("unknown command " + in_quotes(w[0]));
    }

    // A wait at the end leaves no event; its time shows in `end` alone.
    void finish() { result.script.end = now_; }

private:
    // Returns false so that a command can report and fail in one return statement.
    bool error(const std::string& message) {
        result.error_line = line_;
        result.error = message;
        return false;
    }

    // Moves the script's time on by `d`, within kMaxScriptTime.
    bool advance(pc::Nanos d) {
        // now_ never exceeds kMaxScriptTime, so the subtraction cannot wrap, while adding first
        // might. Landing exactly on the limit is allowed.
        if (d > kMaxScriptTime - now_) return too_long();
        now_ += d;
        return true;
    }
    bool too_long() { return error("the script would run past a week of PC time, the most a script may take"); }

    // Overwrites the time and line of `e`, so a caller can add one event twice, as a mouse click
    // does for its press and release.
    void add(ScriptEvent e) {
        e.time = now_;
        e.line = line_;
        result.script.events.push_back(std::move(e));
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
        // An equal time passes, so several inputs can share one moment.
        if (t < now_) return error("at " + w[1] + " is before the time the script has reached");
        if (t > kMaxScriptTime) return too_long();
        now_ = t;
        return true;
    }

    bool header(const std::string& cmd, const std::vector<std::string>& w) {
        ScriptHeader& h = result.script.header;
        // The line field doubles as the "already given" mark: lines count from 1, so 0 means not
        // yet. It is set last, once the value has been accepted.
        int& given = cmd == "program" ? h.program_line : cmd == "speed" ? h.speed_line
                     : cmd == "mouse" ? h.mouse_line : h.best_line;
        if (commands_begun_) return error(cmd + " belongs at the top of a script, before its first command");
        if (given) return error("the script gives its " + cmd + " twice (line " + std::to_string(given) + " did)");
        // Stays empty unless there is exactly one argument, so "speed" and "speed fast now" both
        // end in the error below.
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
        if (cmd != "up") add_key(Kind::key_down, *k);
        // If the hold passes the limit, the press is already stored, but parse_script then drops
        // the whole script.
        if (cmd == "key" && !advance(kKeyHold)) return false;
        if (cmd != "down") add_key(Kind::key_up, *k);
        return true;
    }

    bool type(std::string text) {
        // One blank separates the command from its text; further ones are typed.
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
        if (text.empty()) return error("type needs some text");
        // Checking the whole text first lets the loop below dereference pc_key_of_char without a
        // test.
        for (char c : text)
            if (!pc_key_of_char(c)) return error("cannot type " + in_quotes(std::string(1, c)));
        // A character takes 100 ms, so with 200 ms left two fit and three do not. This one test
        // lets the loop move now_ without advance().
        if (text.size() > (kMaxScriptTime - now_) / (2 * kKeyHold)) return too_long();
        for (char c : text) {
            pc::ScanCode k = *pc_key_of_char(c);
            add_key(Kind::key_down, k);
            now_ += kKeyHold;
            add_key(Kind::key_up, k);
            now_ += kKeyHold;
        }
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
            if (sub != "up") {
                e.kind = Kind::mouse_down;
                add(e);
            }
            if (sub == "click" && !advance(kKeyHold)) return false;
            if (sub != "down") {
                e.kind = Kind::mouse_up;
                add(e);
            }
            return true;
        }
        return error("mouse takes move, click, down or up");
    }

    bool shot(const std::string& file) {
        if (file.empty()) return error("shot needs a file name, such as \"shot title.png\"");
        ScriptEvent e;
        e.kind = Kind::shot;
        e.file = file;
        add(e);
        return true;
    }

    bool fail(const std::vector<std::string>& w) {
        ScriptEvent e;
        e.kind = Kind::fail;
        // The file name is a single word here, so it cannot hold blanks, unlike that of `shot`.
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
    // The time reached so far, from 0 to kMaxScriptTime; it never goes back.
    pc::Nanos now_ = 0;
    bool commands_begun_ = false;  // the header is over
};

}  // namespace

ScriptParse parse_script(const std::string& text) {
    Parser p;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
        if (!p.line(++number, line)) {
            // The error and its line stay in the result; just the half-built script goes.
            p.result.script = {};
            return p.result;
        }
    p.finish();
    return p.result;
}

ScriptParse read_script(const std::function<long(char* buffer, size_t size)>& read_some) {
    std::string text;
    char buffer[65536];
    for (;;) {
        long n = read_some(buffer, sizeof buffer);
        if (n < 0) {
            ScriptParse r;
            r.error = "cannot read the script" + (text.empty() ? "" : " after " + std::to_string(text.size()) + " bytes") +
                      ": " + std::strerror(errno);
            return r;
        }
        if (n == 0) break;
        // Tested before the append, so an endless source stops here with at most kMaxScriptBytes
        // held.
        if (text.size() + size_t(n) > kMaxScriptBytes) {
            ScriptParse r;
            r.error = "the script is longer than " + std::to_string(kMaxScriptBytes >> 20) +
                      " MiB, more than a script may be";
            return r;
        }
        text.append(buffer, size_t(n));
    }
    return parse_script(text);
}

ScriptParse load_script(const std::string& path) {
    ScriptParse r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = std::string("cannot read the script: ") + std::strerror(errno);
        return r;
    }
    // Opening a folder for reading succeeds, so it has to be told apart here to get its own
    // message. If fstat fails, the read goes ahead.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        r.error = "is a folder, not a script";
        return r;
    }
    r = read_script([fd](char* buffer, size_t size) -> long {
        for (;;) {
            ssize_t n = ::read(fd, buffer, size);
            // A read broken off by a signal is tried again; other failures go to read_script as -1
            // with errno still set.
            if (n >= 0 || errno != EINTR) return long(n);
        }
    });
    // close() may change errno, so the value from before it is put back for the caller.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return r;
}

// Stops at the first `fail` whose file the drive lacks. The result carries an error or nothing;
// its script stays empty.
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

}  // namespace host
