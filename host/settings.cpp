/*
 * Reads the player's settings file into Options, and writes a first one to edit. On reading, the
 * whole text is loaded with a size limit, cut into numbered settings and faults, and each setting
 * is handed to the same option table that serves the command line. Problems come back as lines to
 * print, never as a failure that stops the caller. The template is made from that table too, so an
 * option's in_file decides both whether a file may set it and whether the template lists it.
 */
#include "host/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "host/headless/script.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlanks = " \t";

// All blanks gives an empty view; without the early return, substr would throw on npos. The result
// points into the caller's text.
std::string_view trim(std::string_view s) {
    const size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

// The line without its comment: "#" at its start or after a blank.
std::string_view uncommented(std::string_view line) {
    // So "/games/k#1" stays whole, while "40 # quieter" is cut to "40 ", whose last blank trim()
    // takes off.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Says which control character the line holds, or "" for none. A tab passes, as it counts as a
// blank. The cast is needed where char is signed: the bytes of UTF-8 letters would be negative
// there, and so below 0x20.
std::string control_character(std::string_view line) {
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
            char hex[40];
            std::snprintf(hex, sizeof hex, "a control character (0x%02X)", static_cast<unsigned char>(c));
            return hex;
        }
    return "";
}

}  // namespace

// Works on views into `text` and copies into strings only what it keeps. Lines and faults go to
// two lists, each in rising line number, which apply_settings_file relies on to merge them again.
SettingsText split_settings(std::string_view text) {
    SettingsText r;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // an editor's byte-order mark
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline at the end of the text, `end` is npos: the rest is the last line and
        // all of it goes. Adding 1 to npos would give 0, and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Looked for after the CR of a CRLF line is gone, so that one is no fault, but before the
        // comment is cut, so a control character inside a comment is.
        if (std::string why = control_character(line); !why.empty()) {
            r.faults.push_back({number, why});
            continue;
        }
        line = trim(uncommented(line));
        if (line.empty()) continue;
        // The first "=" divides the line: "a = b = c" is the name "a" with the value "b = c". An
        // empty value passes here and is refused by apply_line.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            r.faults.push_back(
                {number, "\"" + printable(std::string(line)) + "\" is no setting (name = value)"});
            continue;
        }
        std::string_view name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (name.empty()) {
            r.faults.push_back({number, "a value without a name"});
            continue;
        }
        r.lines.push_back({number, std::string(name), std::string(value)});
    }
    return r;
}

bool read_settings_text(const fs::path& file, std::string& text, std::string& error) {
    // Not blocked by a pipe or a device: those are refused once open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ENOENT ? "" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read. Should
    // fstat fail, `st` is still all zero and the answer is "it is not a file".
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file";
        ::close(fd);
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        // Counted as the text comes in, so no more than one buffer beyond the limit is ever held.
        // A file of exactly kMaxSettingsBytes passes.
        if (text.size() > kMaxSettingsBytes) {
            error = "it is longer than 1 MiB";
            break;
        }
    }
    ::close(fd);
    // Success means that `error` stayed empty, so the caller has to pass it in empty, as
    // apply_settings_file does.
    return error.empty();
}

namespace {

// Why `line` cannot set `options` (empty when it did).
std::string apply_line(const SettingsLine& line, const fs::path& file, Options& options) {
    // A name that starts with a dash is not looked up with two more in front. "--scale" thus gets
    // no spec, and the next test finds it as it stands and tells the player to write "scale".
    const OptionSpec* spec = line.name.rfind('-', 0) == 0 ? nullptr : find_option("--" + line.name);
    const std::string name = printable(line.name);
    if (!spec && line.name.rfind("--", 0) == 0 && find_option(line.name))
        return "\"" + name + "\": a setting's name has no dashes (" + name.substr(2) + ")";
    if (!spec) return "unknown setting \"" + name + "\"";
    if (!spec->in_file) return name + ": only on the command line (" + spec->why_not + ")";
    std::string value = line.value;
    if (value.empty()) return name + ": no value";
    // An option without a value on the command line has a null spec->value; here it takes exactly
    // "yes" or "no".
    if (!spec->value && value != "yes" && value != "no")
        return name + ": yes or no, not \"" + printable(value) + "\"";
    if (spec->value && std::string_view(spec->value) == "DIR") {
        // A plain path, from the file's folder: nothing in it is expanded.
        fs::path folder = value;
        // With /h/k.conf as the file, "mine/data" becomes /h/mine/data, whatever folder the game
        // was started from.
        if (folder.is_relative()) folder = file.parent_path() / folder;
        if (!fs::is_directory(folder)) {
            std::string why = name + ": no folder " + printable(folder.string(), 200);
            if (value[0] == '~' || value.find('$') != std::string::npos)
                why += " (a path is taken as written: no ~ or $)";
            return why;
        }
        value = folder.lexically_normal().string();
    }
    // Tried on a copy, so an option that is refused halfway leaves `options` as it was.
    Options changed = options;
    std::string error;
    // An error that starts with "--scale" is made to start with "scale", the word the player wrote
    // in the file.
    if (!spec->apply(changed, value, error)) {
        // The option's own words, under the name it has here.
        if (error.rfind(spec->name, 0) == 0) error.replace(0, std::strlen(spec->name), name);
        return error;
    }
    options = std::move(changed);
    return "";
}

}  // namespace

std::vector<std::string> apply_settings_file(const fs::path& file, bool named, Options& options) {
    std::vector<std::string> said;
    const std::string where = printable(file.string(), 200);
    std::string text, error;
    // An empty error means there is no such file, which matters only when the player named it.
    if (!read_settings_text(file, text, error)) {
        if (!error.empty())
            said.push_back("cannot read the settings file " + where + ": " + error + "; going on without it");
        else if (named)
            said.push_back("no settings file " + where + "; going on without it");
        return said;
    }
    const SettingsText settings = split_settings(text);
    auto fault = [&](int number, const std::string& why) {
        said.push_back(where + ":" + std::to_string(number) + ": " + why + " (line ignored)");
    };
    size_t next_fault = 0;
    for (const SettingsLine& line : settings.lines) {
        // Said in the order of the file.
        for (; next_fault < settings.faults.size() && settings.faults[next_fault].number < line.number;
             ++next_fault)
            fault(settings.faults[next_fault].number, settings.faults[next_fault].why);
        if (std::string why = apply_line(line, file, options); !why.empty()) fault(line.number, why);
    }
    // The faults below the last setting, which no later line has brought out.
    for (; next_fault < settings.faults.size(); ++next_fault)
        fault(settings.faults[next_fault].number, settings.faults[next_fault].why);
    return said;
}

fs::path window_state_file(const fs::path& settings_file) {
    fs::path state = settings_file;
    state.replace_extension(".state");
    // A settings file that already ends in ".state" would otherwise be its own state file, and the
    // window's state would be written over it: k.state gives k.state.state.
    if (state == settings_file) state += ".state";
    return state;
}

std::string settings_template(const fs::path& file) {
    constexpr size_t width = 78;
    std::string only;
    // The options a file may not hold, joined with commas for the opening paragraph.
    for (size_t i = 0; i < option_count; ++i)
        if (!option_table[i].in_file) only += std::string(only.empty() ? "" : ", ") + option_table[i].name;
    std::string out =
        "# " +
        wrap_words(
            "The settings of Kestralunde, read at every start of play_ega and play_cga (a "
            "--headless run reads them only when --config names this file). One setting a line, "
            "name = value; \"#\" starts a comment. Every setting stands here at its default, "
            "commented out: take its \"#\" away to change it. An option on the command line wins "
            "over its setting here. The window's size, place and full screen are remembered in " +
                window_state_file(file).filename().string() +
                " beside this file; scale, fullscreen and window here win over them. Only on the "
                "command line: " +
                only + ".",
            2, "# ", width) +
        "\n";
    for (size_t i = 0; i < option_count; ++i) {
        const OptionSpec& spec = option_table[i];
        if (!spec.in_file) continue;
        const std::string name = std::string(spec.name).substr(2);
        std::string value = spec.in_file;
        // A placeholder in the table, since the data folder is known only at run time.
        if (value == "{data}") value = default_data_folder().string();
        out += "\n# " + std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : "") + ": ";
        // The second argument is the column reached on the current line: what was written since
        // the last newline, here the option's name and its colon.
        out += wrap_words(option_help_text(spec), out.size() - out.rfind('\n') - 1, "# ", width) + "\n";
        // No blank after the "#", unlike the help lines, so taking away that one character leaves
        // a setting.
        out += "#" + name + " = " + value + "\n";
    }
    return out;
}

int write_settings_file(const char* program, const fs::path& file) {
    const std::string where = printable(file.string(), 200);
    // Returns the exit code as well, so each failure is a single return statement.
    auto fail = [&](const std::string& why) {
        std::cerr << program << ": --write-config: " << why << "\n";
        return 1;
    };
    std::error_code ec;
    // A bare file name has no parent path, and so no folder to make.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec)
        return fail("cannot make the folder " + printable(file.parent_path().string(), 200) + ": " +
                    ec.message());
    // O_EXCL: a file that is there, even one made a moment ago, stays as it is.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return fail(where + " is there already; it stays as it is");
        return fail("cannot write " + where + ": " + std::strerror(errno));
    }
    const std::string text = settings_template(file);
    size_t done = 0;
    int failed = 0;
    // write may take fewer bytes than it is given, so `done` moves on by what was taken; a call
    // broken off by a signal is tried again.
    while (done < text.size() && !failed) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            failed = errno;
        else
            done += size_t(n);
    }
    // Brings out errors that show only when the data reaches the disk, before success is reported.
    // An error from close counts too, but does not replace an earlier one.
    if (!failed && ::fsync(fd) != 0) failed = errno;
    if (::close(fd) != 0 && !failed) failed = errno;
    if (failed) {
        ::unlink(file.c_str());  // no half a file
        return fail("cannot write " + where + ": " + std::strerror(failed));
    }
    std::cout << program << ": wrote the settings file " << where << "\n";
    return 0;
}

}  // namespace host
