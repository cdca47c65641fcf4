/*
 * Reads the folder's text files in two passes, all palettes and then all pictures, so that a
 * picture can use a palette from any file, even one later in name order.
 */
#include "tools/pictures/art_files.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pictures {

art::Library read_art_folder(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path().string());
    // Directory order is unspecified; sorting fixes which file wins when two define the same
    // palette character.
    std::sort(files.begin(), files.end());
    art::Library lib;
    for (const auto& f : files) art::read_art_file(f, lib, art::Stage::palettes);
    for (const auto& f : files) art::read_art_file(f, lib, art::Stage::pictures);
    return lib;
}

}  // namespace pictures
