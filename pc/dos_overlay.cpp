/*
 * Decides whether a drive file is read from the data folder or from its saved copy, and keeps
 * beside a copy the list of the program's own bytes. resolve() looks a name up in both folders,
 * checks the copy against its list and merges the data folder's current bytes into it. make_copy()
 * creates list and copy at the first write, and note_write() extends the list ahead of later ones.
 * A damaged copy found by resolve() is remembered in damaged_, which is how make_copy() knows to
 * move it aside, so resolve() has to come first.
 */
#include "pc/dos_overlay.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

namespace pc {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Stops at the first line that does not read and leaves what it had gathered in the outputs, so a
// caller that goes on after false has to reset them. An empty list is valid and means no ranges.
bool parse_written(const std::vector<uint8_t>& bytes, std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                   bool& whole, std::optional<uint64_t>& length) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    whole = false;
    ranges.clear();
    length.reset();
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "all") {
            whole = true;
            continue;
        }
        std::istringstream words(line);
        uint64_t at = 0, count = 0;
        std::string rest;
        if (line.rfind("length ", 0) == 0) {
            words >> rest;
            // A word after the number spoils the line. A negative number wraps to a huge unsigned
            // one and fails the limit.
            if (!(words >> at) || (words >> rest) || at > DosOverlay::kMergeLimit) return false;
            length = at;
            continue;
        }
        // Both numbers are held to kMergeLimit, so at + count below cannot overflow. "16 8"
        // becomes the range {16, 24}.
        if (!(words >> at >> count) || (words >> rest) || count == 0 || at > DosOverlay::kMergeLimit ||
            count > DosOverlay::kMergeLimit)
            return false;
        ranges.push_back({at, at + count});
    }
    return true;
}

// Sorted, with touching and overlapping ranges joined.
void add_range(std::vector<std::pair<uint64_t, uint64_t>>& ranges, std::pair<uint64_t, uint64_t> r) {
    ranges.push_back(r);
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<uint64_t, uint64_t>> joined;
    for (const auto& x : ranges) {
        // The max matters for a range inside another: after [0, 10), [2, 5) must not pull the end
        // back to 5. Adding [4, 8) to [0, 4) and [8, 12) leaves the single range [0, 12).
        if (!joined.empty() && x.first <= joined.back().second) joined.back().second = std::max(joined.back().second, x.second);
        else joined.push_back(x);
    }
    ranges = std::move(joined);
}

}  // namespace

fs::path written_list_of(const fs::path& copy) { return fs::path(copy.string() + ".written"); }

std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
    std::optional<fs::path> found;
    // An error while listing ends the loop, and the best match so far is returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string host = it->path().filename().string();
        // Only the host's name is raised to upper case, so `name` must come in upper case already.
        if (upper(host) != name) continue;
        if (host == name) return it->path();
        // Among several inexact matches the smallest path wins, so the answer does not depend on
        // the order in which the host lists the folder.
        if (!found || it->path() < *found) found = it->path();
    }
    return found;
}

void DosOverlay::set_folders(fs::path data, fs::path overlay) {
    data_ = std::move(data);
    overlay_ = std::move(overlay);
    // Both belong to the old folders: messages may be said again, and a stale damaged_ entry would
    // make make_copy() move a file of the former overlay.
    said_.clear();
    damaged_.clear();
}

void DosOverlay::say_once(const std::string& line) {
    if (said_.insert(line).second && report_) report_(line);
}

int DosOverlay::read_written(const fs::path& copy, Written& w) {
    std::vector<uint8_t> bytes;
    int e = host_.read_file(written_list_of(copy), bytes, 1 << 20);
    // A missing list is no error: the default Written has `whole` set, so the copy stands alone.
    if (e == ENOENT) {
        w = Written{};
        return 0;
    }
    if (e) return e;
    w.listed = true;
    return parse_written(bytes, w.ranges, w.whole, w.length) ? 0 : EBADMSG;
}

int DosOverlay::write_written(const fs::path& copy, const Written& w) {
    std::string text = "# The bytes the game wrote to " + copy.filename().string() +
                       "; every other byte comes from the data folder.\n";
    if (w.whole) text += "all\n";
    if (w.whole && w.length) text += "length " + std::to_string(*w.length) + "\n";
    // Ranges are kept as [first, end) but written as offset and length: {16, 24} gives "16 8".
    for (const Range& r : w.ranges) text += std::to_string(r.first) + " " + std::to_string(r.second - r.first) + "\n";
    return host_.replace_file(copy.parent_path(), written_list_of(copy).filename().string(),
                              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<DosOverlay::Source> DosOverlay::resolve(const std::string& name, bool may_refresh) {
    std::optional<fs::path> data = find_entry(data_, name);
    std::optional<fs::path> copy = find_entry(overlay_, name);
    if (!copy) {
        if (!data) return std::nullopt;
        return Source{*data, false};
    }

    std::vector<uint8_t> copy_bytes, data_bytes;
    // A missing data file counts as ENOENT, so one test of data_error below covers both absent and
    // unreadable.
    int data_error = data ? host_.read_file(*data, data_bytes, kMergeLimit) : ENOENT;
    int copy_error = host_.read_file(*copy, copy_bytes, kMergeLimit);
    if (copy_error == EFBIG) return Source{*copy, true};  // too large to check or merge: as it stands
    Written w;
    if (int e = copy_error ? 0 : read_written(*copy, w)) {
        // Without its list the copy is taken as it stands: nothing the
        // program wrote is lost, though nothing new comes in either.
        say_once("the list " + written_list_of(*copy).string() +
                 (e == EBADMSG ? " does not read as byte ranges" : " cannot be read (" + host_error_text(e) + ")") +
                 "; using the saved copy " + copy->string() + " as it stands");
        // The failed parse may have cleared `whole` and left some ranges behind; the default makes
        // the copy stand alone again.
        w = Written{};
    }
    std::string damage;
    if (copy_error) {
        damage = "cannot be read (" + host_error_text(copy_error) + ")";
    } else {
        // A copy that stands on its own holds the length the program gave
        // it, or else (without a list, or with "all" alone) all that the
        // data folder's file held when it was made.
        uint64_t needed = !w.whole ? 0 : w.length ? *w.length : !data_error ? data_bytes.size() : 0;
        // The copy must reach the end of the last range. With ranges [0, 4) and [100, 120), a copy
        // of 90 bytes is reported as 90 of 120.
        for (const Range& r : w.ranges) needed = std::max(needed, r.second);
        if (copy_bytes.size() < needed)
            damage = "is damaged (cut short: " + std::to_string(copy_bytes.size()) + " of " + std::to_string(needed) +
                     " bytes)";
    }
    if (!damage.empty()) {
        damaged_[name] = *copy;
        say_once("the saved copy " + copy->string() + " " + damage + "; " +
                 (data ? "using " + data->string() + " instead" : "the data folder has no " + name + " either") +
                 ", and keeping the copy for you to look at");
        if (!data) return std::nullopt;
        return Source{*data, false};
    }
    // The copy passed its checks, so an earlier mark must go, or make_copy() could move a good
    // file aside.
    damaged_.erase(name);
    if (w.whole || data_error || !may_refresh) return Source{*copy, true};

    // The data folder's bytes where the program wrote none.
    uint64_t length = data_bytes.size();
    // The merged file ends with the data folder's file or the last range, whichever is later: 100
    // data bytes and a range [120, 124) give 124 bytes.
    for (const Range& r : w.ranges) length = std::max(length, r.second);
    std::vector<uint8_t> merged(size_t(length), 0);
    // An index past the data folder's bytes is below the end of some range, and the length check
    // above has shown that the copy reaches that far.
    for (size_t i = 0; i < merged.size(); ++i) merged[i] = i < data_bytes.size() ? data_bytes[i] : copy_bytes[i];
    for (const Range& r : w.ranges)
        std::copy(copy_bytes.begin() + long(r.first), copy_bytes.begin() + long(r.second), merged.begin() + long(r.first));
    // An unchanged copy is not rewritten. A failed rewrite is only reported, since the old copy
    // still holds the program's bytes.
    if (merged != copy_bytes) {
        if (int e = host_.replace_file(copy->parent_path(), copy->filename().string(), merged))
            say_once("cannot bring " + data->string() + " into the saved copy " + copy->string() + " (" +
                     host_error_text(e) + "); reading the copy as it is");
    }
    return Source{*copy, true};
}

int DosOverlay::move_aside(const fs::path& damaged) {
    std::error_code ec;
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = fs::path(damaged.string() + (n == 1 ? ".damaged" : ".damaged-" + std::to_string(n)));
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        // The names tried run from ".damaged" over ".damaged-2" to ".damaged-1000".
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
        if (n == 1000) return EEXIST;
    }
    if (int e = host_.rename(damaged, aside)) return e;
    report_("kept the damaged copy " + damaged.string() + " as " + aside.string());
    return 0;
}

int DosOverlay::make_copy(const fs::path& data, uint64_t at, uint64_t count, fs::path& copy) {
    const std::string name = data.filename().string();
    auto cannot = [&](const std::string& what, int e) {
        report_("cannot save " + name + ": " + what + " (" + host_error_text(e) + "); " + data.string() +
                " is as it was");
        return e;
    };
    if (overlay_.empty()) return EROFS;
    if (int e = host_.make_folder(overlay_)) return cannot("cannot make the folder " + overlay_.string(), e);
    // damaged_ is keyed by the upper-case name given to resolve(), while the data file's own name
    // may be in any case.
    if (auto d = damaged_.find(upper(name)); d != damaged_.end()) {
        std::error_code ec;
        // The user may have removed the damaged copy meanwhile; then only the mark is dropped. If
        // the move fails the mark stays, and the next write tries again.
        if (fs::exists(fs::symlink_status(d->second, ec))) {
            if (int e = move_aside(d->second)) return cannot("cannot move the damaged copy " + d->second.string() + " aside", e);
        }
        damaged_.erase(d);
    }
    copy = overlay_ / name;
    Written w;
    // A count of 0 means the program sets the length to `at`, so the list says "all" with that
    // length instead of naming a range.
    w.whole = count == 0;
    if (count) w.ranges.push_back({at, at + count});
    else w.length = at;
    // The list goes first: a kill after it leaves a list without a copy, which resolve() ignores.
    // A copy without its list would pass for one that stands alone and take in no newer data.
    if (int e = write_written(copy, w)) return cannot("cannot write in the folder " + overlay_.string(), e);
    std::vector<uint8_t> bytes;
    if (int e = host_.read_file(data, bytes, kMergeLimit)) return cannot("cannot read " + data.string(), e);
    if (int e = host_.replace_file(overlay_, name, bytes)) return cannot("cannot write in the folder " + overlay_.string(), e);
    return 0;
}

int DosOverlay::note_write(const fs::path& copy, uint64_t at, uint64_t count) {
    // Every save into the folder clears what killed saves left there.
    host_.remove_left_temporaries(copy.parent_path());
    Written w;
    // A list gone bad since the copy was opened: the copy stands alone now.
    bool spoilt = read_written(copy, w) != 0;
    if (spoilt) w = Written{};
    if (w.whole) {
        // A copy that stands alone has no ranges to extend, so its list changes only when the
        // program sets a different length.
        if (count == 0 && w.length != at) {
            w.length = at;
            return write_written(copy, w);
        }
        // Writing "all" here replaces the list that did not read.
        return spoilt ? write_written(copy, w) : 0;
    }
    // The ranges are dropped because merging has to stop: otherwise resolve() would fill a
    // shortened file up again from the data folder.
    if (count == 0) {
        w.whole = true;
        w.ranges.clear();
        w.length = at;
    } else {
        // Bytes already listed need no new list: with [0, 100) stored, a write of 10 bytes at 40
        // ends at 50 and returns here. One range is enough to test because add_range() joins those
        // that touch.
        for (const Range& r : w.ranges)
            if (r.first <= at && at + count <= r.second) return 0;
        add_range(w.ranges, {at, at + count});
    }
    return write_written(copy, w);
}

}  // namespace pc
