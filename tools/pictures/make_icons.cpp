// Writes the game's icon from the artwork: every size of the icon theme as
// PNG, the scalable SVG, and the window host's copy.
//
//   make_icons ART_DIR OUT_DIR NAME               OUT_DIR/hicolor/.../apps/NAME.png, .svg,
//                                                 OUT_DIR/window_icon_pixels.h
//   make_icons --sheet FILE ART_DIR               every size on light and dark, to look at
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "art/artwork.h"
#include "host/png.h"
#include "tools/pictures/art_files.h"
#include "tools/pictures/icons.h"

int main(int argc, char** argv) {
    try {
        const bool sheet = argc == 4 && std::string(argv[1]) == "--sheet";
        if (argc != 4) {
            std::fprintf(stderr, "usage: make_icons ART_DIR OUT_DIR NAME | --sheet FILE ART_DIR\n");
            return 2;
        }
        const art::Library lib = pictures::read_art_folder(sheet ? argv[3] : argv[1]);
        const pictures::Drawing drawing = art::icon_drawing();
        if (!sheet) {
            pictures::write_icons(lib, drawing, argv[2], argv[3]);
            return 0;
        }
        std::vector<pictures::Icon> icons;
        for (int size : pictures::icon_sizes) icons.push_back(pictures::make_icon(lib, drawing, size));
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = pictures::icon_sheet(icons, w, h);
        std::string error;
        if (!host::write_png(argv[2], pixels.data(), w, h, error))
            throw std::runtime_error(std::string("cannot write ") + argv[2] + ": " + error);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.what());
        return 1;
    }
}
