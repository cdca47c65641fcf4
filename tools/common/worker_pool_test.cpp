#include "tools/common/worker_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tools {
namespace {

// Global state, as the game's: each item's result must not depend on it.
int last_item = -1;

// A result that names its item, long for some items (more than a pipe
// holds at once) and empty for others.
std::string result_of(size_t i) {
    last_item = int(i);
    if (i % 10 == 3) return "";
    return "item " + std::to_string(i) + std::string(i % 17 == 5 ? 200000 : i % 7, char('a' + i % 26));
}

struct Outcome {
    bool ok = false;
    std::string error;
    std::vector<size_t> order;
    std::vector<std::string> results;
    std::vector<pid_t> pids;
};

Outcome run(size_t count, int jobs, std::function<std::string(size_t)> work) {
    Outcome r;
    r.ok = run_in_workers(
        count, jobs,
        [&](size_t i) {
            const pid_t pid = getpid();
            return std::string(reinterpret_cast<const char*>(&pid), sizeof pid) + work(i);
        },
        [&](size_t i, std::string& result) {
            r.order.push_back(i);
            pid_t pid;
            std::memcpy(&pid, result.data(), sizeof pid);
            r.pids.push_back(pid);
            r.results.push_back(result.substr(sizeof pid));
        },
        r.error);
    return r;
}

TEST(WorkerPool, ResultsComeInItemOrderForAnyNumberOfWorkers) {
    constexpr size_t count = 300;
    std::vector<std::string> expected;
    for (size_t i = 0; i < count; ++i) expected.push_back(result_of(i));
    std::vector<size_t> in_order(count);
    for (size_t i = 0; i < count; ++i) in_order[i] = i;
    for (int jobs : {1, 2, 4, 7, 500}) {
        last_item = -1;
        const Outcome r = run(count, jobs, result_of);
        ASSERT_TRUE(r.ok) << jobs << ": " << r.error;
        EXPECT_EQ(r.order, in_order) << jobs;
        EXPECT_EQ(r.results, expected) << jobs;
        // One job works here; more work in processes of their own, which
        // leave this one's state as it was.
        for (pid_t pid : r.pids) EXPECT_EQ(pid == getpid(), jobs == 1) << jobs;
        EXPECT_EQ(last_item, jobs == 1 ? int(count - 1) : -1) << jobs;
    }
    EXPECT_TRUE(run(0, 4, result_of).ok);
}

TEST(WorkerPool, AWorkerThatDiesIsSaidAndNothingAfterItsItemIsTaken) {
    for (int jobs : {2, 5}) {
        const Outcome r = run(200, jobs, [](size_t i) {
            if (i == 37) raise(SIGKILL);
            return std::to_string(i);
        });
        EXPECT_FALSE(r.ok) << jobs;
        EXPECT_EQ(r.error, "a worker process was killed by signal 9 (Killed)") << jobs;
        // The dead worker's item and whatever it had not yet passed back are
        // missing: what was taken is the run of items before them.
        EXPECT_LE(r.order.size(), 37u) << jobs;
        for (size_t i = 0; i < r.order.size(); ++i) EXPECT_EQ(r.order[i], i);
    }
}

}  // namespace
}  // namespace tools
