// A script's `shot FILE.png` in the page: there is no disk to write it to,
// so the picture is kept under FILE for the page (and its tests) to take.
#include <string>

#include "host/png.h"
#include "host/web/page.h"

namespace host {

bool write_png(const std::filesystem::path& file, const pc::Picture& picture, std::string&) {
    page::keep_shot(file.string(), picture.data());
    return true;
}

}  // namespace host
