// The artwork's text files, read from the art folder.
#pragma once

#include <string>

#include "tools/pictures/art_reader.h"

namespace pictures {

// Reads every *.txt file of the folder, in name order.
art::Library read_art_folder(const std::string& dir);

}  // namespace pictures
