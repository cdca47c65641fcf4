// The virtual drive's overlay: the user's own folder, where the drive keeps
// the files a program writes while the data folder cannot be written (an
// installed game).
//
// For a written file NAME the overlay holds
//   NAME          the copy: the data folder's file with the program's writes;
//   NAME.written  the byte ranges the program wrote, one "OFFSET LENGTH" a
//                 line ("all" when the copy stands on its own, with
//                 "length N" after it once the program set the copy's
//                 length); without it, or when it does not read, the copy
//                 stands on its own too.
// Every byte the program never wrote comes from the data folder's file, so
// a newer data file brings its new contents into the copy while the
// program's own bytes stay. A copy that cannot be read, or is shorter than
// the bytes it must hold (those the program wrote; for a copy that stands
// on its own the length the program gave it, else the data folder's file
// whole), is damaged: it is said on the terminal once, left
// where it is for the user to look at, and the data folder's file is used;
// a later write first moves it aside to NAME.damaged.
//
// Every change is made whole or not at all (HostFiles::replace_file), and
// the list of ranges is written before the bytes it names, so a kill at any
// moment leaves the copy holding either the old bytes or the new ones; the
// temporary file such a kill leaves is removed at the next write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/host_files.h"

namespace pc {

class DosOverlay {
public:
    using Report = std::function<void(const std::string& line)>;

    DosOverlay(HostFiles& host, Report report) : host_(host), report_(std::move(report)) {}
    void set_folders(std::filesystem::path data, std::filesystem::path overlay);
    const std::filesystem::path& folder() const { return overlay_; }

    struct Source {
        std::filesystem::path path;
        bool in_overlay = false;
    };
    // Where `name` (a canonical 8.3 name) is read from: its copy in the
    // overlay, brought up to date with the data folder's file, or the data
    // folder's own entry (of any kind); nothing when neither exists. The
    // copy is rewritten only when `may_refresh` (no handle has it open).
    std::optional<Source> resolve(const std::string& name, bool may_refresh = true);

    // The first write of [at, at + count) to the data folder's `data` file:
    // makes the copy in the overlay and returns its path, or an errno value
    // (said on the terminal).
    int make_copy(const std::filesystem::path& data, uint64_t at, uint64_t count, std::filesystem::path& copy);
    // Before a write of [at, at + count) to the copy `copy` (count 0: the
    // program sets the file's length, after which the copy stands alone).
    int note_write(const std::filesystem::path& copy, uint64_t at, uint64_t count);

    // Files larger than this are not merged with the data folder's file.
    static constexpr uint64_t kMergeLimit = 32u << 20;

private:
    using Range = std::pair<uint64_t, uint64_t>;  // [first, end)
    struct Written {
        bool whole = true;    // the copy stands on its own
        bool listed = false;  // so the list says ("all"), else there is none
        std::vector<Range> ranges;
        std::optional<uint64_t> length;  // of a copy on its own, once the program set it
    };
    // 0, or an errno value; EBADMSG for a list that does not parse. No
    // list: the copy stands alone.
    int read_written(const std::filesystem::path& copy, Written& w);
    int write_written(const std::filesystem::path& copy, const Written& w);
    int move_aside(const std::filesystem::path& damaged);
    void say_once(const std::string& line);

    HostFiles& host_;
    Report report_;
    std::filesystem::path data_, overlay_;
    std::set<std::string> said_;
    std::map<std::string, std::filesystem::path> damaged_;  // canonical name -> its damaged copy
};

// The list's name beside a copy.
std::filesystem::path written_list_of(const std::filesystem::path& copy);

// The entry of `folder` whose name is `name` without regard to case (an
// exact match wins where the host holds several), of any kind.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder, const std::string& name);

}  // namespace pc
