/*
 * Performs file operations through POSIX descriptors and builds whole-file reading and replacement
 * on top of them. The larger operations go through the class's own open, read, write, sync and
 * rename steps, so a hook can stop them midway; the path passed beside a descriptor serves only
 * that hook. Replacement fills a temporary file in the target folder and renames it into place.
 * The temporary's name carries the process id, which the later sweep parses to decide whether its
 * maker is gone.
 */
#include "pc/host_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace fs = std::filesystem;

int HostFiles::open(const fs::path& p, int flags, int& fd, mode_t mode) {
    // A hook failure leaves fd untouched; a failed open leaves -1 in it.
    if (int e = hooked(HostCall::open, p)) return e;
    do fd = ::open(p.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

void HostFiles::close(int fd) {
    if (fd >= 0) ::close(fd);
}

int HostFiles::read_at(int fd, const fs::path& p, void* dest, size_t n, uint64_t at, size_t& got) {
    got = 0;
    if (int e = hooked(HostCall::read, p)) return e;
    auto* d = static_cast<uint8_t*>(dest);
    while (got < n) {
        // pread leaves the descriptor's own position alone. If 4 of 10 bytes come, the next round
        // asks for 6 at at + 4.
        ssize_t r = ::pread(fd, d + got, n - got, off_t(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno;
        // End of file is success, so callers must compare got with n.
        if (r == 0) break;
        got += size_t(r);
    }
    return 0;
}

int HostFiles::write_at(int fd, const fs::path& p, const void* src, size_t n, uint64_t at) {
    if (int e = hooked(HostCall::write, p)) return e;
    const auto* s = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd, s + done, n - done, off_t(at + done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (w == 0) return ENOSPC;
        done += size_t(w);
    }
    return 0;
}

int HostFiles::sync(int fd, const fs::path& p) {
    if (int e = hooked(HostCall::sync, p)) return e;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int HostFiles::size(int fd, const fs::path& p, uint64_t& bytes, HostKind& kind) {
    if (int e = hooked(HostCall::size, p)) return e;
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    bytes = uint64_t(st.st_size);
    kind = S_ISREG(st.st_mode) ? HostKind::regular : S_ISDIR(st.st_mode) ? HostKind::folder : HostKind::other;
    return 0;
}

int HostFiles::truncate(int fd, const fs::path& p, uint64_t length) {
    if (int e = hooked(HostCall::truncate, p)) return e;
    return ::ftruncate(fd, off_t(length)) == 0 ? 0 : errno;
}

int HostFiles::rename(const fs::path& from, const fs::path& to) {
    // The hook sees the destination, not the temporary's path.
    if (int e = hooked(HostCall::rename, to)) return e;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int HostFiles::make_folder(const fs::path& p) {
    if (int e = hooked(HostCall::make_folder, p)) return e;
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) return ec.value();
    // An existing non-folder at `p` gives no error above.
    return fs::is_directory(p, ec) ? 0 : ENOTDIR;
}

int HostFiles::remove(const fs::path& p) {
    if (int e = hooked(HostCall::remove, p)) return e;
    return ::unlink(p.c_str()) == 0 ? 0 : errno;
}

int HostFiles::read_file(const fs::path& p, std::vector<uint8_t>& out, uint64_t limit) {
    out.clear();
    int fd = -1;
    // O_NONBLOCK keeps a FIFO without a writer from hanging the open; the kind check then rejects
    // it.
    if (int e = open(p, O_RDONLY | O_NONBLOCK, fd)) return e;
    uint64_t bytes = 0;
    HostKind kind{};
    int e = size(fd, p, bytes, kind);
    if (!e && kind == HostKind::folder) e = EISDIR;
    else if (!e && kind != HostKind::regular) e = EINVAL;
    else if (!e && bytes > limit) e = EFBIG;
    if (!e) {
        out.resize(size_t(bytes));
        size_t got = 0;
        e = read_at(fd, p, out.data(), out.size(), 0, got);
        // A file that shrank after size() is trimmed to what came; one that grew is read only to
        // the old size, so limit still holds.
        out.resize(got);
    }
    close(fd);
    return e;
}

std::string HostFiles::temporary_name(const std::string& name, int attempt) {
    // Attempt 2 for save.dat in process 1234 gives save.dat.1234-2.partial; maker_of_temporary
    // relies on this form.
    return name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".partial";
}

int HostFiles::sync_folder(const fs::path& folder) {
    int fd = -1;
    if (int e = open(folder, O_RDONLY | O_DIRECTORY, fd)) return e;
    int e = sync(fd, folder);
    close(fd);
    // Some file systems cannot sync a folder; the rename stands regardless.
    return e == EINVAL ? 0 : e;
}

namespace {

// The process whose temporary file `file` (NAME.PID-N.partial) is, or 0.
pid_t maker_of_temporary(const std::string& file) {
    const std::string suffix = ".partial";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string stem = file.substr(0, file.size() - suffix.size());
    const size_t dot = stem.rfind('.'), dash = stem.rfind('-');
    // Both numbers need a digit: in a.1234-2 the dot is at 1 and the dash at 6, leaving four
    // digits of process id.
    if (dot == std::string::npos || dash == std::string::npos || dash < dot + 2 || dash + 1 == stem.size())
        return 0;
    for (size_t i = dot + 1; i < stem.size(); ++i)
        if (i != dash && (stem[i] < '0' || stem[i] > '9')) return 0;
    // Nine digits fit a 32-bit pid_t; ten might not.
    if (dash - dot - 1 > 9) return 0;
    return pid_t(std::stol(stem.substr(dot + 1, dash - dot - 1)));
}

}  // namespace

// A save killed part way leaves its temporary file; nothing else will ever
// take it away. One whose process is gone is removed (a process that still
// runs may be saving now; one that cannot be asked about is let be).
void HostFiles::remove_left_temporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t maker = maker_of_temporary(it->path().filename().string());
        if (maker <= 0 || maker == getpid()) continue;
        // Signal 0 only tests for existence. EPERM means the process exists, so only ESRCH lets
        // the file go.
        if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
        std::error_code kind;
        // symlink_status looks at a link itself, which is also what unlink removes. A failed
        // removal does not stop the sweep.
        if (!fs::is_directory(it->symlink_status(kind))) remove(it->path());
    }
}

int HostFiles::replace_file(const fs::path& folder, const std::string& name, std::span<const uint8_t> bytes) {
    fs::path temporary;
    int fd = -1;
    // Starting at EEXIST enters the loop; any other result ends it, and 64 collisions return
    // EEXIST.
    int e = EEXIST;
    // O_EXCL fails on anything already there, a dangling link included, and
    // O_NOFOLLOW keeps a link from being followed even so.
    for (int attempt = 0; attempt < kTemporaryAttempts && e == EEXIST; ++attempt) {
        temporary = folder / temporary_name(name, attempt);
        e = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, fd, 0644);
    }
    if (e) return e;
    e = write_at(fd, temporary, bytes.data(), bytes.size(), 0);
    // Syncing before the rename keeps a crash from leaving the final name on unwritten data.
    if (!e) e = sync(fd, temporary);
    close(fd);
    if (!e) e = rename(temporary, folder / name);
    if (e) {
        ::unlink(temporary.c_str());
        return e;
    }
    // An error from here comes after the rename, so name already holds the new bytes.
    return sync_folder(folder);
}

std::string host_error_text(int error) { return std::strerror(error); }

}  // namespace pc
