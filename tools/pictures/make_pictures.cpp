// Writes the picture files of both builds from the artwork and checks them
// when it reads them back.
//
//   make_pictures ART_DIR OUT_DIR           write J.BIN K.BIN E.BIN H.BIN, then check
//   make_pictures --check ART_DIR DATA_DIR  check the files in DATA_DIR only
//
// Exit code 0; 1 when the artwork or a file read back is wrong; 2 for bad
// arguments or a picture file that cannot be read or written.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tools/common/tool_args.h"
#include "tools/common/tool_files.h"
#include "tools/pictures/art_files.h"
#include "tools/pictures/picture_files.h"

namespace {

using pictures::Bytes;

const tools::ToolUsage usage{
    "make_pictures", "make_pictures [--check] ART_DIR DATA_DIR",
    "  make_pictures ART_DIR DATA_DIR          draws J.BIN, K.BIN (CGA) and E.BIN, H.BIN (EGA) from the\n"
    "                                          artwork in ART_DIR into DATA_DIR, then checks them\n"
    "  make_pictures --check ART_DIR DATA_DIR  checks the files in DATA_DIR against the artwork only\n"
    "\n"
    "Exit code 0; 1 when the artwork or a file read back is wrong (each fault on stderr); 2 for bad\n"
    "arguments or a picture file that cannot be read or written (one line with the file and the reason).\n"};

// A picture file that cannot be read or written: exit code 2.
struct FileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void write_file(const std::string& path, const Bytes& b) {
    std::string error;
    if (!tools::write_file(path, b, error)) throw FileFault(error);
}

Bytes read_file(const std::string& path) {
    Bytes b;
    std::string error;
    if (!tools::read_file(path, b, error)) throw FileFault(error);
    return b;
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
    if (auto code = tools::take_help(argc, argv, usage, {{"--check", 0}})) return *code;
    try {
        bool check_only = argc == 4 && std::string(argv[1]) == "--check";
        if (argc != 3 && !check_only) return tools::bad_usage(usage);
        std::string art_dir = argv[argc - 2], dir = argv[argc - 1];
        art::Library lib = pictures::read_art_folder(art_dir);
        if (!check_only) {
            pictures::PictureSet s = pictures::make_picture_files(lib);
            write_file(dir + "/J.BIN", s.j);
            write_file(dir + "/K.BIN", s.k);
            write_file(dir + "/E.BIN", s.e);
            write_file(dir + "/H.BIN", s.h);
        }
        return check(lib, dir);
    } catch (const FileFault& e) {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pictures: %s\n", e.what());
        return 1;
    }
}
