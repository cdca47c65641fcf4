#include "host/headless/script.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "host/scancodes.h"

namespace host {

namespace {

using Kind = ScriptEvent::Kind;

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

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "12", "0.5", "1.25": exact in nanoseconds (no binary fractions).
bool parse_seconds(const std::string& s, pc::Nanos& out) {
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() && frac.empty()) return false;
    if (whole.size() > 9 || frac.size() > 9) return false;
    for (char c : whole + frac)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    pc::Nanos w = whole.empty() ? 0 : std::stoull(whole);
    frac.resize(9, '0');
    out = w * pc::kSecond + std::stoull(frac);
    return true;
}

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

class Parser {
public:
    ScriptParse result;

    bool line(int number, const std::string& raw) {
        line_ = number;
        std::string text = raw;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string t = trim(text);
        // `type` keeps its text whole, '#' and all.
        if (lower(t.substr(0, 4)) == "type" && (t.size() == 4 || t[4] == ' ' || t[4] == '\t'))
            return type(t.substr(4));
        std::vector<std::string> w = words(strip_comment(text));
        if (w.empty()) return true;
        std::string cmd = lower(w[0]);
        std::string rest = trim(trim(strip_comment(text)).substr(w[0].size()));
        if (cmd == "wait") return wait(w);
        if (cmd == "key" || cmd == "down" || cmd == "up") return key(cmd, rest);
        if (cmd == "mouse") return mouse(w);
        if (cmd == "shot") return shot(rest);
        if (cmd == "fail") return fail(w);
        return error("unknown command \"" + w[0] + "\"");
    }

    void finish() { result.script.end = now_; }

private:
    bool error(const std::string& message) {
        result.error_line = line_;
        result.error = message;
        return false;
    }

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
        now_ += d;
        return true;
    }

    bool key(const std::string& cmd, const std::string& name) {
        if (name.empty()) return error(cmd + " needs a key name, such as \"" + cmd + " Space\"");
        auto k = pc_key_of_name(name);
        if (!k) return error("unknown key \"" + name + "\"");
        if (cmd != "up") add_key(Kind::key_down, *k);
        if (cmd == "key") now_ += kKeyHold;
        if (cmd != "down") add_key(Kind::key_up, *k);
        return true;
    }

    bool type(std::string text) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
        if (text.empty()) return error("type needs some text");
        for (char c : text)
            if (!pc_key_of_char(c)) return error(std::string("cannot type \"") + c + "\"");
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
            if (sub == "click") now_ += kKeyHold;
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
    pc::Nanos now_ = 0;
};

}  // namespace

ScriptParse parse_script(const std::string& text) {
    Parser p;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
        if (!p.line(++number, line)) {
            p.result.script = {};
            return p.result;
        }
    p.finish();
    return p.result;
}

ScriptParse load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptParse r;
        r.error = "cannot read the script";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_script(text.str());
}

}  // namespace host
