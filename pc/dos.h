// DOS INT 21h: vectors (25h, 35h), files (3Dh, 3Eh, 3Fh, 40h, 42h) and
// their attributes (43h) on the virtual drive, its current directory (47h),
// and program end (4Ch).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pc/dos_overlay.h"
#include "pc/host_files.h"
#include "pc/pc.h"

namespace pc {

// The drive is one data folder of 8.3 names, matched without regard to
// case. When the folder cannot be written, written files are kept in an
// overlay folder (the user's data folder) and read from there first
// (pc/dos_overlay.h).
//
// A write that returns success is on the disk: written and synced. One the
// host could not complete fails with a DOS error and leaves the file as it
// was. What the host said is written to the terminal in one line naming
// the host file and the system's reason (set_reporter). Error codes are
// DOS 3's extended ones: 2 file not found, 3 path not found, 4 no handles,
// 5 access denied (also for a folder), 0x13 write-protected, 0x1D write
// fault, 0x1E read fault, 0x1F general failure, 0x27 disk full.
//
// Handles 0 to 2 are the console, open when the program starts: what the
// program writes on 0 or 1 goes to the host's standard output, on 2 to its
// error output; reading finds no typed input (0 bytes). Handles 3 and 4
// (AUX, PRN) lead nowhere; files take handles 5 to 19. File positions are
// 32-bit: the end of a host file of 4 GiB or more is at 0xFFFFFFFF.
class DosDrive {
public:
    enum class Failure { open, read, write };

    // `ivt` is the machine's memory at 0000:0000 (for 25h/35h).
    explicit DosDrive(uint8_t* ivt);
    ~DosDrive();
    void reset();  // closes every file; forgets injected failures
    // `overlay` empty: no overlay, a write to a data folder that cannot be
    // written fails.
    void set_folder(std::filesystem::path data, std::filesystem::path overlay);
    // The next such call on that file (case-insensitive 8.3 name) fails.
    void inject_failure(const std::string& name, Failure what);
    // Whether `name` is a file of the drive (in the data folder or the
    // overlay), as an open would find it.
    bool has_file(const std::string& name) const;
    // Treat the data folder as unwritable even where the host would allow
    // writing (an installed game; also how tests run as root see one).
    void set_data_read_only(bool on) { data_read_only_ = on; }
    // Where the console's output goes (stdout and stderr unless told).
    void set_console(std::FILE* out, std::FILE* err) { console_out_ = out, console_err_ = err; }
    // Where the drive's own lines about the host go (one line each, without
    // its end); by default to the console's error output.
    void set_reporter(std::function<void(const std::string& line)> report) { reporter_ = std::move(report); }
    // Every host file call passes `hook` first (tests: faults and kills).
    // Kept across reset().
    void set_host_hook(HostHook hook) { host_.set_hook(std::move(hook)); }

    void int21(Regs& r);  // 4Ch throws ProgramExit

private:
    struct File;
    void open(Regs& r);
    void close(Regs& r);
    void read(Regs& r);
    void write(Regs& r);
    void seek(Regs& r);
    void attributes(Regs& r);
    File* handle(Regs& r);  // nullptr (and error 6 set) when not open
    void console(Regs& r);  // 3Eh, 3Fh, 40h, 42h on handles 0 to 2
    void current_directory(Regs& r);
    bool take_failure(const std::string& name, Failure what);
    uint16_t make_writable(File& f, uint32_t at, uint32_t count);
    uint16_t write_through(File& f, const uint8_t* data, uint32_t count);
    void report(const std::string& line);
    void close_all();

    uint8_t* ivt_;
    bool data_read_only_ = false;
    std::FILE* console_out_ = stdout;
    std::FILE* console_err_ = stderr;
    bool console_open_[3] = {true, true, true};
    std::filesystem::path data_;
    std::map<uint16_t, std::unique_ptr<File>> files_;
    std::map<std::string, int> failures_;  // name -> bit set of Failure
    std::function<void(const std::string&)> reporter_;
    HostFiles host_;
    DosOverlay overlay_;
};

}  // namespace pc
