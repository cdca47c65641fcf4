/*
 * Reads and writes whole files for the tools through one shared HostFiles object, whose calls
 * return 0 or an errno value. A failure becomes one line of text with the path and the reason.
 */
#include "tools/common/tool_files.h"

#include <cerrno>

namespace tools {

namespace fs = std::filesystem;

namespace {

pc::HostFiles& host_files() {
    // Reads, writes and the hook use this same object, so a hook set once applies to both
    // directions.
    static pc::HostFiles files;
    return files;
}

// The system's words for an errno value, with the host calls' EINVAL for
// something that is not a regular file put plainly.
std::string reason(int error, const fs::path& path) {
    std::error_code ec;
    // The overloads with an error_code do not throw when the path itself cannot be looked at.
    if (error == EINVAL && fs::exists(path, ec) && !fs::is_regular_file(path, ec))
        return "not a regular file";
    if (error == EFBIG) return "larger than " + std::to_string(file_size_limit >> 20) + " MiB";
    return pc::host_error_text(error);
}

}  // namespace

bool read_file(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    if (int e = host_files().read_file(path, bytes, file_size_limit)) {
        error = path.string() + ": " + reason(e, path);
        return false;
    }
    return true;
}

bool write_file(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
    // A bare name such as "F.BIN" has an empty parent path.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (int e = host_files().replace_file(folder, path.filename().string(), bytes)) {
        error = "cannot write " + path.string() + ": " + reason(e, path);
        return false;
    }
    return true;
}

void set_file_hook(pc::HostHook hook) { host_files().set_hook(std::move(hook)); }

}  // namespace tools
