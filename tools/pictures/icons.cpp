/*
 * Turns the artwork into the icon files a desktop and the game's window use. write_icons goes
 * through icon_sizes and has make_icon produce each size: from a hand-made pixel map by way of
 * pixel_map_pixels when the library holds one, else from the drawing's shapes. Each result becomes
 * a PNG, the window's size is also written out as C++ text, and the drawing itself becomes the
 * SVG. icon_sheet stands apart from that path and lays out icons already made. Faults travel to
 * the caller as std::runtime_error.
 */
#include "tools/pictures/icons.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/png.h"
#include "tools/pictures/screen_colours.h"

namespace pictures {

namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing flushes what is still buffered, so a disk that fills up at the end shows in the
    // stream's state before the check; a file that never opened is caught by the same check.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// `pixel` (straight alpha) painted over an opaque ground.
uint32_t over(uint32_t pixel, uint32_t ground) {
    const uint32_t a = pixel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Weighted by alpha out of 255 and rounded by the + 127 below. 0x80FF0000 over 0xE8E8E8:
        // red is 255 * 128 + 232 * 127 = 62104, which gives 244; green and blue are 232 * 127 =
        // 29464, which gives 116; the result is 0xF47474 with a top byte of 0.
        const uint32_t c = (pixel >> shift & 255) * a + (ground >> shift & 255) * (255 - a);
        out |= (c + 127) / 255 << shift;
    }
    return out;
}

}  // namespace

std::vector<uint32_t> pixel_map_pixels(const art::Cel& cel) {
    const uint32_t* rgb = ega_screen_rgb();
    // Starts all zero, that is clear, so a character with a clear ink needs no write.
    std::vector<uint32_t> out(size_t(cel.w) * size_t(cel.h), 0);
    for (int y = 0; y < cel.h; ++y)
        for (int x = 0; x < cel.w; ++x) {
            const art::Ink& ink = cel.ink(x, y);
            // The & 15 keeps the index within the sixteen EGA colours; the colour table's entry
            // gets its alpha of 255 here.
            if (!ink.clear) out[size_t(y * cel.w + x)] = 0xFF000000u | rgb[ink.ega(x, y) & 15];
        }
    return out;
}

Icon make_icon(const art::Library& lib, const Drawing& drawing, int size) {
    Icon icon;
    icon.size = size;
    const std::string name = "icon_" + std::to_string(size);
    if (lib.pictures.count(name)) {
        const art::Cel& cel = lib.picture(name);
        // write_icons hands the pixels to the PNG writer as size x size, so a map of other
        // dimensions has to stop here: its rows would be misread or its buffer too short.
        if (cel.w != size || cel.h != size)
            throw std::runtime_error("picture " + name + " is " + std::to_string(cel.w) + "x" +
                                     std::to_string(cel.h) + ", not " + std::to_string(size) + "x" +
                                     std::to_string(size));
        icon.pixels = pixel_map_pixels(cel);
        icon.by_hand = true;
    } else {
        icon.pixels = draw_pixels(drawing, size, ega_screen_rgb());
    }
    return icon;
}

std::string window_icon_source(const Icon& icon) {
    std::string s = "// Made by make_icons from the artwork (art/): the game's icon at " +
                    std::to_string(icon.size) + " x " + std::to_string(icon.size) +
                    " pixels, for the window.\n#pragma once\n\n#include <cstdint>\n\nnamespace host {\n\n"
                    "inline constexpr int window_icon_size = " +
                    std::to_string(icon.size) + ";\n// 0xAARRGGBB, row after row\n" +
                    "inline constexpr uint32_t window_icon_pixels[" + std::to_string(icon.pixels.size()) +
                    "] = {";
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "0x%08x,", unsigned(icon.pixels[i]));
        // Eight words a row: the line break comes before words 0, 8, 16 and so on. The comma after
        // the last word is allowed in a C++ initializer.
        s += (i % 8 == 0 ? "\n    " : " ") + std::string(word);
    }
    return s + "\n};\n\n}  // namespace host\n";
}

void write_icons(const art::Library& lib, const Drawing& drawing, const std::string& out,
                 const std::string& name) {
    const fs::path root = fs::path(out) / "hicolor";
    std::error_code ec;
    for (int size : icon_sizes) {
        const Icon icon = make_icon(lib, drawing, size);
        const fs::path folder = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // The error code is not looked at: if the folder is missing, writing the file below fails,
        // and that error names the file.
        fs::create_directories(folder, ec);
        const fs::path file = folder / (name + ".png");
        std::string error;
        if (!host::write_png_with_alpha(file, icon.pixels.data(), size, size, error))
            throw std::runtime_error("cannot write " + file.string() + ": " + error);
        // The header is written only when the loop meets this size, so window_icon_size must stay
        // one of icon_sizes.
        if (size == window_icon_size)
            write_text(fs::path(out) / "window_icon_pixels.h", window_icon_source(icon));
    }
    const fs::path scalable = root / "scalable" / "apps";
    fs::create_directories(scalable, ec);
    write_text(scalable / (name + ".svg"), svg_document(drawing, ega_screen_rgb()));
}

std::vector<uint32_t> icon_sheet(const std::vector<Icon>& icons, int& width, int& height) {
    constexpr int gap = 8, enlarged = 128;
    constexpr uint32_t grounds[2] = {0xE8E8E8, 0x282828};
    width = gap;
    for (const Icon& i : icons) width += std::max(i.size, enlarged) + gap;
    // For each ground a band of 256 and a band of 128, each followed by a gap: 8 + 2 * 264 + 2 *
    // 136 = 808.
    height = gap + 2 * (256 + gap) + 2 * (enlarged + gap);
    std::vector<uint32_t> sheet(size_t(width) * size_t(height), 0x808080);
    int x = gap;
    for (const Icon& icon : icons) {
        int y = gap;
        for (uint32_t ground : grounds) {
            // as it is, then enlarged by whole pixels (the small sizes)
            for (int pass = 0; pass < 2; ++pass) {
                // Whole-number scale: 16 gives 8, 48 gives 2 (96 pixels wide, the rest stays
                // ground), and 256 gives 0, which leaves its second band empty. Icon sizes must be
                // above zero.
                const int scale = pass == 0 ? 1 : enlarged / icon.size, band = pass == 0 ? 256 : enlarged;
                const int side = icon.size * scale;
                for (int py = 0; py < band && py < 256; ++py)
                    for (int px = 0; px < std::max(icon.size, enlarged); ++px) {
                        uint32_t c = ground;
                        // With a scale of 0, side is 0 too, so the test fails before the division
                        // by scale is reached.
                        if (px < side && py < side && scale > 0)
                            c = over(icon.pixels[size_t((py / scale) * icon.size + px / scale)], ground);
                        sheet[size_t(y + py) * size_t(width) + size_t(x + px)] = c;
                    }
                y += band + gap;
            }
        }
        x += std::max(icon.size, enlarged) + gap;
    }
    return sheet;
}

}  // namespace pictures
