// Whole files for the tools: the data files they check and the sources they
// read, through the same host calls as the virtual drive, so that every
// failure names the file and the system's reason in one line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pc/host_files.h"

namespace tools {

// No data file or source comes near this; a larger file is refused.
constexpr uint64_t file_size_limit = 64u << 20;

// The whole regular file at `path`. False, with `error` "PATH: reason"
// ("build/data/F.BIN: Is a directory"), when it cannot be opened or read:
// missing, a folder, a pipe or device, a read error, too large.
bool read_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error);

// Makes `path` hold `bytes`, whole or not at all (a temporary file in the
// same folder, renamed over it). False, with `error` "cannot write PATH:
// reason", when it cannot.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);

// Tests: every host call of the two passes this first, as the virtual
// drive's hook does (nonzero: the call fails with that errno value).
void set_file_hook(pc::HostHook hook);

}  // namespace tools
