/*
 * Spreads numbered items over forked processes and hands the results on in item order. The workers
 * draw chunks of item numbers from an atomic counter in shared memory, and each writes its results
 * as records into a pipe of its own. The parent polls the pipes, cuts the bytes back into records
 * and keeps early results in a map until the ones before them are taken. Success is judged by the
 * number of items taken; how a worker ended only serves the error text.
 */
#include "tools/common/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace tools {

int available_cores() {
    cpu_set_t set;
    // The affinity mask counts just the cores this process may use, such as 2 of 8. The count of
    // online cores is the fallback, and max turns a failure's -1 into 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace {

// One result in the pipe: the item, the length, the bytes.
struct RecordHead {
    uint64_t item;
    uint64_t length;
};

// A pipe may accept only a part of the bytes, so each round goes on from where the last one
// stopped. An interrupted call is tried again; any other failure gives false.
bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// A worker's whole life: items from the shared counter, a chunk at a time,
// their results gathered and written a buffer at a time. Never returns.
[[noreturn]] void work_in_child(int fd, std::atomic<uint64_t>& next, size_t count, size_t chunk,
                                const std::function<std::string(size_t)>& work) {
    constexpr size_t flush_bytes = 1 << 16;
    std::string buffer;
    int code = 0;
    try {
        for (;;) {
            // One atomic step claims a whole chunk, so no two workers get the same item. With 10
            // items and chunks of 4 the claims start at 0, 4 and 8, the last one cut to items 8
            // and 9; the next claim gets 12 and ends the loop.
            const uint64_t first = next.fetch_add(chunk);
            if (first >= count) break;
            for (size_t i = size_t(first); i < std::min(count, size_t(first + chunk)); ++i) {
                const std::string result = work(i);
                const RecordHead head{i, result.size()};
                buffer.append(reinterpret_cast<const char*>(&head), sizeof head);
                buffer += result;
                if (buffer.size() >= flush_bytes) {
                    if (!write_all(fd, buffer.data(), buffer.size())) _exit(3);
                    buffer.clear();
                }
            }
        }
        if (!write_all(fd, buffer.data(), buffer.size())) code = 3;
    } catch (...) {
        // An exception must not climb into the child's copy of the parent's stack. Results still
        // in `buffer` are dropped, and the parent finds them missing.
        code = 4;
    }
    // Nothing of the tool's own ending (its buffers, its destructors) runs
    // in a worker.
    _exit(code);
}

// The parent's side of one worker. `fd` is the read end of its pipe, -1 once closed; `incoming`
// holds bytes that do not yet make a whole record.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string incoming;
};

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "ended with code " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

// Takes the complete records at the front of `in` into `pending`.
void take_records(std::string& in, std::map<size_t, std::string>& pending) {
    size_t at = 0;
    while (in.size() - at >= sizeof(RecordHead)) {
        RecordHead head;
        // Copied out, as a head can start at any byte offset and may not be aligned.
        std::memcpy(&head, in.data() + at, sizeof head);
        // With a head of 16 bytes and a length of 5, a record takes 21 bytes. If only 18 have
        // come, they all stay in `in` for the next read.
        if (in.size() - at - sizeof head < head.length) break;
        pending[size_t(head.item)] = in.substr(at + sizeof head, size_t(head.length));
        at += sizeof head + size_t(head.length);
    }
    in.erase(0, at);
}

}  // namespace

bool run_in_workers(size_t count, int jobs, const std::function<std::string(size_t)>& work,
                    const std::function<void(size_t, std::string&)>& take, std::string& error) {
    // At least one job and at most one per item: 500 jobs for 300 items become 300, and no items
    // give one job.
    jobs = int(std::min<size_t>(size_t(std::max(jobs, 1)), std::max<size_t>(count, 1)));
    // Ordinary memory is copied by fork; a shared mapping stays common to all the workers.
    // MAP_FAILED also stands for the case of one job, so both go to the loop in this process.
    void* shared = jobs > 1 ? mmap(nullptr, sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE,
                                   MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                            : MAP_FAILED;
    if (shared == MAP_FAILED) {
        for (size_t i = 0; i < count; ++i) {
            std::string result = work(i);
            take(i, result);
        }
        return true;
    }
    auto* next = new (shared) std::atomic<uint64_t>(0);
    // Small chunks keep the workers busy to the end; a few per worker and
    // round keep the counter cold.
    const size_t chunk = std::max<size_t>(1, count / (size_t(jobs) * 16));

    std::fflush(nullptr);  // nothing buffered is written twice
    std::vector<Worker> workers;
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        // A pipe or fork that fails only stops the starting of more workers: those already running
        // share the counter and get through all the items.
        if (pipe2(fds, O_CLOEXEC) != 0) break;
        const pid_t pid = fork();
        // The child keeps just its write end and the parent just the read ends. A write end left
        // open in the parent would hide the end of the data, and read ends left open in a child
        // would keep another worker from seeing that the parent had closed its pipe.
        if (pid == 0) {
            ::close(fds[0]);
            for (const Worker& w : workers) ::close(w.fd);
            work_in_child(fds[1], *next, count, chunk, work);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        workers.push_back({pid, fds[0], {}});
    }

    std::map<size_t, std::string> pending;
    size_t taken = 0;
    // Hands on results while the next one in order is there: with 0, 1 and 3 in the map, 0 and 1
    // go out and 3 waits for 2.
    auto take_ready = [&] {
        for (auto it = pending.find(taken); it != pending.end(); it = pending.find(taken)) {
            take(taken, it->second);
            pending.erase(it);
            ++taken;
        }
    };
    if (workers.empty()) {
        // No worker could start: all of it here.
        munmap(shared, sizeof(std::atomic<uint64_t>));
        for (size_t i = 0; i < count; ++i) {
            std::string result = work(i);
            take(i, result);
        }
        return true;
    }

    std::vector<pollfd> polls;
    char buffer[1 << 16];
    for (;;) {
        polls.clear();
        for (const Worker& w : workers)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& p : polls) {
            // A worker that has ended can leave bytes in its pipe, so POLLHUP leads to a read too;
            // the pipe is closed only when read gives 0 or an error.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // This finds a worker each time: `polls` holds each open descriptor once, and a
            // worker's `fd` changes only when its own entry is handled.
            Worker& w =
                *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == p.fd; });
            const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                continue;
            }
            w.incoming.append(buffer, size_t(n));
            take_records(w.incoming, pending);
        }
        take_ready();
    }
    // Were the loop left early, the workers still writing end on a closed
    // pipe rather than wait for ever.
    for (Worker& w : workers)
        if (w.fd >= 0) ::close(w.fd);

    std::string ending;
    for (Worker& w : workers) {
        int status = 0;
        // Every worker is waited for, whatever its ending, so none is left as a zombie.
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && ending.empty())
            ending = "a worker process " + how_it_ended(status);
    }
    munmap(shared, sizeof(std::atomic<uint64_t>));
    take_ready();
    // `taken` counts an unbroken run from item 0, so equality means that all are done, even if a
    // worker ended badly after its last result.
    if (taken == count) return true;
    error = ending.empty() ? "a worker process ended early" : ending;
    return false;
}

}  // namespace tools
