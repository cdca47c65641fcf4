// Labels for the pictures of the player's guide: a screenshot made twice as
// large, with names written in the game's own font in boxes and a line from
// each box to what it names.
//
//   label_picture IN.png LABELS OUT.png [--art DIR]
//
// LABELS holds one item a line ('#' starts a comment line); coordinates are
// the screenshot's own pixels:
//   label X Y BOX_X BOX_Y TEXT  TEXT in a box with its top-left corner at
//                               BOX_X, BOX_Y, and a line from it to X, Y
//   frame X0 Y0 X1 Y1           a dashed frame round pixels X0..X1, Y0..Y1
// TEXT is what the font has: letters (written in capitals), digits, spaces,
// '?' and '/'.
//
// Exit code 0; 1 when LABELS holds a bad line (each said with its number)
// or OUT.png cannot be written; 2 for bad arguments or a file that cannot
// be read.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_files.h"
#include "tools/pictures/art_reader.h"
#include "tools/pictures/screen_colours.h"

namespace {

const tools::ToolUsage usage{
    "label_picture", "label_picture IN.png LABELS OUT.png [--art DIR]",
    "  Writes IN.png twice as large to OUT.png, with the labels of LABELS drawn over it in the\n"
    "  game's font (from DIR/palettes.txt and DIR/font.txt; DIR is the source tree's art/ unless\n"
    "  --art says otherwise). LABELS holds one item a line, in IN.png's own pixels:\n"
    "    label X Y BOX_X BOX_Y TEXT   TEXT in a box at BOX_X, BOX_Y, with a line from it to X, Y\n"
    "    frame X0 Y0 X1 Y1            a dashed frame round the pixels X0..X1, Y0..Y1\n"
    "  '#' starts a comment line. TEXT: letters, digits, spaces, '?' and '/'.\n"
    "\n"
    "Exit code 0; 1 when LABELS holds a bad line or OUT.png cannot be written; 2 for bad arguments\n"
    "or a file that cannot be read.\n"};

constexpr int scale = 2;
constexpr int glyph_w = 8, glyph_h = 10, box_pad = 3;
constexpr uint32_t black = 0x000000, white = 0xFFFFFF;

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    void put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
    }
    void fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, c);
    }
};

struct Label {
    int x, y, box_x, box_y;
    std::string text;
};
struct Frame {
    int x0, y0, x1, y1;
};
struct Labels {
    std::vector<Label> labels;
    std::vector<Frame> frames;
    std::vector<std::string> faults;
};

// The font's glyph of a character, or -1: 0..9 the digits, 10 '?', 11 the
// space, 12..37 A..Z, 39 the slash.
int glyph_of(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 12 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 12 + (c - 'a');
    if (c == '?') return 10;
    if (c == ' ') return 11;
    if (c == '/') return 39;
    return -1;
}

Labels read_labels(const std::string& text, const std::string& file) {
    Labels r;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        auto fault = [&](const std::string& why) { r.faults.push_back(file + ":" + std::to_string(n) + ": " + why); };
        if (kind == "label") {
            Label l{};
            if (!(words >> l.x >> l.y >> l.box_x >> l.box_y)) {
                fault("label takes X Y BOX_X BOX_Y TEXT");
                continue;
            }
            std::getline(words >> std::ws, l.text);
            if (l.text.empty()) fault("label without a text");
            for (char c : l.text)
                if (glyph_of(c) < 0) fault(std::string("the font has no '") + c + "'");
            r.labels.push_back(l);
        } else if (kind == "frame") {
            Frame f{};
            std::string rest;
            if (!(words >> f.x0 >> f.y0 >> f.x1 >> f.y1) || (words >> rest)) fault("frame takes X0 Y0 X1 Y1");
            else r.frames.push_back(f);
        } else {
            fault("unknown item \"" + kind + "\" (label or frame)");
        }
    }
    return r;
}

// A white line with a black edge, from (x0, y0) towards (x1, y1), ending
// a few pixels short of it so that the line leaves what it names in view.
void draw_line(Canvas& c, int x0, int y0, int x1, int y1) {
    constexpr double gap = 5;
    const double length = std::hypot(x1 - x0, y1 - y0);
    if (length <= gap) return;
    x1 = int(std::lround(x1 - (x1 - x0) * gap / length));
    y1 = int(std::lround(y1 - (y1 - y0) * gap / length));
    for (uint32_t colour : {black, white}) {
        const int r = colour == black ? 1 : 0;
        int x = x0, y = y0;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            c.fill(x - r, y - r, x + r, y + r, colour);
            if (x == x1 && y == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x += sx;
            if (e2 <= dx) err += dx, y += sy;
        }
    }
}

void draw_frame(Canvas& c, const Frame& f) {
    const int x0 = f.x0 * scale - 1, y0 = f.y0 * scale - 1, x1 = (f.x1 + 1) * scale, y1 = (f.y1 + 1) * scale;
    auto dash = [](int i) { return (i / 6) % 2 ? black : white; };
    for (int t = 0; t < 2; ++t) {
        for (int x = x0 - t; x <= x1 + t; ++x) c.put(x, y0 - t, dash(x - x0)), c.put(x, y1 + t, dash(x - x0));
        for (int y = y0 - t; y <= y1 + t; ++y) c.put(x0 - t, y, dash(y - y0)), c.put(x1 + t, y, dash(y - y0));
    }
}

// The text in white and light grey, as the game prints it, on black inside
// a white edge.
void draw_box(Canvas& c, const Label& l, const art::Library& font, const uint32_t* rgb) {
    const int x0 = l.box_x * scale, y0 = l.box_y * scale;
    const int w = int(l.text.size()) * glyph_w + 2 * box_pad, h = glyph_h - 2 + 2 * box_pad;
    c.fill(x0 - 1, y0 - 1, x0 + w, y0 + h, white);
    c.fill(x0, y0, x0 + w - 1, y0 + h - 1, black);
    for (size_t i = 0; i < l.text.size(); ++i) {
        const art::Cel& g = font.picture("glyph" + std::to_string(glyph_of(l.text[i])));
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const art::Ink& ink = g.ink(x, y);
                if (!ink.clear) c.put(x0 + box_pad + int(i) * glyph_w + x, y0 + box_pad + y, rgb[ink.ega(x, y) & 15]);
            }
    }
}

int run(const std::string& in, const std::string& labels_file, const std::string& out, const std::string& art) {
    std::vector<uint32_t> picture;
    int w = 0, h = 0;
    if (!host::read_png(in, picture, w, h)) {
        std::fprintf(stderr, "label_picture: %s: not a PNG picture that can be read\n", in.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::read_file(labels_file, bytes, error)) {
        std::fprintf(stderr, "label_picture: %s\n", error.c_str());
        return 2;
    }
    const Labels labels = read_labels(std::string(bytes.begin(), bytes.end()), labels_file);
    for (const std::string& f : labels.faults) std::fprintf(stderr, "label_picture: %s\n", f.c_str());
    if (!labels.faults.empty()) return 1;
    art::Library font;
    try {
        art::read_art_file(art + "/palettes.txt", font, art::Stage::palettes);
        art::read_art_file(art + "/font.txt", font, art::Stage::pictures);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "label_picture: %s\n", e.what());
        return 2;
    }

    Canvas c{w * scale, h * scale, {}};
    c.px.resize(size_t(c.w * c.h));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.px[size_t(y * c.w + x)] = picture[size_t((y / scale) * w + x / scale)];
    for (const Frame& f : labels.frames) draw_frame(c, f);
    for (const Label& l : labels.labels)
        draw_line(c, l.box_x * scale + 4, l.box_y * scale + 4, l.x * scale + 1, l.y * scale + 1);
    for (const Label& l : labels.labels) draw_box(c, l, font, pictures::ega_screen_rgb());
    if (!host::write_png(out, c.px.data(), c.w, c.h, error)) {
        std::fprintf(stderr, "label_picture: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> code = tools::take_help(argc, argv, usage, {{"--art", 1}})) return *code;
    std::vector<std::string> words;
    std::string art = KL_ART_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--art") words.push_back(a);
        else if (i + 1 < argc) art = argv[++i];
        else return tools::bad_usage(usage);
    }
    if (words.size() != 3) return tools::bad_usage(usage);
    return run(words[0], words[1], words[2], art);
}
