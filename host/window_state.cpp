/*
 * Reads and writes a window's state as short lines of text, and works out from that state, the
 * options and the screens how the window opens. Reading gives a state whatever the text holds: bad
 * lines are said and skipped, and what is missing stays unknown. Writing fills a temporary file
 * and puts it in the old one's place as the last step. The choice of the opening rectangle touches
 * no file, so it can be tried with made-up screens.
 */
#include "host/window_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "host/headless/script.h"
#include "host/settings.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The most a size or place may be, either way: far beyond any desktop.
constexpr int kMaxCoordinate = 1 << 20;

// The whole text must be the number: "12px" is refused, as is a value too large for an int. n may
// be changed even when the answer is false, so look at the answer first.
bool number(const std::string& text, int& n) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && n > -kMaxCoordinate && n < kMaxCoordinate;
}

}  // namespace

WindowState read_window_state(const fs::path& file, std::vector<std::string>& said) {
    WindowState s;
    std::string text, error;
    const std::string where = printable(file.string(), 200);
    if (!read_settings_text(file, text, error)) {
        if (!error.empty()) said.push_back("cannot read the window's state " + where + ": " + error);
        return s;
    }
    const SettingsText lines = split_settings(text);
    auto fault = [&](int line, const std::string& why) {
        said.push_back(where + ":" + std::to_string(line) + ": " + why + " (line ignored)");
    };
    for (const SettingsFault& f : lines.faults) fault(f.number, f.why);
    bool has_x = false, has_y = false;
    for (const SettingsLine& line : lines.lines) {
        int n = 0;
        const bool is_number = number(line.value, n);
        // A known name with a value it cannot take ends in the same fault as an unknown name; a
        // later good line replaces an earlier one.
        if (line.name == "fullscreen" && (line.value == "yes" || line.value == "no")) {
            s.fullscreen = line.value == "yes";
        } else if ((line.name == "width" || line.name == "height") && is_number && n > 0) {
            (line.name == "width" ? s.width : s.height) = n;
        } else if ((line.name == "x" || line.name == "y") && is_number) {
            (line.name == "x" ? s.x : s.y) = n;
            (line.name == "x" ? has_x : has_y) = true;
        } else {
            fault(line.number, "\"" + printable(line.name) + " = " + printable(line.value) +
                                   "\" is no part of a window's state");
        }
    }
    // Half a size is none. The place has flags of its own, because 0 is a good coordinate.
    if (!s.width || !s.height) s.width = s.height = 0;
    s.placed = has_x && has_y;
    return s;
}

bool write_window_state(const fs::path& file, const WindowState& s, std::string& error) {
    std::string text = "# The window as it was left, for the next start: the game writes this file.\n";
    if (s.width > 0)
        text += "width = " + std::to_string(s.width) + "\nheight = " + std::to_string(s.height) + "\n";
    if (s.placed) text += "x = " + std::to_string(s.x) + "\ny = " + std::to_string(s.y) + "\n";
    text += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";

    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Made in the same folder, since a rename cannot cross file systems; mkstemp puts the real
    // name in place of the X's.
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot write in " + file.parent_path().string() + ": " + std::strerror(errno);
        return false;
    }
    int failed = 0;
    // A write may take only part of the text or be interrupted, so the loop goes on from what is
    // done.
    for (size_t done = 0; done < text.size() && !failed;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) failed = errno;
        if (n > 0) done += size_t(n);
    }
    // Synced before the rename, so that the new name does not come to stand for text that never
    // reached the disk.
    if (!failed && ::fsync(fd) != 0) failed = errno;
    if (::close(fd) != 0 && !failed) failed = errno;
    // Renamed over the old one whole: a crash leaves the old state or the new.
    if (!failed && ::rename(temporary.c_str(), file.c_str()) != 0) failed = errno;
    if (failed) {
        ::unlink(temporary.c_str());
        error = "cannot write " + file.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

namespace {

// How much of the window's top edge must be on a screen for it to be
// taken back there: enough to take hold of it.
constexpr int kTopEdgeShown = 64;

// The shown part is the overlap of two spans, negative when they lie apart. A window narrower than
// 64 must show its whole width.
bool top_edge_on(const Rect& screen, int x, int y, int width) {
    const int shown = std::min(x + width, screen.x + screen.w) - std::max(x, screen.x);
    return y >= screen.y && y < screen.y + screen.h && shown >= std::min(width, kTopEdgeShown);
}

}  // namespace

WindowStart window_start(int scale, std::optional<bool> fullscreen, const WindowState& left,
                         const std::vector<Rect>& screens) {
    WindowStart s;
    s.fullscreen = fullscreen.value_or(left.fullscreen);
    const bool left_size = !scale && left.width > 0 && left.height > 0;
    const Rect* screen = screens.empty() ? nullptr : &screens.front();
    if (left.placed) {
        const int width = left_size ? left.width : kLogicalWidth * (scale ? scale : kDefaultScale);
        for (const Rect& r : screens)
            if (top_edge_on(r, left.x, left.y, width)) {
                screen = &r;
                s.placed = true;
                s.rect.x = left.x;
                s.rect.y = left.y;
                break;
            }
    }
    if (left_size) {
        s.rect.w = std::max(left.width, kMinWindowWidth);
        s.rect.h = std::max(left.height, kMinWindowHeight);
        if (screen) {
            // The smallest size wins over a screen that is smaller still. Only the size is fitted:
            // the corner stays where it was left.
            s.rect.w = std::max(std::min(s.rect.w, screen->w), kMinWindowWidth);
            s.rect.h = std::max(std::min(s.rect.h, screen->h), kMinWindowHeight);
        }
        return s;
    }
    // Scale 5 is 1600 x 1200, too high for a 1920 x 1040 screen, so 4 is taken: 1280 x 960. With
    // no screen known the scale stays as asked.
    int n = scale ? scale : kDefaultScale;
    while (n > 1 && screen && (kLogicalWidth * n > screen->w || kLogicalHeight * n > screen->h)) --n;
    s.rect.w = kLogicalWidth * n;
    s.rect.h = kLogicalHeight * n;
    return s;
}

}  // namespace host
