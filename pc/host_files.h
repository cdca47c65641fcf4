// The host's file system as the virtual drive uses it: POSIX calls on
// paths and descriptors, each returning 0 or the errno value it failed
// with. Every call passes a hook first, so that a test can make any one of
// them fail as a full or failing disk would, or end the process there as a
// kill would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pc {

enum class HostCall { open, read, write, sync, size, truncate, rename, make_folder, remove };

// Called before each host call with the path it concerns; a nonzero result
// makes the call fail with that errno value without touching the host.
using HostHook = std::function<int(HostCall call, const std::filesystem::path& path)>;

// What a descriptor refers to.
enum class HostKind { regular, folder, other };

class HostFiles {
public:
    void set_hook(HostHook hook) { hook_ = std::move(hook); }

    // open(2) with O_CLOEXEC added; `fd` is set on success.
    int open(const std::filesystem::path& p, int flags, int& fd, mode_t mode = 0644);
    void close(int fd);
    // Reads up to `n` bytes at `at`, retrying short reads until the end of
    // the file; `got` is how many came.
    int read_at(int fd, const std::filesystem::path& p, void* dest, size_t n, uint64_t at, size_t& got);
    // Writes all `n` bytes at `at` or fails.
    int write_at(int fd, const std::filesystem::path& p, const void* src, size_t n, uint64_t at);
    int sync(int fd, const std::filesystem::path& p);
    int size(int fd, const std::filesystem::path& p, uint64_t& bytes, HostKind& kind);
    int truncate(int fd, const std::filesystem::path& p, uint64_t length);
    int rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // mkdir -p.
    int make_folder(const std::filesystem::path& p);
    int remove(const std::filesystem::path& p);

    // The whole regular file at `p`, at most `limit` bytes (EFBIG beyond).
    int read_file(const std::filesystem::path& p, std::vector<uint8_t>& out, uint64_t limit);
    // Makes `folder`/`name` hold `bytes`, whole or not at all: written to a
    // temporary file of its own (created exclusively, so never through a
    // planted link, and under a name no earlier run left behind), synced,
    // renamed over `name`, and the folder synced.
    int replace_file(const std::filesystem::path& folder, const std::string& name, std::span<const uint8_t> bytes);

    // The temporary names replace_file tries for `name`, in order (a test
    // plants files and links there).
    static std::string temporary_name(const std::string& name, int attempt);
    static constexpr int kTemporaryAttempts = 64;
    // Removes the temporary files that replace_file calls killed part way
    // left in `folder`, once the process that made each is gone.
    void remove_left_temporaries(const std::filesystem::path& folder);

private:
    int hooked(HostCall call, const std::filesystem::path& p) const { return hook_ ? hook_(call, p) : 0; }
    int sync_folder(const std::filesystem::path& folder);

    HostHook hook_;
};

// "No space left on device" and the like, for messages.
std::string host_error_text(int error);

}  // namespace pc
