// Writes the picture files of both builds from the artwork and checks them
// when it reads them back.
//
//   make_pictures ART_DIR OUT_DIR           write J.BIN K.BIN E.BIN H.BIN, then check
//   make_pictures --check ART_DIR DATA_DIR  check the files in DATA_DIR only
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pictures/art_files.h"
#include "tools/pictures/picture_files.h"

namespace {

using pictures::Bytes;

void write_file(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the open failed, this write does nothing and the stream stays failed, so the one test
    // below covers both cases.
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Stream buffer iterators copy raw bytes without skipping whitespace; an empty file gives an
    // empty vector, which the size check in check_picture_files then reports.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Composes the artwork afresh and passes it with the library, which turns on the pixel-by-pixel
// comparison as well as the general checks. The result is main's exit status.
int check(const art::Library& lib, const std::string& dir) {
    pictures::PictureSet s;
    s.j = read_file(dir + "/J.BIN");
    s.k = read_file(dir + "/K.BIN");
    s.e = read_file(dir + "/E.BIN");
    s.h = read_file(dir + "/H.BIN");
    art::Artwork a;
    art::compose_artwork(lib, a);
    auto problems = pictures::check_picture_files(s, &a, &lib);
    for (const auto& p : problems) std::fprintf(stderr, "make_pictures: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        bool check_only = argc == 4 && std::string(argv[1]) == "--check";
        if (argc != 3 && !check_only) {
            std::fprintf(stderr, "usage: make_pictures [--check] ART_DIR DATA_DIR\n");
            return 2;
        }
        // Counting from the end serves both forms: argc 3 takes argv[1] and argv[2], argc 4 takes
        // argv[2] and argv[3].
        std::string art_dir = argv[argc - 2], dir = argv[argc - 1];
        art::Library lib = pictures::read_art_folder(art_dir);
        if (!check_only) {
            // All four files are built in memory first, so an exception here leaves the existing
            // ones untouched.
            pictures::PictureSet s = pictures::make_picture_files(lib);
            write_file(dir + "/J.BIN", s.j);
            write_file(dir + "/K.BIN", s.k);
            write_file(dir + "/E.BIN", s.e);
            write_file(dir + "/H.BIN", s.h);
        }
        // Freshly written files are read back from disk too, and stay there even when problems are
        // found.
        return check(lib, dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        return 1;
    }
}
