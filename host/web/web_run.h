// How a program starts in the page: the options (page.js gives them from
// the page's address), the virtual drive on the page's files, and the game
// under the web host, or under an input script: in simulated time, or in
// real time when it is a recording the player watches.
#pragma once

#include "host/run.h"

namespace host {

// The data files are the page's own (in /data, read only); what the game
// writes is kept in kSaveFolder, which page.js fills from the browser's
// storage before the program starts and which goes back to the storage
// before a write returns. A script's header is taken as --headless takes
// it (a recording that names its best world is played on a scratch copy
// of the progress file); a recording watched writes only in a scratch
// folder, kWatchSaveFolder when its header names no best world. Returns
// the exit code as run() gives it.
int run_in_page(int argc, char** argv, const Program& program);

constexpr const char* kSaveFolder = "/save";
constexpr const char* kWatchSaveFolder = "/watch-saves";

}  // namespace host
