// The player's own folders (the XDG base directories), which the hosts
// choose for the virtual PC.
#pragma once

#include <filesystem>

namespace host {

// Where the saved copy of a data file goes when the data folder cannot be
// written: $XDG_DATA_HOME/kestralunde, else ~/.local/share/kestralunde
// (an XDG_DATA_HOME that is not absolute is ignored); empty without a home.
std::filesystem::path user_data_folder();

}  // namespace host
