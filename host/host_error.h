// A failure of a host itself (no display, a screenshot that cannot be
// written): the run ends with `code` after `message` is shown.
#pragma once

#include <string>

namespace host {

struct HostError {
    int code = 1;
    std::string message;
};

}  // namespace host
