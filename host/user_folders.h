// The player's own folders (the XDG base and user directories), which the
// hosts choose for the virtual PC and for the pictures the player saves.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// Where the saved copy of a data file goes when the data folder cannot be
// written: $XDG_DATA_HOME/kestralunde, else ~/.local/share/kestralunde
// (an XDG_DATA_HOME that is not absolute is ignored); empty without a home.
std::filesystem::path user_data_folder();

// The player's settings file: $XDG_CONFIG_HOME/kestralunde/kestralunde.conf,
// else ~/.config/kestralunde/kestralunde.conf (an XDG_CONFIG_HOME that is
// not absolute is ignored); empty without a home.
std::filesystem::path user_settings_file();

// Where the player's pictures go: XDG_PICTURES_DIR as user-dirs.dirs (in
// $XDG_CONFIG_HOME, else ~/.config) sets it ("$HOME/..." or an absolute
// path), else ~/Pictures; empty without a home.
std::filesystem::path user_pictures_folder();

// A new file in `folder` (made when missing) for a picture of `program`:
// program_0001.png, or the first number after it that no file has. The
// file is made, empty, so that nobody else takes the name. Empty, with the
// reason in `error`, when it cannot be.
std::filesystem::path new_picture_file(const std::filesystem::path& folder, const std::string& program,
                                       std::string& error);

}  // namespace host
