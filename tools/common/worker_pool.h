// Independent pieces of work on every core: the game's state is one global
// data area, so two worlds cannot be worked on by threads of one process.
// Worker processes forked from the tool each start with its state (the
// data files read, the options taken), take the next few items from a
// counter they share, and pass each item's result back through a pipe;
// the tool hands the results on in item order, so that what it prints is
// the same for any number of workers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tools {

// The cores this process may run on (at least 1).
int available_cores();

// Runs work(i) for every item i in 0..count-1 in up to `jobs` worker
// processes and calls take(i, result) here for each, in order of i, as the
// results come. With one job (or when no worker process can be started)
// everything runs in this process. `work` must give the same result for
// an item whatever ran before it in the same process.
//
// False, with `error` saying how the worker ended ("a worker process was
// killed by signal 11 (Segmentation fault)"), when a worker ended before
// passing back all it took: the items before the first one missing have
// been taken, none after it.
bool run_in_workers(size_t count, int jobs, const std::function<std::string(size_t)>& work,
                    const std::function<void(size_t, std::string&)>& take, std::string& error);

}  // namespace tools
