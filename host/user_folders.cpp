#include "host/user_folders.h"

#include <cstdlib>

namespace host {

namespace fs = std::filesystem;

fs::path user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kestralunde";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "kestralunde";
    return {};
}

}  // namespace host
