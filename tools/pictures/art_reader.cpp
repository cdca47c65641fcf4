/*
 * Reads text files of palettes and pictures into a Library, and looks up pictures, palettes and
 * the ink of a pixel. A file is read once per stage: the palettes stage stores palettes and skips
 * picture rows, the other one checks and stores pictures and reads palettes only to get past them.
 * A picture's palette must therefore be in the library before the picture's own stage begins.
 * Mistakes in the text are thrown as runtime_error with path and line number.
 */
#include "tools/pictures/art_reader.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/common/tool_files.h"

namespace art {

namespace {

// Cel::ink returns a reference, so the clear ink has to outlive every call.
const Ink clear_ink{};

[[noreturn]] void fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

int parse_value(const std::string& s, int limit, const std::string& path, int line) {
    size_t used = 0;
    int v = -1;
    try {
        v = std::stoi(s, &used);
    } catch (...) {
        fail(path, line, "not a number: " + s);
    }
    // stoi stops at the first character it cannot use: "7x" gives 7 with `used` 1 of 2, and is
    // refused. Zero and `limit` itself are accepted.
    if (used != s.size() || v < 0 || v > limit) fail(path, line, "value out of range: " + s);
    return v;
}

// "A" or "A:B".
void parse_pair(const std::string& s, int limit, int& even, int& odd, const std::string& path, int line) {
    size_t colon = s.find(':');
    // "3:12" gives even 3 and odd 12. Without a colon substr takes the whole text, and "5" gives 5
    // for both.
    even = parse_value(s.substr(0, colon), limit, path, line);
    odd = colon == std::string::npos ? even : parse_value(s.substr(colon + 1), limit, path, line);
}

}  // namespace

const Ink& Cel::ink(int x, int y) const {
    char c = at(x, y);
    // '.' is clear in every picture, and a cel without a palette is clear all over.
    if (c == '.' || !palette) return clear_ink;
    auto it = palette->inks.find(c);
    if (it == palette->inks.end()) throw std::runtime_error(std::string("character '") + c + "' not in palette " + palette->name);
    return it->second;
}

const Cel& Library::picture(const std::string& name) const {
    auto it = pictures.find(name);
    if (it == pictures.end()) throw std::runtime_error("no picture named " + name);
    return it->second;
}

const Palette& Library::palette(const std::string& name) const {
    auto it = palettes.find(name);
    if (it == palettes.end()) throw std::runtime_error("no palette named " + name);
    return it->second;
}

void read_art_file(const std::string& path, Library& lib, Stage stage) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::read_file(path, bytes, error)) throw std::runtime_error(error);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string text;
    int line_no = 0;
    // Gives the next line that is neither empty nor starts with '#', without a trailing '\r'.
    // Skipped lines are counted too, so that line_no stays right for the messages.
    auto next = [&](std::string& out) {
        while (std::getline(in, out)) {
            ++line_no;
            if (!out.empty() && out.back() == '\r') out.pop_back();
            if (out.empty() || out[0] == '#') continue;
            return true;
        }
        return false;
    };
    while (next(text)) {
        std::istringstream words(text);
        std::string kind, name;
        words >> kind >> name;
        if (kind == "palette") {
            Palette scratch;
            // In the palettes stage a name that comes again adds to the palette already there, and
            // a repeated character replaces its ink. In the other stage the lines go to `scratch`,
            // so palettes that cels point to are not touched.
            Palette& p = stage == Stage::palettes ? lib.palettes[name] : scratch;
            p.name = name;
            for (;;) {
                if (!next(text)) fail(path, line_no, "palette " + name + " has no end");
                std::istringstream w(text);
                std::string ch, ega, cga;
                w >> ch;
                if (ch == "end") break;
                w >> ega >> cga;
                // A line with too few words leaves `cga` empty. '.' cannot be given an ink, as it
                // stands for clear.
                if (ch.size() != 1 || ch == "." || cga.empty()) fail(path, line_no, "bad palette line: " + text);
                Ink ink;
                ink.clear = false;
                parse_pair(ega, 15, ink.ega_even, ink.ega_odd, path, line_no);
                parse_pair(cga, 3, ink.cga_even, ink.cga_odd, path, line_no);
                p.inks[ch[0]] = ink;
            }
        } else if (kind == "picture") {
            std::string pal;
            int w = 0, h = 0;
            words >> pal >> w >> h;
            // A missing or unreadable number leaves 0, so this check refuses that as well.
            if (w <= 0 || h <= 0) fail(path, line_no, "bad picture size");
            if (stage == Stage::palettes) {
                // Rows are passed over by count, since a row could look like a comment or a
                // heading. A picture cut short is reported in the other stage.
                for (int y = 0; y < h; ++y) std::getline(in, text), ++line_no;
                continue;
            }
            const Palette& p = lib.palette(pal);
            // The cel is given a pointer into the library, so the palette must stay where it is
            // while the cel is in use.
            Cel cel(w, h, &p);
            for (int y = 0; y < h; ++y) {
                // Read directly and not through `next`, which would drop a row that starts with
                // '#'.
                if (!std::getline(in, text)) fail(path, line_no, "picture " + name + " is cut short");
                ++line_no;
                if (!text.empty() && text.back() == '\r') text.pop_back();
                if (int(text.size()) != w) fail(path, line_no, "picture " + name + ": row is not " + std::to_string(w) + " wide");
                for (int x = 0; x < w; ++x) {
                    char c = text[size_t(x)];
                    // Checked while the line number is known; Cel::ink could name only the
                    // character and the palette.
                    if (c != '.' && !p.inks.count(c)) fail(path, line_no, std::string("character '") + c + "' not in palette " + pal);
                    cel.set(x, y, c);
                }
            }
            // The library is shared by all files, so a name used in another file counts too. The
            // line reported is the picture's last row.
            if (lib.pictures.count(name)) fail(path, line_no, "picture " + name + " defined twice");
            lib.pictures[name] = cel;
        } else {
            fail(path, line_no, "expected palette or picture: " + text);
        }
    }
}

}  // namespace art
