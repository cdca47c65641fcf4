/*
 * Works out the player's folders from HOME and the XDG variables, and claims names for new
 * pictures. The environment is read again on each call, so a changed variable counts from the next
 * one. An empty path means there is no such folder, and it is handed back as it is: joining a
 * suffix to it would give a path relative to the working directory.
 */
#include "host/user_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace host {

namespace fs = std::filesystem;

namespace {

fs::path home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path();
}

fs::path config_folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    fs::path home = home_folder();
    return home.empty() ? home : home / ".config";
}

// The value of `XDG_PICTURES_DIR="..."` in user-dirs.dirs, a file of shell
// assignments: in double quotes, with backslash escapes, "$HOME" at its
// start or an absolute path. Nothing for anything else.
std::optional<fs::path> pictures_of_user_dirs(const fs::path& file, const fs::path& home) {
    std::ifstream in(file);
    std::optional<fs::path> found;
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        size_t b = line.find_first_not_of(" \t");
        // The key must be the first thing after the blanks, so a line starting with # is passed
        // over.
        if (b == std::string::npos || line.compare(b, key.size(), key) != 0) continue;
        std::string v = line.substr(b + key.size());
        if (v.size() < 2 || v.front() != '"') continue;
        std::string value;
        size_t i = 1;
        for (; i < v.size() && v[i] != '"'; ++i) {
            // An escaped quote is taken here as text, so it cannot end the value.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            value += v[i];
        }
        if (i == v.size()) continue;  // no closing quote
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            // Six characters are "$HOME/", slash included: "$HOME/a" leaves "a". With "/a" the
            // join would drop home, as an absolute right side replaces the left.
            found = value == "$HOME" ? home : home / value.substr(6);
        } else if (fs::path(value).is_absolute()) {
            found = fs::path(value);
        }
    }
    return found;  // the last assignment stands, as in the shell
}

}  // namespace

fs::path user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kestralunde";
    fs::path home = home_folder();
    return home.empty() ? home : home / ".local" / "share" / "kestralunde";
}

fs::path user_settings_file() {
    const fs::path config = config_folder();
    return config.empty() ? config : config / "kestralunde" / "kestralunde.conf";
}

fs::path user_pictures_folder() {
    const fs::path home = home_folder(), config = config_folder();
    if (!config.empty())
        if (std::optional<fs::path> p = pictures_of_user_dirs(config / "user-dirs.dirs", home)) return *p;
    return home.empty() ? home : home / "Pictures";
}

fs::path new_picture_file(const fs::path& folder, const std::string& program, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return {};
    }
    for (int n = 1; n < 1'000'000; ++n) {
        char number[16];
        // The longest, "_999999.png", is 11 characters and a null, within the 16.
        std::snprintf(number, sizeof number, "_%04d.png", n);
        fs::path file = folder / (program + number);
        // O_EXCL makes the check and the creation one step, so two programs saving at once cannot
        // get the same name.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        // Only a taken name is worth another number; other errors end the search at once.
        if (errno != EEXIST) {
            error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
            return {};
        }
    }
    error = "the folder " + folder.string() + " has no free name left for a picture";
    return {};
}

}  // namespace host
