// Reads the artwork's text pixel maps (art/*.txt).
//
// A file holds palettes and pictures:
//
//   palette NAME
//   C EGA CGA        one line per character: the EGA colour 0..15 and the
//   ...              CGA value 0..3; either may be A:B, a checkerboard of
//                    A (where x + y is even) and B
//   end
//   picture NAME PALETTE WIDTH HEIGHT
//   HEIGHT lines of WIDTH characters
//
// '.' is transparent in every palette; '#' starts a comment line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace art {

// What one character of a pixel map paints in each build.
struct Ink {
    bool clear = true;
    int ega_even = 8;  // EGA colour where (x + y) is even
    int ega_odd = 8;   // and where it is odd
    int cga_even = 0;  // CGA value likewise
    int cga_odd = 0;

    int ega(int x, int y) const { return ((x + y) & 1) ? ega_odd : ega_even; }
    int cga(int x, int y) const { return ((x + y) & 1) ? cga_odd : cga_even; }
};

struct Palette {
    std::string name;
    std::map<char, Ink> inks;
};

// A pixel map: characters, row after row, in one palette.
struct Cel {
    int w = 0, h = 0;
    std::string px;
    const Palette* palette = nullptr;

    Cel() = default;
    Cel(int width, int height, const Palette* p) : w(width), h(height), px(size_t(width * height), '.'), palette(p) {}
    char at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? '.' : px[size_t(y * w + x)]; }
    void set(int x, int y, char c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
    }
    const Ink& ink(int x, int y) const;
};

struct Library {
    std::map<std::string, Palette> palettes;
    std::map<std::string, Cel> pictures;

    const Cel& picture(const std::string& name) const;
    const Palette& palette(const std::string& name) const;
};

// Reads an art file into the library: its palettes, or its pictures (whose
// palettes must be known by then, from any file). Throws std::runtime_error
// with the file and line on any fault.
enum class Stage { palettes, pictures };
void read_art_file(const std::string& path, Library& lib, Stage stage);

}  // namespace art
